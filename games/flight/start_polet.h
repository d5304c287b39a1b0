#pragma once
// The flight game: pairs of craft rise from six lanes every 1.7 seconds, each
// with a letter of the level's range; every second pair's first craft carries
// the asked letter. Five hits ask the next letter, drawn from a bag that asks
// every letter of the range once before any comes back.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "alphabet/bukvi.h"
#include "engine/audio.h"
#include "engine/controller.h"
#include "engine/ui.h"
#include "games/flight/mesta_bukv.h"
#include "shell/dlya_save.h"
#include "shell/navigatsiya.h"
#include "shell/screen_layout.h"

namespace talvesh {

class start_polet : public eng::Controller {
  ENG_CONTROLLER(start_polet)
 public:
  static constexpr int kol_sharikov_statik = talvesh::kol_apparatov;
  static constexpr int kol_letat_apparatov = 13;
  static constexpr int kTipov = kTipovApparatov;  // craft pictures
  static constexpr double kPauzaPari = 1.7;       // seconds between pairs
  static constexpr int kPopadaniiNaBukvu = 5;     // hits before the asked letter changes
  static constexpr float kShagPolosi = 275;       // lane spacing of the reference layout
  static constexpr float kSdvigPolosi = -137;     // lane 1 at 138 there
  static constexpr float kVisotaStarta = -100;    // spawn height below the controller's origin
  static constexpr float kGlubinaStarta = 16;

  start_polet();

  alphabet::per_letter<std::shared_ptr<platform::Clip>> zvuk_tsifri{};
  alphabet::per_letter<std::shared_ptr<platform::Sprite>> Bukvi{};
  std::array<std::shared_ptr<platform::Sprite>, kol_letat_apparatov> letat_apparat{};
  std::string apparat;  // name of the craft template
  int kol_sharikov = kol_sharikov_statik;
  /// World units a second of one unit of the starting velocity.
  float masshtab_skorosti = 1;
  /// The last craft made by slot 1 to 20, as object ids (0: none); slot 0 stays empty.
  std::array<std::uint64_t, kol_sharikov_statik + 1> clon_sharika{};
  int i = 0;
  bool sozdat = true;
  int kol_mest = 6;
  float _x0 = 0, _2x0 = 0, _x = 0, _2x = 0;
  eng::Vec3 point{}, point2{};
  int sluchain = 0, sluchain2 = 0, sluchain_letalka = 0;
  int chastota_zadaniya = 2;
  int schetchik_chastoti_zadaniya = 0;
  alphabet::per_letter<int> proverka_random{};  // 1: asked in this pass
  int kol_vibrannih = 0;
  bool flag_schet_lopnutih = false;
  std::shared_ptr<platform::Clip> zvuk_naidi;
  eng::Object* zadanie = nullptr;  // the star
  eng::Object* Canvas = nullptr;
  eng::AudioSource* audio_istochnik = nullptr;
  eng::Text* text_uchim_bukvi = nullptr;
  int diapazon_nachalo = 0;
  int diapazon_kones = 0;
  navigation_bar bar;
  eng::Object* zemlya = nullptr;  // the hill along the screen's foot that the craft rise from behind

  void fields(eng::FieldBinder& b) override;
  void start() override;
  void update() override;

  void zvuk_zvezdi();
  void postroit_knopki() { bar.postroit_knopki(); }

  eng::Routine sozdat_sharik();
  eng::Routine okonchanie_audio(int s);
  /// Draws the next asked letter from the bag into `sluchain`.
  void vibor_sluchainogo();

  /// Lays the game out for the screen: the hill from the screen's foot up to
  /// the bar's top, and the lanes' start just below the hill's crest, so that a
  /// craft is seen and touched only above the bar. Run at the start and for a
  /// new screen shape; craft in flight keep their places.
  void razmetka();
  void relayout() override { razmetka(); }
  /// The height below which no craft shows or takes a touch (world units).
  float kromka() const { return m_kromka; }
  /// Where the sky ends above a craft's rectangle: below the lowest of the top
  /// controls over it (the screen's top where there is none). A craft rising
  /// past it fades away and takes no more touches, so none is touched or seen
  /// beneath a control (world units).
  float nebo(const rect& r) const;
  /// Lane spacing and the x of lane 0 from the game's object, in world units:
  /// the reference layout's where the screen is not wider, spread over a wider one.
  float shag_polosi() const { return m_shag; }
  /// The craft's scale: at least a child's target on the screen.
  float masshtab() const { return m_masshtab; }
  /// How fast the craft rise on this screen, world units a second: the scene's
  /// speed, faster where the sky above the bar is taller than a 16:9 screen's.
  float skorost_pod_ekran() const { return m_skorost; }
  float sdvig_polosi() const { return m_sdvig; }

  /// The craft last made in a slot while it is in the scene, else null.
  eng::Object* apparat_v_slote(int s) const;
  /// The letter a craft shows (its first child's sprite name), 0 for none.
  static int bukva_apparata(const eng::Object* o);
  /// The letter's place on a craft of type t (1 to 10): on the picture's most
  /// opaque spot, as the pack measured it.
  eng::Vec2 mesto_bukvi(int t) const;

 private:
  void razmestit_bukvi();
  void uvodit_v_nebo();
  void novaya_bukva();
  void pokazat_zadanie();
  void zapustit(eng::Vec3 gde, int bukva);
  void igrat(const std::shared_ptr<platform::Clip>& clip);
  int kol() const;
  int m_nomer = 0;                              // craft made in this scene
  std::array<eng::Vec2, kTipov + 1> m_mesta{};  // the letter's place by craft type
  float m_kromka = 0, m_nebo = 0;               // the bar's top; the screen's top
  std::vector<rect> m_verh;                     // the top controls, which craft fade away beneath
  float m_shag = kShagPolosi, m_sdvig = kSdvigPolosi;
  float m_masshtab = 1;
  float m_skorost = 0;  // world units a second (razmetka)
};

}  // namespace talvesh

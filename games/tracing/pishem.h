#pragma once
// The tracing game: the child writes the current letter with a finger, stage
// by stage, from a blue start circle to a red end circle over each stroke part,
// and touches each dot; the finished letter takes its colour and is praised.
// The controller sits on "Pero" with the line that follows the finger. Its
// creation step lays the 28 letters out in the box "Bukvi" from the pack's
// stroke model, each zoomed and centred to fill the same share of the box:
// per letter n the object "n" with the stroke parts "Image_n_chast_k" (part
// image, guide image as first child, the band's colliders) and the circle
// group "nk" with its circles.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "alphabet/bukvi.h"
#include "engine/audio.h"
#include "engine/controller.h"
#include "engine/line_renderer.h"
#include "engine/ui.h"
#include "games/tracing/stage_check.h"
#include "games/tracing/stroke_model.h"
#include "games/tracing/stroke_table.h"
#include "shell/navigatsiya.h"

namespace talvesh {

class pishem : public eng::Controller {
  ENG_CONTROLLER(pishem)
 public:
  pishem();
  ~pishem() override;

  // Set in the scene.
  eng::Text* text_uchim_bukvi = nullptr;
  eng::Object* bukvi = nullptr;  // the box the letters are laid out in (its width is the letter size)
  std::string shablon_kruga;     // the template of the circle copies
  navigation_bar bar;

  alphabet::per_letter<std::shared_ptr<platform::Clip>> zvuk_tsifri{};
  int diapazon_nachalo = 0;
  int diapazon_kones = 0;
  eng::LineRenderer* line = nullptr;
  bool isMousePressed = false;
  std::vector<eng::Vec2> pointsList;
  eng::Vec2 mousePos{};
  eng::Object* Camerass = nullptr;
  eng::Object* hit = nullptr;  // the object of the collider the last point query found
  bool start_ = false;         // a stroke is in progress ("start")
  double xx = 0, yy = 0;
  bool flag_vishel = false;
  int kolich_etapov = 0;
  int nomer_etapa = 0;
  int nomer_tsifri = 0;
  int poryadok_etapov = 0;
  eng::Object* Image_start = nullptr;
  eng::Object* Image_end = nullptr;
  std::array<std::uint64_t, 3> clon_kruga{};  // ids of the circle copies: 0 at the stroke's start, 1 at its tip
  eng::Object* Image_chast = nullptr;
  eng::Object* Tsifra = nullptr;
  eng::Object* Tsifra_k = nullptr;
  std::shared_ptr<platform::Sprite> krasnii_krug, sinii_krug;
  std::array<std::array<eng::Image*, tracing::kMaxStages>, alphabet::kol_bukv + 1> krug_start{}, krug_end{};
  eng::Color color{};
  std::array<std::shared_ptr<platform::Clip>, 10> zvuk_molodes{};
  std::shared_ptr<platform::Clip> zvuk_napishi;
  eng::Object* imag = nullptr;

  void fields(eng::FieldBinder& b) override;
  void create() override;
  void start() override;
  void update() override;
  void relayout() override;

  void ust_svet();
  void skazat_zvuk_tsifri();
  void postroit_knopki() { bar.postroit_knopki(); }
  void zapusk_linii();
  void nnn();
  void prav_button();
  void lev_button();
  void steret();

  /// The letter box the letters are laid out in, in the box's own units.
  const tracing::letter_box& box() const { return m_box; }
  /// World units to a unit of the box: the screen's layout grows the box with its paper.
  float mir() const;
  /// The box's size on the screen over the size the scene is written for: the
  /// circles, the band and the line grow with it.
  float masshtab() const { return m_box.scale() * mir(); }
  /// Letter n's view of the box: its zoom and centring (the box itself for no letter).
  const tracing::letter_box& fit(int n) const {
    return alphabet::is_letter(n) ? m_fits[static_cast<std::size_t>(n)] : m_box;
  }
  /// The half width of the current letter's band the finger may draw in (world units).
  float reach() const { return fit(nomer_tsifri).length(m_reach_px) * mir(); }
  /// How near the last accepted point a finger back from empty space rejoins
  /// the current letter's path (world units): in proportion to the letter as shown.
  double rejoin_distance() const { return tracing::kRejoinDistance * fit(nomer_tsifri).zoomed_scale() * mir(); }
  /// How much of the current stage's centre line the stroke has passed near.
  const tracing::coverage& pokrytie() const { return m_pokrytie; }

 private:
  eng::Routine okonchanie_napishi();
  void ust_shirinu();
  void razlozhit_bukvi(const tracing::stroke_model& model);
  eng::Object* chast(int n, int k) const;
  eng::Object* bukva(int n) const;
  eng::Object* gruppa_krugov(int n) const;
  tracing::Under pod_paltsem(eng::Vec2 p);
  eng::Object* zapros_tochki(eng::Vec2 p) const;
  void udalit_kopii();
  eng::Object* kopiya_kruga(eng::Vec2 p);
  void prodlit_liniyu();
  void ochistit_liniyu();
  void nachat_pokrytie();
  void pokazat_krug(eng::Image* krug, const std::shared_ptr<platform::Sprite>& sprite);
  void skryt_krug(eng::Image* krug);
  void skryt_chast(eng::Object* part);
  void sleduyushii_etap();
  void bukva_napisana();
  void zakrit_chast(eng::Object* chast);
  void pohvala();
  void skryt_bukvu();
  /// Leaves the letter shown and starts letter `tsifra` from its first stage, naming it.
  void k_bukve(int tsifra);
  /// Lets the loader drop letter n's part and guide pictures (none shows them any more).
  void otpustit_kartinki(int n);
  /// The letter on show is left (another letter, erased, the scene ends): one begun
  /// and not finished counts as given up.
  void ostavit_bukvu();
  eng::AudioSource* istochnik() const;
  void kollaider(eng::Object* o, bool on);

  tracing::letter_box m_box;
  alphabet::per_letter<tracing::letter_box> m_fits{};  // each letter's view of m_box
  float m_reach_px = 20;                               // the band's half width in tile pixels
  tracing::coverage m_pokrytie;                        // of the stroke in progress over the current stage
  bool m_nachata = false;                              // a stroke of the letter on show was begun
  bool m_napisana = false;                             // ... and its last stage written
};

}  // namespace talvesh

#pragma once
// The balloon game: twenty balloons of four colours drift with letters of the
// level's range, exactly seven of them with the asked letter, which the star
// shows and the prompt names. One second after the seventh burst: praise,
// fireworks and no balloons; two seconds later the next task.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "alphabet/bukvi.h"
#include "engine/audio.h"
#include "engine/controller.h"
#include "engine/ui.h"
#include "games/balloons/komnata.h"
#include "shell/dlya_save.h"
#include "shell/navigatsiya.h"
#include "shell/screen_layout.h"

namespace talvesh {

class shariki_start : public eng::Controller {
  ENG_CONTROLLER(shariki_start)
 public:
  /// Sizes the table of balloons and the shared draw table; a task deals one fewer.
  static constexpr int kol_sharikov_statik = talvesh::kol_sharikov;
  /// Balloons a task deals: one for each place of the position table.
  static constexpr int kMestSharikov = 20;
  static constexpr double kPauzaZadaniya = 2.0;  // from the fireworks to the next task
  static constexpr double kPauzaSaluta = 1.0;    // from the seventh burst to the praise

  shariki_start();

  alphabet::per_letter<std::shared_ptr<platform::Clip>> zvuk_tsifri{};
  std::array<std::shared_ptr<platform::Clip>, 10> zvuk_molodes{};
  alphabet::per_letter<std::shared_ptr<platform::Sprite>> Bukvi{};
  std::shared_ptr<platform::Sprite> krasnii_sharik, jeltii_sharik, zelenii_sharik, sinii_sharik;
  std::shared_ptr<platform::Clip> zvuk_naidi;
  std::string sharik;  // name of the balloon template
  int kol_sharikov = kMestSharikov;
  /// World units a second of one unit of the starting velocities.
  float masshtab_skorosti = 1;
  /// The balloons of the task by slot 1 to 20, as object ids (0: none); slots 0 and 21 stay empty.
  std::array<std::uint64_t, kol_sharikov_statik + 1> clon_sharika{};
  eng::Object* Groop_Sharik = nullptr;
  eng::Object* zadanie = nullptr;  // the star
  eng::Object* Canvas = nullptr;
  eng::AudioSource* audio_istochnik = nullptr;
  eng::Text* text_uchim_bukvi = nullptr;
  int diapazon_nachalo = 0;
  int diapazon_kones = 0;
  int flag = 0;  // 1: the next task waits two seconds
  int kol_sovpad_tsifr = 0;
  int sluchain = 0;
  int i = 0;
  int sluchainii_molodes = 0;
  navigation_bar bar;
  eng::Object* steni = nullptr;  // holds the walls of the room, built for the screen

  void fields(eng::FieldBinder& b) override;
  void start() override;

  void novoe_zadanie();
  void zvuk_zvezdi();
  void unichtoj_vse_shariki();
  void dlya_sbrosa_unichtoj_vse_shariki();
  void postroit_knopki() { bar.postroit_knopki(); }

  eng::Routine Pauza();
  eng::Routine Pauza2();
  eng::Routine okonchanie_audio(int s);

  // The steps of building a task, in the order novoe_zadanie runs them.
  /// Deals the balloons: letters, colours, places and starting velocities.
  void razdat_shariki();
  /// Draws the asked letter from a balloon, speaks it and shows it on the star.
  void vibrat_zadanie();
  /// Gives the asked letter to more balloons until seven carry it (never the last slot).
  void dobavit_zadanie();
  /// Takes the asked letter from the first balloons in slot order until seven carry it.
  void ubrat_lishnie();

  /// The balloon of a slot while it is in the scene, else null.
  eng::Object* sharik_v_slote(int s) const;
  /// Balloons of the current task that carry this letter.
  int skolko_s_bukvoi(int n) const;
  /// The letter a balloon shows (its first child's sprite name), 0 for none.
  static int bukva_sharika(const eng::Object* o);
  /// Balloons a task deals: the scene's count within the position table.
  int kol() const;

  /// Lays the room out for the screen: its walls along the play area above
  /// the bar and around the controls in it, the balloons' size (a child's
  /// target at least), and the balloons in flight moved into the room. Run at
  /// the start and for a new screen shape.
  void razmetka();
  void relayout() override { razmetka(); }
  /// The play area the balloons drift in (world units).
  const rect& komnata() const { return m_komnata; }
  /// The controls the balloons bounce off (world units, as drawn).
  std::span<const rect> prepyatstviya() const { return m_prepyatstviya; }
  /// How far the balloons' colliders keep from those controls, so that no
  /// balloon's body reaches into one.
  float otstup() const { return kOtstup * m_masshtab; }
  /// The balloons' scale (the game's object carries it, so that their own
  /// animations keep theirs): their touch area at least a child's target.
  float masshtab() const { return m_masshtab; }
  /// Where the balloons of slots 1 to kol() start, local to the game's object:
  /// their places of the table, spread over the room (turned a quarter on an
  /// upright one), clear of the controls and of most of the balloons placed before.
  std::vector<eng::Vec2> mesta_starta() const;

 private:
  // Balloon units: the room's margin, more than the body reaches beyond its circle (its tip, 23).
  static constexpr float kOtstup = 32;
  void pokrasit(eng::Object& o);
  void napisat(eng::Object& o, int n);
  void igrat(const std::shared_ptr<platform::Clip>& clip);
  void ubrat_vse_shariki();
  void zagruzit_bukvi();
  /// The balloon's collider circle in world units: centre and radius.
  std::pair<eng::Vec2, float> krug(const eng::Object& o) const;

  rect m_komnata;
  std::vector<rect> m_prepyatstviya;
  float m_masshtab = 1;
};

}  // namespace talvesh

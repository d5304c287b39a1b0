#pragma once
// The start screen: brings the shared state in line with the store, picks the
// title, hides switched-off games, opens the help and rating panels when due,
// and turns the six game buttons on an ellipse. On a portrait screen it lays
// the screen out for the room above and below the ring.
#include "engine/animator.h"
#include "engine/controller.h"
#include "engine/ui.h"
#include "shell/screen_layout.h"
#include "shell/uderzhanie.h"

namespace talvesh {

class zastavka : public eng::Controller {
  ENG_CONTROLLER(zastavka)
 public:
  eng::Text* zastavka_text = nullptr;
  eng::Animator* spravka_anim = nullptr;
  eng::Animator* Panel_osenki = nullptr;
  eng::Object* go1 = nullptr;
  eng::Object* go2 = nullptr;
  eng::Object* go3 = nullptr;
  eng::Object* go4 = nullptr;
  eng::Object* go5 = nullptr;
  eng::Object* go6 = nullptr;
  eng::Object* yaziki = nullptr;  // the language panel; optional, placed by the portrait layout
  // The line beside the gear that tells a parent how to switch games on again; optional.
  eng::Object* text_vse_igri_vikl = nullptr;

  // The Rate button opens a web address: a way out of the app, so it is held for
  // 3 seconds like the settings and share buttons (its countdown on the rating panel).
  uderzhanie derzhat_otsenku;

  bool flag_dvijenie = false;
  float scorost = 0;
  float ugol = 0;

  void fields(eng::FieldBinder& b) override;
  void create() override;
  void start() override;
  void update() override;
  void relayout() override { raskladka(); }

  /// The ring's ellipse: the buttons' distances from its centre along and across it.
  static constexpr float kRadiusX = 650, kRadiusY = 350;

  eng::Routine dvijenie();
  void izmenit();
  void otkl_obuchalku();
  void zakrit_panel_otsenki();
  void zakrit_nikogda_panel_otsenki();
  void zakrit_horosho_panel_otsenki();
  void najatie_otsenki();  // press on Rate
  void otjatie_otsenki();  // its release
  /// Shows the line for the parent exactly while every game button is hidden, so
  /// that an empty ring says how to bring the games back.
  void pokazat_vse_igri_vikl();

  /// The layout for the screen, from the scene's placement each time: on a
  /// tall upright screen the ring stands upright (its long axis vertical, the
  /// buttons kept upright), grows to fill the height and the language panel
  /// goes below it; on a less tall one the title moves up into the room above
  /// the ring. Wherever the ring lies as the scene has it, the language panel
  /// in its middle takes the largest size that clears the turning buttons.
  void raskladka();

 private:
  /// Puts the buttons where the ring's turn has them now.
  void izmenit_na_meste();
  /// Shrinks the language panel until no button of the ring meets it at any point of its turn.
  void yaziki_v_koltse();
  layout_reference m_reference;
};

}  // namespace talvesh

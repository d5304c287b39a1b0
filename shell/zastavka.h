#pragma once
// The start screen: brings the shared state in line with the store, picks the
// title, hides switched-off games, opens the help and rating panels when due,
// and turns the six game buttons on an ellipse. On a portrait screen it lays
// the screen out for the room above and below the ring.
#include "engine/animator.h"
#include "engine/controller.h"
#include "engine/ui.h"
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

  eng::Routine dvijenie();
  void izmenit();
  void otkl_obuchalku();
  void zakrit_panel_otsenki();
  void zakrit_nikogda_panel_otsenki();
  void zakrit_horosho_panel_otsenki();
  void najatie_otsenki();  // press on Rate
  void otjatie_otsenki();  // its release

  /// Portrait layout: the title moves up into the room above the ring; on a
  /// screen tall enough the ring stands upright (its long axis vertical, the
  /// buttons kept upright), grows to fill the height and the language panel
  /// goes below it. Landscape screens keep the scene's layout.
  void raskladka();
};

}  // namespace talvesh

#pragma once
// The parents' panels on "Canvas": help, and (as they arrive) switches and exit.
// It also lends the menu and gate animation controllers to the settings button.
#include "engine/animator.h"
#include "engine/controller.h"
#include "engine/ui.h"

namespace talvesh {

class obrab_knopok : public eng::Controller {
  ENG_CONTROLLER(obrab_knopok)
 public:
  eng::Animator* spravka_anim = nullptr;
  eng::Toggle* otkl_eto_vajno = nullptr;
  eng::Animator* menu = nullptr;
  eng::Animator* panelZashitaOtDetei = nullptr;
  eng::Object* toggle_object = nullptr;  // the scene object "Toggle", looked up at start

  void fields(eng::FieldBinder& b) override;
  void start() override;

  void spravka();
  void knopka_horosho();
};

}  // namespace talvesh

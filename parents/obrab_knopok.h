#pragma once
// The parents' panels on "Canvas": the switches panel, help and exit. It also
// lends the menu and gate animation controllers to the settings button, and
// closes whichever panel of the parents' area is open.
#include "engine/animator.h"
#include "engine/controller.h"
#include "engine/ui.h"

namespace talvesh {

class obrab_knopok : public eng::Controller {
  ENG_CONTROLLER(obrab_knopok)
 public:
  // The switches panel's toggles, one per game; on means the game is switched off.
  eng::Toggle* vkl_vikl_obuchalku = nullptr;
  eng::Toggle* vkl_vikl_shariki = nullptr;
  eng::Toggle* vkl_vikl_polet = nullptr;
  eng::Toggle* vkl_vikl_zapominalka = nullptr;
  eng::Toggle* vkl_vikl_ugadaika = nullptr;
  eng::Toggle* vkl_vikl_pishem = nullptr;
  eng::Animator* spravka_anim = nullptr;
  eng::Toggle* otkl_eto_vajno = nullptr;
  eng::Animator* menu = nullptr;
  eng::Animator* panelZashitaOtDetei = nullptr;
  eng::Animator* panel_otkluch_knopok = nullptr;
  eng::Object* toggle_object = nullptr;  // the scene object "Toggle", looked up at start

  void fields(eng::FieldBinder& b) override;
  void create() override;
  void start() override;

  void otkluch_knopok();
  void spravka();
  void knopka_horosho();
  void vihod();

  /// Closes help without storing its switch-off.
  void zakrit_spravku();
  /// Closes the open panel drawn over the others: share, switches, help, gate, the
  /// rating panel (as Later) or the menu (as its Close button); false when none is open.
  bool zakrit_otkrituyu_panel();
};

}  // namespace talvesh

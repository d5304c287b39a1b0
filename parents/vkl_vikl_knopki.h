#pragma once
// The switches panel: applying stores the six game switches, shows or hides the
// start screen's game buttons or lays the scene's navigation bar out again, and
// closes the panel.
#include <string_view>

#include "engine/animator.h"
#include "engine/controller.h"
#include "engine/ui.h"

namespace talvesh {

/// Where the switches panel finds the game controller whose bar it lays out again.
struct kontroller_bara {
  std::string_view scene, kind, object;
};
inline constexpr kontroller_bara kKontrolleriBara[] = {
    {"obuchalka", "obuchalka_start", "Tsifra"},
    {"polet", "start_polet", "Groop_Sharik"},
    {"pishem", "pishem", "Pero"},
    {"shariki", "shariki_start", "Groop_Sharik"},
    {"ugadaika", "ugadaika_start", "Canvas"},
    {"zapominalka", "zapominalka", "Canvas"},
};

class vkl_vikl_knopki : public eng::Controller {
  ENG_CONTROLLER(vkl_vikl_knopki)
 public:
  eng::Toggle* vkl_vikl_obuchalku = nullptr;
  eng::Toggle* vkl_vikl_shariki = nullptr;
  eng::Toggle* vkl_vikl_polet = nullptr;
  eng::Toggle* vkl_vikl_pishem = nullptr;
  eng::Toggle* vkl_vikl_zapominalka = nullptr;
  eng::Toggle* vkl_vikl_ugadaika = nullptr;
  eng::Animator* panel_otklusheniya = nullptr;
  // The start screen's game buttons; unset, they are taken from its `zastavka` controller.
  eng::Object* go1 = nullptr;
  eng::Object* go2 = nullptr;
  eng::Object* go3 = nullptr;
  eng::Object* go4 = nullptr;
  eng::Object* go5 = nullptr;
  eng::Object* go6 = nullptr;

  void fields(eng::FieldBinder& b) override;
  void start() override;

  void primenit_izmeneniya_knopok();
  /// Closes the panel without applying: the stored switches and the buttons stay as they were.
  void zakrit();

 private:
  void postroit_bar();
};

}  // namespace talvesh

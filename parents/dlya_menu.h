#pragma once
// The settings menu on "Panel_menu": sound, background sound, vibration and
// range toggles, the level drop-down, the language of the texts, closing with a
// reload of the game scene after a change of level or range, and the
// hold-to-open settings button.
#include <vector>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/controller.h"
#include "engine/ui.h"
#include "shell/uderzhanie.h"

namespace talvesh {

class dlya_menu : public eng::Controller {
  ENG_CONTROLLER(dlya_menu)
 public:
  eng::Animator* menu = nullptr;
  eng::Toggle* vkl_zvuk = nullptr;
  eng::Toggle* vkl_zvuk_fon = nullptr;
  eng::Toggle* vikl_vibrator = nullptr;
  eng::Toggle* izmenit_diapazon_tsifr = nullptr;
  eng::Dropdown* myDropdown_uroven = nullptr;
  eng::Dropdown* myDropdown_yazik_tekstov = nullptr;  // the texts' language: system, Arabic, Russian, English
  eng::Object* Canvas = nullptr;
  std::vector<eng::AudioSource*> audio_istochniki;
  eng::Object* Panel_menu = nullptr;
  bool flag_perezagruzit = false;
  uderzhanie derzhat;  // text_taimera and n of the settings button

  void fields(eng::FieldBinder& b) override;
  void create() override;
  void start() override;

  void fun_vkl_zvuk();
  void fun_vkl_zvuk_fona();
  void fun_vikluchatel_vibratora();
  void fun_izmenit_diapazon_tsifr();
  void myDropdown_uroven_ValueChangedHandler();
  void SetDropdownIndex_uroven(int index);
  void myDropdown_yazik_tekstov_ValueChangedHandler();
  void zakrit_menu();
  void uezd_menu();
  void najatie();
  void otjatie();
  void zakrit_panelProverkiDetei();

 private:
  eng::AudioSource* fon() const { return audio_istochniki.size() > 1 ? audio_istochniki[1] : nullptr; }
  void otkrit_proverku();
};

}  // namespace talvesh

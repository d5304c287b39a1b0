#pragma once
// The learning cards: one card at a time shows a letter, a picture whose name
// begins with it and the picture's word, and speaks the letter then the word.
// The arrows step through the level's range and wrap, with a notice at a wrap.
#include <memory>
#include <string>

#include "alphabet/bukvi.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/controller.h"
#include "engine/ui.h"
#include "shell/navigatsiya.h"

namespace talvesh {

class obuchalka_start : public eng::Controller {
  ENG_CONTROLLER(obuchalka_start)
 public:
  obuchalka_start();

  alphabet::per_letter<std::shared_ptr<platform::Sprite>> Bukvi{};
  alphabet::per_letter<std::shared_ptr<platform::Sprite>> kartinka{};
  alphabet::per_letter<std::string> nazvanie_kartinki{};
  alphabet::per_letter<std::shared_ptr<platform::Clip>> zvuk_tsifri{};
  alphabet::per_letter<std::shared_ptr<platform::Clip>> zvuk_kartinki{};
  eng::Text* text_nazvanie_kartinki = nullptr;
  eng::Text* text_uchim_bukvi = nullptr;
  int diapazon_nachalo = 0;
  int diapazon_kones = 0;
  eng::AudioSource* audio_istochnik = nullptr;
  eng::Object* bukva = nullptr;
  eng::Object* image_kartinka = nullptr;
  eng::Toggle* otkl_Vnimanie = nullptr;
  navigation_bar bar;

  void fields(eng::FieldBinder& b) override;
  void start() override;

  void prav_button();
  void lev_button();
  void knopka_horoshoVnimanie();
  void skazat_zvuk_tsifri();
  void skazat_kartinku();
  void postroit_knopki() { bar.postroit_knopki(); }

  eng::Routine okonchanie_audio(int s);

 private:
  void pokazat_kartochku(int n);
  void posle_strelki();
  eng::Animator* vnimanie() const;
  void igrat(const std::shared_ptr<platform::Clip>& clip);
};

}  // namespace talvesh

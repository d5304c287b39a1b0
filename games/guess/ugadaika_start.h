#pragma once
// The guessing game's rounds: all 28 letters stand as buttons, the opened ones
// opaque. A round asks every opened letter once in random order; a round with
// at most one wrong answer opens the next letter group (level up, saved, a
// panel naming the new letters), a second wrong answer restarts the round.
#include <memory>

#include "alphabet/bukvi.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/controller.h"
#include "engine/ui.h"
#include "shell/navigatsiya.h"

namespace talvesh {

class ugadaika_start : public eng::Controller {
  ENG_CONTROLLER(ugadaika_start)
 public:
  ugadaika_start();

  int diapazon_nachalo = 0;
  int diapazon_kones = 0;
  alphabet::per_letter<int> proverka_random{};  // 1: asked in this round
  int kol_vibrannih = 0;
  int kol_nepravelnih = 0;
  int sluchain = 0;
  alphabet::per_letter<std::shared_ptr<platform::Sprite>> Bukvi{};
  alphabet::per_letter<std::shared_ptr<platform::Clip>> zvuk_tsifri{};
  std::shared_ptr<platform::Clip> zvuk_naidi, zvuk_poprobui_eshe_raz;
  bool flag_poprobui_eshe_raz = false;
  eng::Object* Canvas = nullptr;
  eng::AudioSource* audio_istochnik = nullptr;
  eng::Text* text_uchim_bukvi = nullptr;
  eng::Text* text_novii_uroven = nullptr;
  std::string string_novie_bukvi;
  eng::Animator* novii_uroven = nullptr;
  eng::Toggle* otkl_Vnimanie = nullptr;
  navigation_bar bar;

  void fields(eng::FieldBinder& b) override;
  void start() override;

  void zadanie();
  void vibor_sluchainogo();
  void povtor_zadaniya();
  void zanovo();
  void obnulenie();
  void start_bez_zadaniya();
  void zakritie_novie_bukvi();
  void knopka_horoshoVnimanie();
  void postroit_knopki() { bar.postroit_knopki(); }

  /// The task prompt: "poprobui" when asked, "naidi", then the letter's name;
  /// the touch lock opens as the name starts (or at once under the new-letters panel).
  eng::Routine okonchanie_audio(int s);

  /// Plays a clip on the game's one audio source, cutting off what it played.
  void igrat(const std::shared_ptr<platform::Clip>& clip);
  /// Seconds the clip on the game's audio source lasts (0 without one).
  double dlina_klipa() const;

 private:
  void pokrasit_bukvi();
  void skazat_zadanie(int s);
  bool novie_bukvi_pokazani() const;
  eng::Animator* vnimanie() const;
};

}  // namespace talvesh

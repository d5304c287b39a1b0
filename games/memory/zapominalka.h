#pragma once
// The memory game's board: three places show the outlines of three different
// letters of the range, the drag letter "x" shows the full letter of one of
// them. The child drags "x" with a finger; the contact handler on "x"
// (stolknovenie) fills the right place. The task is spoken ("naidi", then the
// letter) when a board is dealt and again every 15 seconds.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "alphabet/bukvi.h"
#include "engine/audio.h"
#include "engine/controller.h"
#include "engine/ui.h"
#include "shell/navigatsiya.h"

namespace talvesh {

class zapominalka : public eng::Controller {
  ENG_CONTROLLER(zapominalka)
 public:
  zapominalka();

  /// Seconds between reminders of the task.
  static constexpr double kPauzaPovtora = 15;
  /// The drag letter's depth once it is let go.
  static constexpr float kZOtpuska = 20;

  int diapazon_nachalo = 0;
  int diapazon_kones = 0;
  alphabet::per_letter<std::shared_ptr<platform::Sprite>> bukvi{};
  alphabet::per_letter<std::shared_ptr<platform::Sprite>> bukvi_pustie{};
  /// Full glyphs in white ink, which take a filled place's colour.
  alphabet::per_letter<std::shared_ptr<platform::Sprite>> bukvi_belie{};
  alphabet::per_letter<std::shared_ptr<platform::Clip>> zvuk_tsifri{};
  /// The colour a filled place takes, per letter; set in the scene as 28 colours.
  alphabet::per_letter<eng::Color> tsvet_dlya_bukvi{};
  std::vector<std::string> tsveta;  // the scene's 28 colours, "#rrggbb"
  std::shared_ptr<platform::Clip> zvuk_naidi;
  eng::Text* text_uchim_bukvi = nullptr;
  alphabet::per_letter<int> proverkamassiva{};  // 1: dealt on this board
  int kolmest_mestnoe = 0;
  int sluchain = 0;
  eng::Object* zadanie = nullptr;  // the drag letter "x"
  float z = 0;
  eng::Vec3 distantsiya{};
  eng::Vec3 vec{};
  eng::Vec3 shirina_ecrana{};
  eng::Vec3 shirina_ecrana_world{};
  std::uint64_t hit = 0;  // id of the object under the current touch's start (0: none)
  bool pauza_dlya_povtora = false;
  /// Set from a full board's last contact until the new board: contacts and reminders do nothing.
  bool doska_zapolnena = false;
  eng::Object* Camerass = nullptr;
  eng::AudioSource* audio_istochnik = nullptr;
  navigation_bar bar;

  void fields(eng::FieldBinder& b) override;
  void create() override;
  void start() override;
  void update() override;
  /// A new screen shape put the board and the drag letter's home in new places:
  /// the letter waits at its new home, and a drag in progress ends.
  void relayout() override;

  /// Deals a new board and speaks its task.
  void novoezadanie();
  void postroit_knopki() { bar.postroit_knopki(); }
  /// Speaks the task for letter s: "naidi", then the letter's name.
  eng::Routine okonchanie_audio(int s);
  void funksiya_dlya_okonchaniya_audio(int s);
  /// The reminder: 15 seconds, then the task again.
  eng::Routine povtor_zadaniya();

  /// Ends the drag in progress: the rest of that touch moves nothing.
  void otpustit() { hit = 0; }
  /// Plays a clip on the game's one audio source at full volume, cutting off what it played.
  void igrat(const std::shared_ptr<platform::Clip>& clip);
  /// Seconds the clip on the game's audio source lasts (0 without one).
  double dlina_klipa() const;
  /// The full glyph a filled place shows: white ink for its colour, the plain glyph when that is missing.
  std::shared_ptr<platform::Sprite> zapolnennaya(int bukva) const;
  /// The drag letter's image.
  eng::Image* kartinka_x() const { return zadanie ? zadanie->get<eng::Image>() : nullptr; }

 private:
  void read_colours();
  eng::Vec3 pod_paltsem(eng::Vec2 screen) const;
};

}  // namespace talvesh

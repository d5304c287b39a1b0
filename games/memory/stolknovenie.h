#pragma once
// The memory game's contact handler on the drag letter "x": a place touched
// while it is the task fills with the full letter in that letter's colour,
// clicks and vibrates; the drag ends and "x" goes home with the next unfilled
// place's letter. The third fill praises, sets off fireworks, and after the
// praise a new board is dealt. Wrong places give no feedback.
#include <array>
#include <memory>
#include <string>

#include "engine/controller.h"
#include "platform/resources.h"

namespace talvesh {

class zapominalka;

class stolknovenie : public eng::Controller {
  ENG_CONTROLLER(stolknovenie)
 public:
  std::string salut_shablon;  // the fireworks template's name
  eng::Object* salut = nullptr;
  eng::Object* Canvas = nullptr;
  eng::Object* tsifra_zadanie_x = nullptr;
  int proverka_kol_vibor_tsifri = 0;
  int sluchain = 0;
  std::array<std::shared_ptr<platform::Clip>, 10> zvuk_molodes{};
  int sluchainii_molodes = 0;
  std::shared_ptr<platform::Clip> zvuk_chik;

  void fields(eng::FieldBinder& b) override;
  void start() override;
  void on_trigger_enter(eng::Object& other) override;

  /// After a full board: waits for the praise, shows "x" again, deals a new board.
  eng::Routine Pauza();

 private:
  zapominalka* igra() const;
  void vklyuchit_x(bool on);
};

}  // namespace talvesh

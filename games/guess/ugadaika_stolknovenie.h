#pragma once
// The touch component of one letter button of the guessing game: judges a
// touched opened letter against the task while the touch lock is open. A right
// answer gets praise, a flip and a burst, then the next task; a wrong one a
// quiet error sound, a shake and a vibration, then the task again or, at the
// round's second wrong answer, a restarted round.
#include <array>
#include <memory>
#include <string>

#include "engine/controller.h"
#include "platform/resources.h"

namespace talvesh {

class ugadaika_start;

class ugadaika_stolknovenie : public eng::Controller {
  ENG_CONTROLLER(ugadaika_stolknovenie)
 public:
  /// Seconds a burst's copy stays before it is removed (its particles are gone by then).
  static constexpr double kVzrivZhivet = 2.0;
  static constexpr float kGromkostOshibki = 0.2f;

  std::string vzriv_shablon;  // name of the burst's template object
  eng::Object* vzriv = nullptr;
  eng::Object* Canvas = nullptr;
  std::array<std::shared_ptr<platform::Clip>, 10> zvuk_molodes{};
  std::shared_ptr<platform::Clip> zvuk_nea;
  int sluchainii_molodes = 0;

  void fields(eng::FieldBinder& b) override;
  void start() override;

  void najatie();
  eng::Routine Pauza();
  eng::Routine Pauza2();

  /// The letter number shown: its sprite's name (0 when it names no letter).
  int nomer_bukvi() const;

 private:
  ugadaika_start* igra() const;
  void animatsiya(const char* parametr);
};

}  // namespace talvesh

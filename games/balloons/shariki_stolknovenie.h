#pragma once
// The touch component on a balloon's letter: a touch on the asked letter
// bursts the balloon (pop, burst animation, one more burst counted) while no
// other burst is under way; any other letter shakes the balloon, sounds the
// error quietly and vibrates unless vibration is switched off.
#include <memory>

#include "engine/controller.h"
#include "platform/resources.h"

namespace talvesh {

class shariki_stolknovenie : public eng::Controller {
  ENG_CONTROLLER(shariki_stolknovenie)
 public:
  static constexpr float kGromkostOshibki = 0.2f;

  std::shared_ptr<platform::Clip> zvuk_nea;
  std::shared_ptr<platform::Clip> zvuk_chik;  // the pop
  eng::Object* Canvas = nullptr;

  void start() override;
  void najatie();

 private:
  eng::Object* sharik() const;  // the balloon's root
};

}  // namespace talvesh

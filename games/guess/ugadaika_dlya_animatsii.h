#pragma once
// Receives the end-of-animation events of one letter button of the guessing
// game and resets the parameter that started the animation, so the flip and
// the shake play once per answer.
#include "engine/controller.h"

namespace talvesh {

class ugadaika_dlya_animatsii : public eng::Controller {
  ENG_CONTROLLER(ugadaika_dlya_animatsii)
 public:
  void sbros();
  void sbros_tryaski();
};

}  // namespace talvesh

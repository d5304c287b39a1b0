#pragma once
// The guessing game's reset button: back to level 1 and a new round over its letters.
#include "engine/controller.h"

namespace talvesh {

class udalit : public eng::Controller {
  ENG_CONTROLLER(udalit)
 public:
  void sbros();
};

}  // namespace talvesh

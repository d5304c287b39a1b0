#pragma once
// The fireworks launcher on the balloon game's object: a copy of the
// fireworks effect at the object's origin, as its child.
#include <string>

#include "engine/controller.h"

namespace talvesh {

class sal : public eng::Controller {
  ENG_CONTROLLER(sal)
 public:
  std::string salut;  // name of the fireworks' template

  void fields(eng::FieldBinder& b) override;
  void salutik();
};

}  // namespace talvesh

#pragma once
// The animation events of a flying craft: the end of the flip counts the hit,
// leaves an explosion where the craft was and removes the craft; the end of
// the shake lets the next wrong touch shake it again.
#include <string>

#include "engine/controller.h"

namespace talvesh {

class polet_dlya_animatsii : public eng::Controller {
  ENG_CONTROLLER(polet_dlya_animatsii)
 public:
  std::string vzriv;  // name of the explosion's template

  void fields(eng::FieldBinder& b) override;
  void sbros();
  void sbros_tryaski();
};

}  // namespace talvesh

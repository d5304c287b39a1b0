#pragma once
// The animation events of a balloon: the burst (a burst effect left where the
// balloon was, the burst lock open again, the end of the task after the
// seventh, the balloon gone half a second later) and the end of the shake.
#include <string>

#include "engine/controller.h"

namespace talvesh {

class shariki_dlya_animatsii : public eng::Controller {
  ENG_CONTROLLER(shariki_dlya_animatsii)
 public:
  static constexpr double kUdalenie = 0.5;  // seconds from the burst event to the balloon's removal
  static constexpr float kGlubinaVzriva = -50;

  std::string vzriv;  // name of the burst effect's template

  void fields(eng::FieldBinder& b) override;
  void vzriv_sharika();
  void sbros_tryaski();
  void sbros();

 private:
  void ostavit_vzriv();
};

}  // namespace talvesh

#pragma once
// Removes its own object once the particle effect on it has finished (it and
// its child effects), so copies of effect templates clean up after themselves.
#include "engine/controller.h"

namespace talvesh {

class saluti : public eng::Controller {
  ENG_CONTROLLER(saluti)
 public:
  /// Seconds the effect lasts at most; its object goes then whatever the effect does.
  float dlitelnost = 3;

  void fields(eng::FieldBinder& b) override;
  void create() override;
  void update() override;

 private:
  double m_nachalo = 0;
};

}  // namespace talvesh

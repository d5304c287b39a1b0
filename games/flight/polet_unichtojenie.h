#pragma once
// The touch component of a flying craft: the asked letter gets praise, an
// explosion that flies on with the craft and a flip (whose end counts the
// hit); any other letter the error sound, a vibration and a shake. The craft
// goes once it has left the top boundary "granisa_verh".
#include <array>
#include <memory>
#include <string>

#include "engine/controller.h"
#include "platform/resources.h"

namespace talvesh {

class polet_unichtojenie : public eng::Controller {
  ENG_CONTROLLER(polet_unichtojenie)
 public:
  static constexpr float kGromkostOshibki = 0.3f;
  static constexpr float kGlubinaVzriva = -50;

  std::array<std::shared_ptr<platform::Clip>, 10> zvuk_molodes{};
  std::shared_ptr<platform::Clip> zvuk_nea;
  int sluchainii_molodes = 0;
  std::string vzriv;  // name of the explosion's template
  eng::Object* Canvas = nullptr;
  bool popal = false;  // hit: counted in the record once

  void fields(eng::FieldBinder& b) override;
  void start() override;
  void najatie();
  void on_trigger_exit(eng::Object& other) override { pokinul(other); }
  /// Another trigger stopped touching the craft: the top boundary removes it.
  void pokinul(const eng::Object& other);
};

}  // namespace talvesh

// Scene-file loader: any bytes, with the app's real controller kinds so
// fields and bindings are resolved against real controllers, and includes
// read from the build's scene folder (the real shared parts). No engine is
// attached, so no resources are loaded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/registry.h"
#include "engine/scene_loader.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::log_set_quiet(true), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const eng::SceneLoadResult result =
      eng::parse_scene(text, "fuzz.json", talvesh::app_registry(), nullptr, TALVESH_FUZZ_SCENES_DIR);
  // Exactly one of the two: a scene, or the reasons there is none.
  if ((result.scene != nullptr) == !result.errors.empty()) {
    std::fprintf(stderr, "fuzz_scene: scene %s with %zu errors\n", result.scene ? "returned" : "missing",
                 result.errors.size());
    std::abort();
  }
  platform::log_clear();
  return 0;
}

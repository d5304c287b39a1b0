// Scene switch to the learning cards: from the launch handler through the
// frame that swaps scenes to the first frame of the cards (resources loaded,
// controllers created and started). Prints the first (cold) switch and the
// median and worst of repeated switches; the target is under 50 ms.
// Usage: talvesh_bench_scenes [DATA_DIR] [REPEATS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/registry.h"
#include "app/runtime.h"
#include "engine/engine.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "shell/dlya_save.h"

namespace {

double switch_ms(eng::Engine& e, const std::string& to) {
  const auto t0 = std::chrono::steady_clock::now();
  e.load_scene(to);
  e.frame(16667);  // the scene is replaced at the end of this frame
  e.frame(16667);  // the new scene's first frame
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : TALVESH_DATA_DIR;
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::log_set_quiet(true);
  talvesh::dlya_save::nachalo_zapuska();
  eng::EngineServices s;
  s.resources.set_roots({data});
  platform::messages().load(std::filesystem::path(data) / "texts");   // the texts as the app shows them
  s.resources.set_kept_budget(talvesh::Runtime::kKeptResourceBytes);  // as the app keeps them
  s.device.set_launching(false);
  eng::Engine e(talvesh::app_registry(), data + "/scenes", std::move(s));
  e.audio().open();
  e.set_screen_size(1920, 1080);
  if (!e.load_scene_now("zastavka")) {
    std::fprintf(stderr, "cannot load the start screen from %s\n", data.c_str());
    return 1;
  }
  e.frame(16667);
  const double cold = switch_ms(e, "obuchalka");
  if (e.scene_name() != "obuchalka") {
    std::fprintf(stderr, "the cards scene did not load\n");
    return 1;
  }
  std::vector<double> warm;
  for (int i = 0; i < repeats; ++i) {
    switch_ms(e, "shariki");
    warm.push_back(switch_ms(e, "obuchalka"));
  }
  std::sort(warm.begin(), warm.end());
  std::printf(
      "cards scene switch to first frame (%s): first %.2f ms, median %.2f ms, worst %.2f ms of %d (target < 50 ms)\n",
      data.c_str(), cold, warm[warm.size() / 2], warm.back(), repeats);
  return 0;
}

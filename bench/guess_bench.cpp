// The guessing game's figures: the scene switch to its first frame, and the
// logic of one frame (controllers, routines, animators, particles; no drawing)
// while a right answer's burst flies and while the game waits for a touch.
// Targets: switch median under 16.7 ms, a frame during a burst under 0.3 ms.
// Usage: talvesh_bench_guess [DATA_DIR] [ANSWERS (1 to 27, within one round)]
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
#include "shell/dlya_save.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr eng::Ticks kFrame = 16667;

double ms_since(clock_type::time_point t0) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

double frame_ms(eng::Engine& e) {
  const auto t0 = clock_type::now();
  e.frame(kFrame);
  return ms_since(t0);
}

double switch_ms(eng::Engine& e, const std::string& to) {
  const auto t0 = clock_type::now();
  e.load_scene(to);
  e.frame(kFrame);  // the scene is replaced at the end of this frame
  e.frame(kFrame);  // the new scene's first frame
  return ms_since(t0);
}

void tap_letter(eng::Engine& e, int n) {
  eng::Object* o = e.scene().find(std::to_string(n));
  if (!o) return;
  const eng::Vec3 w = o->world_position();
  const eng::Vec2 px = e.world_to_screen({w.x, w.y});
  e.pointer({eng::PointerEvent::Down, 0, px});
  e.pointer({eng::PointerEvent::Up, 0, px});
}

struct Figures {
  double median = 0, p99 = 0, worst = 0;
};
Figures of(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[v.size() * 99 / 100], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : TALVESH_DATA_DIR;
  const int answers = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 27) : 20;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::log_set_quiet(true);
  talvesh::dlya_save::nachalo_zapuska();
  talvesh::dlya_save::yazik = "_rus";
  talvesh::dlya_save::flag_dlya_otkl_Vnimanie = true;
  eng::EngineServices s;
  s.store.set_int("Uroven_igri", 7);  // all 28 letters open: no new-letters panel within a round
  s.resources.set_roots({data});
  s.resources.set_kept_budget(talvesh::Runtime::kKeptResourceBytes);
  s.device.set_launching(false);
  eng::Engine e(talvesh::app_registry(), data + "/scenes", std::move(s));
  e.audio().open();
  e.set_screen_size(1920, 1080);
  if (!e.load_scene_now("zastavka")) {
    std::fprintf(stderr, "cannot load the start screen from %s\n", data.c_str());
    return 1;
  }
  e.frame(kFrame);
  const double cold = switch_ms(e, "ugadaika");
  std::vector<double> warm;
  for (int i = 0; i < 20; ++i) {
    switch_ms(e, "obuchalka");
    warm.push_back(switch_ms(e, "ugadaika"));
  }
  if (e.scene_name() != "ugadaika") {
    std::fprintf(stderr, "the guessing scene did not load\n");
    return 1;
  }

  std::vector<double> burst, waiting;
  std::size_t most_particles = 0;
  for (int a = 0; a < answers; ++a) {
    // Wait for the letter's name (the lock opens), timing the quiet frames.
    for (int i = 0; i < 600 && !talvesh::dlya_save::flag_najatie; ++i) waiting.push_back(frame_ms(e));
    tap_letter(e, talvesh::dlya_save::ugadaika_tsifra_zadanie);
    e.frame(kFrame);
    while (e.effects().system().live_particles() > 0) {
      most_particles = std::max(most_particles, e.effects().system().live_particles());
      burst.push_back(frame_ms(e));
    }
  }
  const Figures w = of(warm), b = of(burst), q = of(waiting);
  std::printf(
      "guessing scene switch to first frame: first %.2f ms, median %.2f ms, worst %.2f ms of %zu (target < 16.7 ms)\n",
      cold, w.median, w.worst, warm.size());
  std::printf(
      "guessing frame logic during a burst (up to %zu particles): median %.3f ms, 99%% under %.3f ms, "
      "worst %.3f ms over %zu frames (target < 0.3 ms)\n",
      most_particles, b.median, b.p99, b.worst, burst.size());
  std::printf(
      "guessing frame logic while waiting for a touch: median %.3f ms, 99%% under %.3f ms, worst %.3f ms over %zu "
      "frames\n",
      q.median, q.p99, q.worst, waiting.size());
  return 0;
}

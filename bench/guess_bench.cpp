// The guessing game's figures: the scene switch to its first frame, and the
// logic of one frame (controllers, routines, animators, particles; no drawing)
// while a right answer's burst flies and while the game waits for a touch.
// Targets: switch median under 16.7 ms, a frame during a burst under 0.3 ms.
// Usage: talvesh_bench_guess [DATA_DIR] [ANSWERS (1 to 27, within one round)]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game_rig.h"
#include "shell/dlya_save.h"

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : TALVESH_DATA_DIR;
  const int answers = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 27) : 20;
  auto engine = bench::game_engine(data, 7);  // all 28 letters open: no new-letters panel within a round
  if (!engine) return 1;
  eng::Engine& e = *engine;
  if (!bench::print_switch(e, "guessing", "ugadaika", "obuchalka")) return 1;

  std::vector<double> burst, waiting;
  std::size_t most_particles = 0;
  for (int a = 0; a < answers; ++a) {
    // Wait for the letter's name (the lock opens), timing the quiet frames.
    for (int i = 0; i < 600 && !talvesh::dlya_save::flag_najatie; ++i) waiting.push_back(bench::frame_ms(e));
    if (eng::Object* o = e.scene().find(std::to_string(talvesh::dlya_save::ugadaika_tsifra_zadanie)))
      bench::tap_object(e, *o);
    e.frame(bench::kFrame);
    while (e.effects().system().live_particles() > 0) {
      most_particles = std::max(most_particles, e.effects().system().live_particles());
      burst.push_back(bench::frame_ms(e));
    }
  }
  bench::print_frames("guessing", "during a burst (up to " + std::to_string(most_particles) + " particles)", burst);
  bench::print_frames("guessing", "while waiting for a touch", waiting, false);
  return 0;
}

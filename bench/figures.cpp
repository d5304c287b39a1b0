// The project's figures in one run: the start screen's cold start, frame CPU
// time and peak memory; the soak's speed, crashes and sanitizer reports; the
// settings store's kill campaign; the fuzzers' executions.
// Prints figures only; the targets are checked by reading them, not by failing.
#include <SDL.h>
#include <SDL_image.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/registry.h"
#include "bench/child_process.h"
#include "engine/engine.h"
#include "engine/sdl/renderer.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "platform/text_raster.h"
#include "shell/dlya_save.h"

namespace fs = std::filesystem;

namespace {

// CPU time of the calling thread alone, so work on other threads and time spent asleep do not
// count. Only the difference of two readings means anything.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Nearest rank on a sorted copy; v is taken by value, so the caller's series keeps its order.
// Adding 0.5 rounds: seven starts at p 0.5 give 0.5 * 6 + 0.5 = 3.5, so index 3, the fourth
// smallest, and p 0.0 gives index 0, the best. The empty case must leave first, because size() - 1
// would wrap round.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
  return v[i];
}

// The word straight after the first occurrence of key, cut at a space, comma, bracket or newline:
// "kills=3000 losses=0" with the key "kills=" gives "3000". With no such character left it runs to
// the end of the text. A missing key gives "?", so the report still prints.
std::string after(const std::string& text, const std::string& key) {
  const auto p = text.find(key);
  if (p == std::string::npos) return "?";
  const auto start = p + key.size();
  return text.substr(start, text.find_first_of(" ,()\n", start) - start);
}

// The search moves on by one character, not by the length of what, so overlapping occurrences
// count too.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Works in subfolders of cfg and deletes the whole of cfg at the end, so the caller must pass a
// scratch folder. The figures are cut out of the children's printed text: if the wording around a
// number changes there, its key here must change with it.
void soak_figures(const std::string& app, const fs::path& cfg) {
  std::printf("soak and fault figures\n");
  {
    bench::Child c =
        bench::run({app, "--headless", "--config", (cfg / "soak").string(), "--seed", "11", "--monkey", "200000"});
    // There is one run, so the crash figure is 0 or 1, taken from how the child ended and not from
    // its text.
    std::printf(
        "  monkey (release): %s frames at %s frames/s, crashes %d, invariant failures %zu, menu reached by random "
        "input %s times\n",
        after(c.out, "seed 11, ").c_str(), after(c.out, "s (").c_str(), c.exited_ok() ? 0 : 1, count(c.out, "FAILED"),
        after(c.out, "random input: ").c_str());
  }
  if (fs::exists(TALVESH_ASAN_APP)) {
    bench::Child c = bench::run({TALVESH_ASAN_APP, "--headless", "--config", (cfg / "soak-asan").string(), "--seed",
                                 "12", "--monkey", "20000"});
    // Reports are counted in the child's standard error, unlike the other figures, by adding up
    // the three markers.
    std::printf("  monkey (ASan+UBSan): %s frames at %s frames/s, crashes %d, sanitizer reports %zu\n",
                after(c.out, "seed 12, ").c_str(), after(c.out, "s (").c_str(), c.exited_ok() ? 0 : 1,
                count(c.err, "ERROR: AddressSanitizer") + count(c.err, "runtime error:") +
                    count(c.err, "ERROR: LeakSanitizer"));
  } else {
    std::printf("  monkey (ASan+UBSan): not measured, build the asan preset first (%s)\n", TALVESH_ASAN_APP);
  }
  if (fs::exists(TALVESH_KILLER)) {
    fs::create_directories(cfg / "kill");
    bench::Child c = bench::run({TALVESH_KILLER, (cfg / "kill").string(), "3000", "20261223", "20000"});
    std::printf("  settings store kill campaign: %s kills, %s losses\n", after(c.out, "kills=").c_str(),
                after(c.out, "losses=").c_str());
  } else {
    std::printf("  settings store kill campaign: not measured, build the tests first (%s)\n", TALVESH_KILLER);
  }
  std::ifstream fuzz(TALVESH_FUZZ_STATS);
  if (fuzz) {
    for (std::string line; std::getline(fuzz, line);) std::printf("  fuzz: %s\n", line.c_str());
  } else {
    std::printf("  fuzz: no figures yet, run fuzz/run.sh (writes %s)\n", TALVESH_FUZZ_STATS);
  }
  fs::remove_all(cfg);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string app = argc > 1 ? argv[1] : TALVESH_APP_PATH;
  const fs::path data = TALVESH_DATA_DIR;
  const fs::path cfg = fs::temp_directory_path() / "talvesh_bench_config";
  // Settings left by an earlier run that stopped halfway would otherwise carry over into these
  // starts.
  fs::remove_all(cfg);

  // 1. Cold start: process start to the first drawn frame, headless.
  std::vector<double> starts;
  long rss = 0;
  for (int i = 0; i < 7; ++i) {
    bench::Child c =
        bench::run({app, "--headless", "--config", cfg.string(), "--seed", "1", "--report-startup", "--frames", "1"});
    double ms = 0;
    // The 6 is the length of "after ", so atof starts at the number and stops at the first
    // character that cannot belong to it.
    if (auto p = c.out.find("after "); p != std::string::npos) ms = std::atof(c.out.c_str() + p + 6);
    // A run that reported no time leaves ms at 0 and is dropped, as a zero would pass for the best
    // start. The median is then taken over fewer than seven.
    if (ms > 0) starts.push_back(ms);
  }
  // 2. Peak memory of ten seconds of the start screen.
  {
    // Measured in a child, so the memory of this process, with its own engine and canvas, stays
    // out of the figure.
    bench::Child c = bench::run({app, "--headless", "--config", cfg.string(), "--seed", "1", "--frames", "600"});
    rss = c.max_rss_kb;
  }

  // 3. CPU time of one frame, in this process.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_Init(0);
  IMG_Init(IMG_INIT_PNG);
  platform::log_set_quiet(true);
  talvesh::dlya_save::nachalo_zapuska();
  eng::EngineServices s;
  s.resources.set_roots({data});
  platform::messages().load(std::filesystem::path(data) / "texts");  // the texts as the app shows them
  s.device.set_launching(false);
  // The services are moved into the engine here, so the roots and the launching flag have to be
  // set on s before this line.
  eng::Engine engine(talvesh::app_registry(), data / "scenes", std::move(s));
  engine.audio().open();
  engine.set_screen_size(1920, 1080);
  if (!engine.load_scene_now("zastavka")) {
    std::fprintf(stderr, "bench: cannot load the start screen\n");
    return 1;
  }
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sr = SDL_CreateSoftwareRenderer(canvas);
  platform::FontSet fonts;
  fonts.load(data / "fonts");
  eng::sdl::Renderer renderer(sr, fonts);
  // 120 frames of 16667 microseconds are two seconds of virtual time, run without being timed.
  for (int i = 0; i < 120; ++i) engine.frame(16667);  // help panel settles, caches warm
  std::vector<double> logic, drawn;
  for (int i = 0; i < 3000; ++i) {
    const double t0 = thread_cpu_ms();
    engine.frame(16667);
    logic.push_back(thread_cpu_ms() - t0);
  }
  // The software renderer draws on this thread's canvas, so the pixel work shows up in the
  // thread's CPU time.
  for (int i = 0; i < 300; ++i) {
    const double t0 = thread_cpu_ms();
    engine.frame(16667);
    renderer.draw(engine);
    drawn.push_back(thread_cpu_ms() - t0);
  }

  std::printf("start screen figures\n");
  std::printf("  cold start to first frame (headless): median %.1f ms, best %.1f ms  (target < 150 ms)\n",
              percentile(starts, 0.5), percentile(starts, 0.0));
  std::printf("  frame CPU, logic:                     median %.4f ms, p99 %.4f ms  (target < 0.5 ms)\n",
              percentile(logic, 0.5), percentile(logic, 0.99));
  std::printf("  frame CPU, logic + software drawing:  median %.2f ms, p99 %.2f ms  (1920x1080, no GPU)\n",
              percentile(drawn, 0.5), percentile(drawn, 0.99));
  std::printf("  peak RSS, 600 frames:                 %.1f MB  (target < 60 MB)\n", rss / 1024.0);
  SDL_DestroyRenderer(sr);
  SDL_FreeSurface(canvas);
  fs::remove_all(cfg);
  soak_figures(app, cfg);
  return 0;
}

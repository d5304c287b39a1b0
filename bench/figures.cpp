// Figures of the start screen: cold start to the first frame, CPU time of one
// frame (logic alone, and logic plus software drawing), and peak memory.
// Prints figures only; the targets are checked by reading them, not by failing.
#include <SDL.h>
#include <SDL_image.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/registry.h"
#include "engine/engine.h"
#include "engine/sdl/renderer.h"
#include "platform/log.h"
#include "platform/text_raster.h"
#include "shell/dlya_save.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Child {
  std::string out;
  long max_rss_kb = 0;
  int status = -1;
};

// Runs the app as a child process and collects its output and peak memory.
Child run_app(const std::vector<std::string>& args) {
  Child c;
  int pipefd[2];
  if (pipe(pipefd) != 0) return c;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 0x1 /*O_WRONLY*/, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(pipefd[1]);
  if (rc != 0) {
    close(pipefd[0]);
    return c;
  }
  char buf[4096];
  for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) c.out.append(buf, static_cast<std::size_t>(n));
  close(pipefd[0]);
  rusage ru{};
  wait4(pid, &c.status, 0, &ru);
  c.max_rss_kb = ru.ru_maxrss;
  return c;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
  return v[i];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string app = argc > 1 ? argv[1] : TALVESH_APP_PATH;
  const fs::path data = TALVESH_DATA_DIR;
  const fs::path cfg = fs::temp_directory_path() / "talvesh_bench_config";
  fs::remove_all(cfg);

  // 1. Cold start: process start to the first drawn frame, headless.
  std::vector<double> starts;
  long rss = 0;
  for (int i = 0; i < 7; ++i) {
    Child c = run_app({app, "--headless", "--config", cfg.string(), "--seed", "1", "--report-startup", "--frames", "1"});
    double ms = 0;
    if (auto p = c.out.find("after "); p != std::string::npos) ms = std::atof(c.out.c_str() + p + 6);
    if (ms > 0) starts.push_back(ms);
  }
  // 2. Peak memory of ten seconds of the start screen.
  {
    Child c = run_app({app, "--headless", "--config", cfg.string(), "--seed", "1", "--frames", "600"});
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
  s.device.set_launching(false);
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
  for (int i = 0; i < 120; ++i) engine.frame(16667);  // help panel settles, caches warm
  std::vector<double> logic, drawn;
  for (int i = 0; i < 3000; ++i) {
    const double t0 = thread_cpu_ms();
    engine.frame(16667);
    logic.push_back(thread_cpu_ms() - t0);
  }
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
  return 0;
}

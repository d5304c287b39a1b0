// The app in a real window beside the bare SDL program (bench/bare_window.cpp),
// both in the same 1280x720 window of one virtual X display drawn by Mesa's
// software renderer: window shown and first frame, CPU of a core for the start
// screen with its turning ring and for the learning cards at rest, the scene
// switch to the first presented frame, and peak memory.
// Prints figures only; the targets are checked by reading them.
// Usage: talvesh_bench_window [SECONDS]   (the length of each CPU measurement, default 10)
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/runtime.h"
#include "app/script_runner.h"
#include "bench/child_process.h"

namespace fs = std::filesystem;

namespace {

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void sleep_ms(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

// ---- The app, in this process (started by the driver as a child) ----

// Drives a Runtime on the virtual clock through a script, as --script would.
class Host : public talvesh::ScriptHost {
 public:
  explicit Host(talvesh::Runtime& rt) : m_rt(rt) {}
  eng::Engine& engine() override { return m_rt.engine(); }
  void step() override { m_rt.step(talvesh::Runtime::kFrame); }
  bool quitting() const override { return false; }
  void quit() override {}
  bool screenshot(const fs::path&) override { return true; }
  bool dump(const fs::path&) override { return true; }

 private:
  talvesh::Runtime& m_rt;
};

bool drive(talvesh::Runtime& rt, const std::string& script) {
  auto parsed = talvesh::parse_script(script);
  Host host(rt);
  return std::holds_alternative<std::vector<talvesh::ScriptCommand>>(parsed) &&
         talvesh::run_script(host, std::get<std::vector<talvesh::ScriptCommand>>(parsed)) == 0;
}

double switch_ms(talvesh::Runtime& rt, const std::string& to) {
  const auto t0 = std::chrono::steady_clock::now();
  rt.engine().load_scene(to);
  rt.step(talvesh::Runtime::kFrame);  // the scene is replaced at the end of this frame, then drawn and presented
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// mode: "start" (the start screen, help closed), "cards" (the learning cards
// once the card is spoken) or "switch" (scene switches, measured here).
int live(const std::string& mode, const fs::path& config) {
  talvesh::Options o;
  o.data_dir = TALVESH_DATA_DIR;
  o.config_dir = config;
  o.width = 1280;
  o.height = 720;
  o.seed = 1;
  o.seed_given = true;
  o.lang_system = "en";
  talvesh::Runtime rt(o);
  if (int code = rt.init()) return code;
  std::string script = "wait 0.6\ntap Canvas/Panel_spravki/OK\nwait 1\n";
  if (mode == "cards") script += "tap go3\nwait 5\n";
  if (!drive(rt, script)) return 2;
  if (mode == "cards" && rt.engine().scene_name() != "obuchalka") {
    std::fprintf(stderr, "bench: go3 led to %s, not the cards\n", rt.engine().scene_name().c_str());
    return 2;
  }
  if (mode == "switch") {
    const double cold = switch_ms(rt, "obuchalka");
    std::vector<double> warm;
    for (int i = 0; i < 20; ++i) {
      warm.push_back(switch_ms(rt, "shariki"));
      warm.push_back(switch_ms(rt, "obuchalka"));
      warm.push_back(switch_ms(rt, "zastavka"));
      warm.push_back(switch_ms(rt, "obuchalka"));
    }
    std::printf("switch: first %.2f median %.2f worst %.2f of %zu\n", cold, median(warm),
                *std::max_element(warm.begin(), warm.end()), warm.size());
    std::fflush(stdout);
    return 0;
  }
  const std::uint64_t before = rt.presented();
  const auto t0 = std::chrono::steady_clock::now();
  std::printf("live: %s\n", rt.engine().scene_name().c_str());
  std::fflush(stdout);
  while (rt.frame()) {
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("presented: %.1f frames a second\n", static_cast<double>(rt.presented() - before) / s);
  std::fflush(stdout);
  return 0;
}

// ---- The driver ----

struct Load {
  double cpu_percent = 0;
  long peak_kb = 0;
  std::string output;
};

// Starts a program, waits for its ready line, measures its CPU over `seconds` after a settling second.
Load measure(const std::vector<std::string>& args, const std::string& ready, double seconds) {
  Load l;
  bench::Running p(args);
  if (p.wait_line(ready, 60000).empty()) {
    std::fprintf(stderr, "bench: %s did not get ready\n", args[0].c_str());
    l.peak_kb = p.stop(SIGKILL);
    return l;
  }
  sleep_ms(1000);
  const double c0 = p.cpu_seconds(), t0 = p.elapsed_ms();
  sleep_ms(seconds * 1000);
  const double c1 = p.cpu_seconds(), t1 = p.elapsed_ms();
  l.cpu_percent = (c1 - c0) / ((t1 - t0) / 1000) * 100;
  l.peak_kb = p.stop(SIGTERM);
  l.output = p.output();
  return l;
}

struct Startup {
  std::vector<double> shown, first;
  long peak_kb = 0;
};

void start_once(const std::vector<std::string>& args, Startup& s) {
  bench::Running p(args);
  double shown = 0, first = 0;
  if (!p.wait_line("startup: window shown", 60000, &shown).empty()) s.shown.push_back(shown);
  if (!p.wait_line("startup: first frame", 60000, &first).empty()) s.first.push_back(first);
  s.peak_kb = std::max(s.peak_kb, p.stop(SIGTERM));
}

int display_number() {
  for (int n = 91; n < 200; ++n) {
    std::error_code ec;
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n), ec) &&
        !fs::exists("/tmp/.X" + std::to_string(n) + "-lock", ec))
      return n;
  }
  return -1;
}

// The machine's load average over the last minute: other work skews every figure here.
std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one.empty() ? "?" : one;
}

std::string find_program(const char* name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const fs::path p = fs::path(dir) / name;
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--live") return live(argv[2], argv[3]);
  const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;

  const std::string xvfb = find_program("Xvfb");
  if (xvfb.empty()) {
    std::fprintf(stderr, "bench: no Xvfb (scripts/setup.sh installs it)\n");
    return 1;
  }
  const int n = display_number();
  const std::string display = ":" + std::to_string(n);
  bench::Running x({xvfb, display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"});
  for (int i = 0; i < 100 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i) sleep_ms(50);
  setenv("DISPLAY", display.c_str(), 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("SDL_VIDEODRIVER");

  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path work = fs::temp_directory_path() / ("talvesh_bench_window_" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string bare = TALVESH_BARE_PATH;
  int run = 0;
  auto config = [&] { return (work / ("cfg" + std::to_string(++run))).string(); };

  Startup bare_start, app_start;
  const std::string load_before = load_average();
  for (int i = 0; i < 9; ++i) {
    start_once({bare}, bare_start);
    start_once({TALVESH_APP_PATH, "--data", TALVESH_DATA_DIR, "--config", config(), "--size", "1280x720", "--seed", "1",
                "--lang-system", "en", "--report-startup"},
               app_start);
  }
  const Load bare_load = measure({bare}, "startup: first frame", seconds);
  const Load ring = measure({self.string(), "--live", "start", config()}, "live:", seconds);
  const Load cards = measure({self.string(), "--live", "cards", config()}, "live:", seconds);
  bench::Running sw({self.string(), "--live", "switch", config()});
  const std::string switched = sw.wait_line("switch:", 120000);
  const long switch_peak = sw.stop(SIGTERM);
  x.stop(SIGTERM);
  fs::remove_all(work);

  auto after = [](const std::string& text, const std::string& key) {
    const auto p = text.find(key);
    return p == std::string::npos
               ? std::string("?")
               : text.substr(p + key.size(), text.find_first_of(" \n", p + key.size()) - p - key.size());
  };
  const double bare_mb = bare_load.peak_kb / 1024.0;
  const long app_peak = std::max({ring.peak_kb, cards.peak_kb, switch_peak, app_start.peak_kb});
  std::printf(
      "window figures (1280x720 on a virtual X display, Mesa software rendering, %.0f s per CPU figure; "
      "load average %s before, %s after)\n",
      seconds, load_before.c_str(), load_average().c_str());
  std::printf("  window shown:   app median %.1f ms, bare program %.1f ms\n", median(app_start.shown),
              median(bare_start.shown));
  std::printf("  first frame:    app median %.1f ms, bare program %.1f ms  (target: no later than the bare program)\n",
              median(app_start.first), median(bare_start.first));
  std::printf("  CPU, bare program copying one full-window texture a frame: %.1f %% of a core\n",
              bare_load.cpu_percent);
  std::printf(
      "  CPU, start screen with its turning ring: %.1f %% of a core, %.2f times the bare program, %s frames "
      "presented a second  (target <= 1.3 times)\n",
      ring.cpu_percent, bare_load.cpu_percent > 0 ? ring.cpu_percent / bare_load.cpu_percent : 0.0,
      after(ring.output, "presented: ").c_str());
  std::printf("  CPU, learning cards at rest: %.2f %% of a core, %s frames presented a second  (target <= 2 %%)\n",
              cards.cpu_percent, after(cards.output, "presented: ").c_str());
  std::printf(
      "  scene switch to its first presented frame: first %s ms, median %s ms, worst %s ms  (target median "
      "<= 16.7 ms)\n",
      after(switched, "first ").c_str(), after(switched, "median ").c_str(), after(switched, "worst ").c_str());
  std::printf(
      "  peak memory: bare program %.1f MB; app %.1f MB on the start screen, %.1f MB through the cards, "
      "%.1f MB through the switches: at most %.1f MB above  (target <= 25 MB above)\n",
      bare_mb, ring.peak_kb / 1024.0, cards.peak_kb / 1024.0, switch_peak / 1024.0, app_peak / 1024.0 - bare_mb);
  return 0;
}

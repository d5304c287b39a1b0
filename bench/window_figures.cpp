// The app in a real window beside the bare SDL program (bench/bare_window.cpp),
// both in the same 1280x720 window of one virtual X display without a graphics
// processor (the bare program draws through GL, which Mesa draws on the CPU;
// the app picks its renderer as it would for a user): window shown and first frame, CPU of a core for the start
// screen with its turning ring and for the learning cards at rest, CPU of the
// balloon and flight games kept at their busiest (every frame differs, so
// every frame is drawn and presented), the scene switch to the first
// presented frame, and peak memory.
// Prints figures only; the targets are checked by reading them.
// Usage: talvesh_bench_window [SECONDS] [--games]   (the length of each CPU measurement, default 10;
//        --games: only the bare program and the two games)
//        talvesh_bench_window --startup [RUNS]   (only the window shown, the first frame and the
//        start-up's stages, over RUNS starts of each program, default 9)
//        talvesh_bench_window --live balloons|flight CONFIG_DIR FRAMES [accelerated|software]   (one game
//        at its busiest for FRAMES frames on the virtual clock, under DISPLAY: for instruction counts
//        beside talvesh_bench_bare FRAMES; the window's renderer as the app picks it unless given)
#include <SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include "app/runtime.h"
#include "app/script_runner.h"
#include "bench/balloon_crowd.h"
#include "bench/child_process.h"
#include "bench/game_rig.h"
#include "engine/animator.h"
#include "engine/ui.h"
#include "games/balloons/sal.h"
#include "games/flight/start_polet.h"
#include "shell/dlya_save.h"

namespace fs = std::filesystem;

namespace {

using bench::children_named;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Degrees a second every balloon of the scaling runs turns.
constexpr float kTurning = 15;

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

// Keeps a game at its busiest before each frame; says whether the frame about to run is.
//   balloons: the task's 20 balloons drift, a burst where one of them is (the
//             burst template a pop leaves) and the fireworks of the game's launcher;
//   flight:   the craft rise as the game sends them, and whenever three pairs are up and
//             none flips a finger hits one with the asked letter (flip, explosion, then a burst).
bool keep_busy(eng::Engine& e, const std::string& mode) {
  eng::Object* group = e.scene().find("Groop_Sharik");
  if (!group) return false;
  eng::Object* root = &e.scene().root();
  if (mode == "balloons") {
    const std::vector<eng::Object*> balloons = children_named(group, "Sharik");
    if (children_named(group, "Salut").empty())
      if (auto* launcher = group->get<talvesh::sal>()) launcher->salutik();
    if (children_named(root, "Vzriv").empty() && !balloons.empty())
      if (eng::Object* burst = e.scene().template_object("Vzriv")) {
        const eng::Vec3 p = balloons[static_cast<std::size_t>(e.frame_count()) % balloons.size()]->world_position();
        e.scene().instantiate(*burst, nullptr, {p.x, p.y, -50}, 0);
      }
    return balloons.size() == 20;
  }
  const std::vector<eng::Object*> craft = children_named(group, "Apparat");
  bool flip = false;
  for (eng::Object* c : craft)
    if (const auto* a = c->get<eng::Animator>(); a && a->get_bool("perevorot")) flip = true;
  if (!flip && craft.size() >= 6)
    for (eng::Object* c : craft) {
      if (talvesh::start_polet::bukva_apparata(c) != talvesh::dlya_save::shariki_tsifra_zadanie) continue;
      const eng::Vec3 w = c->world_position();
      const eng::Vec2 px = e.world_to_screen({w.x, w.y});
      const eng::Pressable* under = e.control_at(px);
      if (!under || under->owner() != c) continue;
      e.pointer({eng::PointerEvent::Down, 0, px});
      e.pointer({eng::PointerEvent::Up, 0, px});
      break;
    }
  return craft.size() >= 6 && flip && !children_named(root, "Vzriv").empty();
}

// The counted frames on their own, so that callgrind counts only them (run it
// with --instr-atstart=no: the frames before go at nearly full speed).
// `drawn` adds up the pixels each frame drew again.
[[gnu::noinline]] long counted_frames(talvesh::Runtime& rt, const std::string& mode, long frames, double& drawn) {
#ifdef CALLGRIND_START_INSTRUMENTATION
  CALLGRIND_START_INSTRUMENTATION;
#endif
  long busy = 0;
  int w = 0, h = 0;
  rt.window().output_size(w, h);
  for (long i = 0; i < frames; ++i) {
    if (keep_busy(rt.engine(), mode)) ++busy;
    rt.step(talvesh::Runtime::kFrame);
    drawn += static_cast<double>(rt.renderer().damage().area(w, h)) / (static_cast<double>(w) * h);
  }
#ifdef CALLGRIND_STOP_INSTRUMENTATION
  CALLGRIND_STOP_INSTRUMENTATION;
#endif
  return busy;
}

// The app as the window figures run it: a 1280x720 window, the first seed,
// English texts, its settings in `config`.
talvesh::Options window_options(const fs::path& config,
                                talvesh::RendererChoice renderer = talvesh::RendererChoice::automatic) {
  talvesh::Options o;
  o.renderer = renderer;
  o.data_dir = TALVESH_DATA_DIR;
  o.config_dir = config;
  o.width = 1280;
  o.height = 720;
  o.seed = 1;
  o.seed_given = true;
  o.lang_system = "en";
  return o;
}

// mode: "start" (the start screen, help closed), "cards" (the learning cards
// once the card is spoken), "balloons" or "flight" (the game kept at its
// busiest) or "switch" (scene switches, measured here).
// With `frames` (>= 0) a game runs that many frames on the virtual clock, each
// drawn and presented, and ends: the same work every run, for instruction counts.
int live(const std::string& mode, const fs::path& config, long frames = -1,
         talvesh::RendererChoice renderer = talvesh::RendererChoice::automatic) {
  talvesh::Runtime rt(window_options(config, renderer));
  if (int code = rt.init()) return code;
  std::string script = "wait 0.6\ntap Canvas/Panel_spravki/OK\nwait 1\n";
  if (mode == "cards") script += "tap go3\nwait 5\n";
  const bool game = mode == "balloons" || mode == "flight";
  if (mode == "balloons") script += "tap go2\nwait 3\n";
  if (mode == "flight") script += "tap go1\nwait 8\n";  // the first pairs are up
  if (!drive(rt, script)) return 2;
  if (game && rt.engine().scene_name() != (mode == "balloons" ? "shariki" : "polet")) {
    std::fprintf(stderr, "bench: the start screen led to %s, not the %s\n", rt.engine().scene_name().c_str(),
                 mode.c_str());
    return 2;
  }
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
  if ((game || mode == "start") && frames >= 0) {
    timespec c0{}, c1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    // The start screen once its help has closed and its pictures are kept.
    if (!game)
      for (int i = 0; i < 120; ++i) rt.step(talvesh::Runtime::kFrame);
    const eng::sdl::TransformedCache::Stats kept = rt.renderer().kept_pictures().stats();
    double drawn = 0;
    const long busy = counted_frames(rt, mode, frames, drawn);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    const double ms =
        (static_cast<double>(c1.tv_sec - c0.tv_sec) * 1e3 + static_cast<double>(c1.tv_nsec - c0.tv_nsec) / 1e6);
    const eng::sdl::TransformedCache::Stats now = rt.renderer().kept_pictures().stats();
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    std::printf(
        "counted: %ld frames, %ld at the busiest, %.2f ms of CPU a frame, %s renderer; %.1f %% of the window drawn "
        "a frame; kept pictures a frame: %.1f made (%.1f turned by the engine), %.1f copied, %.1f without room\n",
        frames, busy, ms / n, rt.window().software() ? "software" : "accelerated", 100 * drawn / n,
        static_cast<double>(now.made - kept.made) / n, static_cast<double>(now.turned - kept.turned) / n,
        static_cast<double>(now.copied - kept.copied) / n, static_cast<double>(now.full - kept.full) / n);
    return 0;
  }
  const std::uint64_t before = rt.presented();
  const auto t0 = std::chrono::steady_clock::now();
  std::printf("live: %s, %s renderer\n", rt.engine().scene_name().c_str(),
              rt.window().software() ? "software" : "accelerated");
  std::fflush(stdout);
  std::uint64_t ran = 0, busy = 0;
  for (bool on = true; on; ++ran) {
    if (game && keep_busy(rt.engine(), mode)) ++busy;
    on = rt.frame();
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("presented: %.1f frames a second\n", static_cast<double>(rt.presented() - before) / s);
  if (game) std::printf("busiest: %.0f %% of the frames\n", ran ? 100.0 * static_cast<double>(busy) / ran : 0.0);
  std::fflush(stdout);
  return 0;
}

// The balloon scene with `count` balloons, each turning slowly as it drifts,
// `frames` frames on the virtual clock each drawn and presented after a
// settling second: CPU time a frame.
int scaling(std::size_t count, const fs::path& config, long frames) {
  talvesh::Runtime rt(window_options(config));
  if (int code = rt.init()) return code;
  if (!drive(rt, "wait 0.6\ntap Canvas/Panel_spravki/OK\nwait 1\ntap go2\nwait 3\n") ||
      !bench::crowd_balloons(rt.engine(), count, 7)) {
    std::fprintf(stderr, "bench: the start screen led to %s, not the balloons\n", rt.engine().scene_name().c_str());
    return 2;
  }
  auto run = [&](long n) {
    for (long i = 0; i < n; ++i) {
      bench::keep_moving(rt.engine(), kTurning);
      rt.step(talvesh::Runtime::kFrame);
    }
  };
  run(60);
  const eng::sdl::TransformedCache& kept = rt.renderer().kept_pictures();
  const eng::sdl::TransformedCache::Stats before = kept.stats();
  timespec c0{}, c1{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
#ifdef CALLGRIND_START_INSTRUMENTATION
  CALLGRIND_START_INSTRUMENTATION;
#endif
  run(frames);
#ifdef CALLGRIND_STOP_INSTRUMENTATION
  CALLGRIND_STOP_INSTRUMENTATION;
#endif
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
  const double ms =
      (static_cast<double>(c1.tv_sec - c0.tv_sec) * 1e3 + static_cast<double>(c1.tv_nsec - c0.tv_nsec) / 1e6);
  const eng::sdl::TransformedCache::Stats after = kept.stats();
  const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
  std::printf(
      "counted: %zu balloons, %ld frames, %.3f ms of CPU a frame; kept pictures a frame: %.1f made (%.1f turned by "
      "the engine), %.1f copied, %.1f without room, %.1f MB kept\n",
      bench::children_named(rt.engine().scene().find("Groop_Sharik"), "Sharik").size(), frames, ms / n,
      static_cast<double>(after.made - before.made) / n, static_cast<double>(after.turned - before.turned) / n,
      static_cast<double>(after.copied - before.copied) / n, static_cast<double>(after.full - before.full) / n,
      static_cast<double>(kept.bytes()) / (1 << 20));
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
  // Each stage a program reported ("startup: stage NAME at MS ms", on the
  // monotonic clock), in milliseconds after its spawn, in the order first seen.
  std::vector<std::pair<std::string, std::vector<double>>> stages;
  long peak_kb = 0;
};

void add_stages(const bench::Running& p, Startup& s) {
  std::istringstream lines(p.output());
  const std::string key = "startup: stage ";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key, 0) != 0) continue;
    const auto at = line.find(" at ", key.size());
    if (at == std::string::npos) continue;
    const std::string name = line.substr(key.size(), at - key.size());
    const double ms = std::atof(line.c_str() + at + 4) - p.started_at_ms();
    auto it = std::find_if(s.stages.begin(), s.stages.end(), [&](const auto& st) { return st.first == name; });
    if (it == s.stages.end()) it = s.stages.insert(s.stages.end(), {name, {}});
    it->second.push_back(ms);
  }
}

void start_once(const std::vector<std::string>& args, Startup& s) {
  bench::Running p(args);
  double shown = 0, first = 0;
  if (!p.wait_line("startup: window shown", 60000, &shown).empty()) s.shown.push_back(shown);
  if (!p.wait_line("startup: first frame", 60000, &first).empty()) s.first.push_back(first);
  add_stages(p, s);
  s.peak_kb = std::max(s.peak_kb, p.stop(SIGTERM));
}

// The medians of each stage, the app's beside the bare program's where it has the same stage.
void print_stages(const Startup& app, const Startup& bare) {
  std::printf("  start-up stages, median ms after the spawn (app | bare program):");
  for (const auto& stage : app.stages) {
    const auto& name = stage.first;
    const auto& ms = stage.second;
    auto b = std::find_if(bare.stages.begin(), bare.stages.end(), [&](const auto& st) { return st.first == name; });
    if (b == bare.stages.end())
      std::printf(" %s %.1f |", name.c_str(), median(ms));
    else
      std::printf(" %s %.1f | %.1f", name.c_str(), median(ms), median(b->second));
    std::printf(";");
  }
  for (const auto& stage : bare.stages)
    if (std::none_of(app.stages.begin(), app.stages.end(), [&](const auto& st) { return st.first == stage.first; }))
      std::printf(" %s | %.1f;", stage.first.c_str(), median(stage.second));
  std::printf("\n");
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

// Frames of each counted run (CPU time a frame on the virtual clock).
constexpr int kCountedFrames = 300;
// Balloons of the scaling runs; the first is the game's own count.
constexpr std::size_t kCrowds[] = {20, 100, 500};

std::string find_program(const char* name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const fs::path p = fs::path(dir) / name;
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--scaling")
    return scaling(static_cast<std::size_t>(std::max(1L, std::atol(argv[2]))), argv[3], std::atol(argv[4]));
  if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--live")
    return live(argv[2], argv[3], argc == 5 ? std::atol(argv[4]) : -1);
  if (argc == 6 && std::string(argv[1]) == "--live")
    return live(
        argv[2], argv[3], std::atol(argv[4]),
        std::string(argv[5]) == "software" ? talvesh::RendererChoice::software : talvesh::RendererChoice::accelerated);
  bool games_only = false, startup_only = false;
  double seconds = 10.0;
  int starts = 9;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--games")
      games_only = true;
    else if (std::string(argv[i]) == "--startup")
      startup_only = true;
    else if (startup_only)
      starts = std::max(1, std::atoi(argv[i]));
    else
      seconds = std::max(1.0, std::atof(argv[i]));
  }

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
  for (int i = 0; i < (games_only ? 0 : starts); ++i) {
    start_once({bare}, bare_start);
    start_once({TALVESH_APP_PATH, "--data", TALVESH_DATA_DIR, "--config", config(), "--size", "1280x720", "--seed", "1",
                "--lang-system", "en", "--report-startup"},
               app_start);
  }
  if (startup_only) {
    x.stop(SIGTERM);
    fs::remove_all(work);
    std::printf(
        "window start-up (1280x720 on a virtual X display without a graphics processor (GL drawn by Mesa on the CPU), "
        "%d starts each, "
        "taking turns; load average %s before, %s after)\n",
        starts, load_before.c_str(), load_average().c_str());
    std::printf("  window shown:   app median %.1f ms, bare program %.1f ms\n", median(app_start.shown),
                median(bare_start.shown));
    std::printf("  first frame:    app median %.1f ms, bare program %.1f ms\n", median(app_start.first),
                median(bare_start.first));
    print_stages(app_start, bare_start);
    return 0;
  }
  const Load bare_load = measure({bare}, "startup: first frame", seconds);
  Load ring, cards;
  std::string switched;
  long switch_peak = 0;
  if (!games_only) {
    ring = measure({self.string(), "--live", "start", config()}, "live:", seconds);
    cards = measure({self.string(), "--live", "cards", config()}, "live:", seconds);
  }
  const Load balloons = measure({self.string(), "--live", "balloons", config()}, "live:", seconds);
  const Load flight = measure({self.string(), "--live", "flight", config()}, "live:", seconds);
  // The same work every run: a fixed number of frames on the virtual clock, CPU time a frame.
  const std::string frames = std::to_string(kCountedFrames);
  const bench::Child bare_counted = bench::run({bare, frames});
  const bench::Child balloons_counted = bench::run({self.string(), "--live", "balloons", config(), frames});
  const bench::Child flight_counted = bench::run({self.string(), "--live", "flight", config(), frames});
  // The same frames drawn through the display's GL instead, for comparison.
  const bench::Child balloons_gl = bench::run({self.string(), "--live", "balloons", config(), frames, "accelerated"});
  const bench::Child flight_gl = bench::run({self.string(), "--live", "flight", config(), frames, "accelerated"});
  // The balloon scene crowded, turning and drifting balloons at each count.
  std::vector<std::pair<std::size_t, bench::Child>> crowds;
  for (std::size_t n : kCrowds)
    crowds.emplace_back(n, bench::run({self.string(), "--scaling", std::to_string(n), config(), frames}));
  if (!games_only) {
    bench::Running sw({self.string(), "--live", "switch", config()});
    switched = sw.wait_line("switch:", 120000);
    switch_peak = sw.stop(SIGTERM);
  }
  x.stop(SIGTERM);
  fs::remove_all(work);

  auto after = [](const std::string& text, const std::string& key) {
    const auto p = text.find(key);
    return p == std::string::npos
               ? std::string("?")
               : text.substr(p + key.size(), text.find_first_of(" \n", p + key.size()) - p - key.size());
  };
  auto times_bare = [&](const Load& l) {
    return bare_load.cpu_percent > 0 ? l.cpu_percent / bare_load.cpu_percent : 0.0;
  };
  const double bare_mb = bare_load.peak_kb / 1024.0;
  std::printf(
      "window figures (1280x720 on a virtual X display without a graphics processor (GL drawn by Mesa on the CPU), "
      "%.0f s per CPU figure; "
      "load average %s before, %s after)\n",
      seconds, load_before.c_str(), load_average().c_str());
  if (!games_only) {
    std::printf("  window shown:   app median %.1f ms, bare program %.1f ms\n", median(app_start.shown),
                median(bare_start.shown));
    std::printf(
        "  first frame:    app median %.1f ms, bare program %.1f ms  (target: no later than the bare program)\n",
        median(app_start.first), median(bare_start.first));
    print_stages(app_start, bare_start);
  }
  std::printf("  CPU, bare program copying one full-window texture a frame: %.1f %% of a core\n",
              bare_load.cpu_percent);
  if (!games_only) {
    std::printf(
        "  CPU, start screen with its turning ring: %.1f %% of a core, %.2f times the bare program, %s frames "
        "presented a second  (target <= 2 %% of a core)\n",
        ring.cpu_percent, times_bare(ring), after(ring.output, "presented: ").c_str());
    std::printf("  CPU, learning cards at rest: %.2f %% of a core, %s frames presented a second  (target <= 0.5 %%)\n",
                cards.cpu_percent, after(cards.output, "presented: ").c_str());
  }
  std::printf(
      "  CPU, balloons at their busiest (20 balloons, a burst and fireworks, in %s %% of the frames): %.1f %% of a "
      "core, %.2f times the bare program, %s frames presented a second  (target <= 1.5 times)\n",
      after(balloons.output, "busiest: ").c_str(), balloons.cpu_percent, times_bare(balloons),
      after(balloons.output, "presented: ").c_str());
  std::printf(
      "  CPU, flight at its busiest (6 craft or more, a flip with its explosion and a burst, in %s %% of the "
      "frames): %.1f %% of a core, %.2f times the bare program, %s frames presented a second  (target <= 1.5 "
      "times)\n",
      after(flight.output, "busiest: ").c_str(), flight.cpu_percent, times_bare(flight),
      after(flight.output, "presented: ").c_str());
  const double per_bare = std::atof(after(bare_counted.out, "frames, ").c_str());
  auto counted_line = [&](const char* what, const bench::Child& c, const char* target) {
    const double ms = std::atof(after(c.out, "busiest, ").c_str());
    std::printf(
        "  CPU a frame, %s (%s of %d frames at the busiest): %.2f ms, %.2f times the bare program's %.2f ms  "
        "(target <= %s times)\n",
        what, after(c.out, "frames, ").c_str(), kCountedFrames, ms, per_bare > 0 ? ms / per_bare : 0.0, per_bare,
        target);
  };
  std::printf("  the app draws with the %s renderer (its own choice on this display)\n",
              after(balloons_counted.out, "frame, ").c_str());
  counted_line("balloons at their busiest", balloons_counted, "0.15");
  counted_line("flight at its busiest", flight_counted, "1.5");
  counted_line("balloons through the display's GL, for comparison", balloons_gl, "1.5");
  counted_line("flight through the display's GL, for comparison", flight_gl, "1.5");
  const double first_crowd = crowds.empty() ? 0 : std::atof(after(crowds.front().second.out, "frames, ").c_str());
  for (const auto& [n, c] : crowds) {
    const double ms = std::atof(after(c.out, "frames, ").c_str());
    const char* target = n == 100 ? "  (target <= 6 times)" : n == 500 ? "  (target <= 30 times)" : "";
    std::printf(
        "  scaling %zu sprites: %.2f ms a frame, %.2f times the 20-sprite frame, %.2f times the bare program's%s\n", n,
        ms, first_crowd > 0 ? ms / first_crowd : 0.0, per_bare > 0 ? ms / per_bare : 0.0, target);
  }
  if (!games_only) {
    const long app_peak = std::max({ring.peak_kb, cards.peak_kb, switch_peak, app_start.peak_kb});
    std::printf(
        "  scene switch to its first presented frame: first %s ms, median %s ms, worst %s ms  (target median "
        "<= 16.7 ms)\n",
        after(switched, "first ").c_str(), after(switched, "median ").c_str(), after(switched, "worst ").c_str());
    std::printf(
        "  peak memory: bare program %.1f MB; app %.1f MB on the start screen, %.1f MB through the cards, "
        "%.1f MB through the switches: at most %.1f MB above  (target <= 25 MB above)\n",
        bare_mb, ring.peak_kb / 1024.0, cards.peak_kb / 1024.0, switch_peak / 1024.0, app_peak / 1024.0 - bare_mb);
  }
  return 0;
}

#include "app/runtime.h"

#include <SDL.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/capture.h"
#include "app/data_dir.h"
#include "app/monkey.h"
#include "app/redraw.h"
#include "app/registry.h"
#include "platform/font_library.h"
#include "platform/image_library.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "platform/mixer.h"
#include "platform/overlay_files.h"
#include "platform/settings_store.h"
#include "shell/dlya_save.h"
#include "shell/yazik_tekstov.h"
#include "shell/zhurnal.h"

namespace talvesh {

namespace fs = std::filesystem;

Runtime::Runtime(Options o)
    : m_opt(std::move(o)), m_t0(std::chrono::steady_clock::now()), m_report(m_opt.report_startup) {
  m_report.stage("main");
#ifdef __GLIBC__
  // Large buffers (decoded pictures, textures, sounds) get mappings of their
  // own that go back to the system when freed, instead of a heap that keeps
  // growing from one scene's pictures to the next one's.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

Runtime::~Runtime() {
  m_renderer.reset();
  if (m_engine) m_last_now = m_engine->now();
  m_engine.reset();  // the scene's last counts reach the record
  zhurnal::otkrit(platform::RecordStore::in_memory([] { return zhurnal::kPervyiDen; }));
  m_window.reset();
  SDL_Quit();
}

namespace {

// Joins its thread however the scope is left.
struct JoinedThread {
  std::thread thread;
  ~JoinedThread() {
    if (thread.joinable()) thread.join();
  }
};

SDL_Surface* read_icon(const fs::path& file) {
  const platform::ImageLibrary* img = platform::image_library();
  return img ? img->Load(file.c_str()) : nullptr;
}

}  // namespace

int Runtime::init() {
  if (m_opt.headless) {
    // No window and no sound device; the offscreen video driver keeps SDL from looking for a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Muted, the clips still load and time the games as with sound; nothing is heard.
  if (m_opt.mute) setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifdef __EMSCRIPTEN__
  const bool overlap = false;  // no threads in the browser build
#else
  // A window of a known size: audio opens (the device found), the start
  // screen loads (files read, pictures and clips decoded, controllers started)
  // and its labels are rasterised while the window and its renderer are made,
  // which takes as long. Its controllers see only the screen's aspect, the same
  // in the window's pixels; a label laid out for other pixels is rasterised
  // again when it is drawn.
  const bool overlap = !m_opt.headless && !m_opt.fullscreen;
#endif
  // SDL's events start first, which loads the one library SDL loads as it
  // starts (the message bus). The libraries of sound, pictures and text then
  // load on a thread of their own while SDL connects to the display, which
  // loads none: only one library loads at a time, and so they are in before the
  // loader needs them and before the renderer loads the display's drawing
  // libraries, which would otherwise wait for them.
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "talvesh: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  m_report.stage("events");
  JoinedThread libraries;
  if (overlap)
    libraries.thread = std::thread([] {
      platform::mixer();
      platform::image_library();
      platform::font_library();
      SDL_TLSCleanup();  // SDL's error message of a library that did not load
    });
  if (!m_opt.headless && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "talvesh: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  m_report.stage("sdl");

  const fs::path data = find_data_dir(m_opt.data_dir);
  std::error_code ec;
  if (!fs::is_directory(data / "scenes", ec)) {
    std::fprintf(stderr, "talvesh: no scenes in %s (give the resource pack with --data DIR)\n", data.c_str());
    return 1;
  }

  eng::EngineServices services;
  const fs::path config = m_opt.config_dir.empty() ? platform::default_config_dir() : m_opt.config_dir;
  services.store = platform::SettingsStore::open(config);
  std::vector<fs::path> roots = m_opt.overlays;
  if (fs::is_directory(config / "overlay", ec)) roots.push_back(config / "overlay");
  roots.push_back(data);
  services.resources.set_roots(roots);
  for (const std::string& line : platform::unused_overlay_files(services.resources, roots.size() - 1))
    platform::log_line("overlay: " + line);
  services.resources.set_kept_budget(kKeptResourceBytes);
  services.resources.set_decode_when_drawn(true);
  m_seed = m_opt.seed_given ? m_opt.seed : static_cast<std::uint32_t>(std::random_device{}());
  services.random.seed(m_seed);
  if (m_opt.lang_system.empty())
    services.device.set_system_languages(platform::Device::languages_from_environment());
  else
    services.device.set_system_language(m_opt.lang_system);
  // The texts' language before the first scene: its texts are looked up as it loads.
  platform::messages().load(data / "texts");
  platform::messages().set_language(yazik_tekstov(services.store, services.device));
  services.device.set_launching(!m_opt.headless);

  dlya_save::nachalo_zapuska();
  m_engine = std::make_unique<eng::Engine>(app_registry(), data / "scenes", std::move(services));
  m_report.stage("engine");
  zhurnal::otkrit(platform::RecordStore::open(config, record_day()));

  if (!overlap) m_engine->audio().open();
  bool loaded = false;
  std::exception_ptr load_failure;
  std::thread loader;
  eng::sdl::PreparedTexts first_texts;
  const fs::path icon_file = data / "icon" / "talvesh_128.png";
  SDL_Surface* icon = nullptr;
  if (overlap) {
    m_engine->set_screen_size(m_opt.width ? m_opt.width : 1280, m_opt.width ? m_opt.height : 720);
    loader = std::thread([&] {
      try {
        m_engine->audio().open();  // before the scene's clips are decoded, as without the window
        m_report.stage("loader-audio");
        loaded = m_engine->load_scene_now("zastavka");
        m_report.stage("loader-scene");
        // The fonts are not used elsewhere until the loader is joined.
        m_fonts.load(data / "fonts");
        m_report.stage("loader-fonts");
        if (loaded) {
          eng::DrawList first;
          first.build(*m_engine);
          first_texts.add(first, m_fonts);
          // The pictures the first frame shows, decoded here rather than when it is drawn,
          // a few at once: the window waits for them.
          std::vector<platform::Sprite*> pictures;
          for (const eng::DrawItem& it : first.items()) pictures.push_back(it.sprite);
          platform::decode_all(std::move(pictures), std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
        }
        m_report.stage("loader-texts");
        icon = read_icon(icon_file);
      } catch (...) {
        load_failure = std::current_exception();
      }
      SDL_TLSCleanup();
    });
  }
  m_window = std::make_unique<Window>();
  std::string error;
  const bool opened = m_window->open(
      m_opt.headless, m_opt.width, m_opt.height, m_opt.fullscreen, error,
      [this] {
        if (!m_opt.report_startup) return;
        m_report.stage("window");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_t0).count();
        std::printf("startup: window shown after %.1f ms\n", ms);
        std::fflush(stdout);
      },
      m_opt.renderer);
  m_report.stage("renderer");
  if (m_opt.report_startup && m_window->shown()) {
    std::printf("startup: drawing with the %s renderer\n", m_window->software() ? "software" : "accelerated");
    std::fflush(stdout);
  }
  if (loader.joinable()) loader.join();
  m_report.stage("joined");
  if (!overlap && m_window->shown()) icon = read_icon(icon_file);
  m_window->set_icon(icon);
  if (icon) SDL_FreeSurface(icon);
  if (load_failure) std::rethrow_exception(load_failure);
  if (!opened) {
    std::fprintf(stderr, "talvesh: %s\n", error.c_str());
    return 1;
  }
  int w = 0, h = 0;
  m_window->output_size(w, h);
  if (!overlap) m_fonts.load(data / "fonts");
  m_renderer = std::make_unique<eng::sdl::Renderer>(m_window->renderer(), m_fonts);
  m_renderer->adopt(std::move(first_texts));
  // The layout measures labels as they are drawn (the room moving things keep clear of).
  m_engine->set_text_measure([this](const std::string& text, const eng::DrawItem& it) {
    const SDL_Point size = m_fonts.measure(text, eng::sdl::text_style(it));
    return eng::Vec2{static_cast<float>(size.x), static_cast<float>(size.y)};
  });
  m_engine->device().set_pixels_per_inch(m_window->pixels_per_inch());
  m_engine->set_screen_size(w, h);

  if (!overlap) loaded = m_engine->load_scene_now("zastavka");
  if (!loaded) {
    std::fprintf(stderr, "talvesh: the start screen cannot be loaded:\n");
    for (const auto& e : m_engine->load_errors()) std::fprintf(stderr, "  %s\n", e.c_str());
    return 1;
  }
  m_report.stage("ready");
  return 0;
}

platform::RecordStore::Today Runtime::record_day() {
  if (!m_opt.headless) return platform::local_today;
  // The headless clock's day: its first day, and a day more every 24 hours of the virtual clock.
  const platform::Day first = m_opt.date.value_or(zhurnal::kPervyiDen);
  return [this, first] {
    const eng::Ticks now = m_engine ? m_engine->now() : m_last_now;
    return first + static_cast<platform::Day>(now / (eng::Ticks{platform::PlayRecord::kSecondsPerDay} * 1000000));
  };
}

void Runtime::draw() { present(m_engine->build_draw_list()); }

void Runtime::present(const eng::DrawList& list) {
  m_renderer->draw(list);
  if (!m_first_presented) m_report.stage("drawn");
  m_window->present(&m_renderer->damage());
  m_engine->mark_presented();
  ++m_presented;
  if (const eng::Scene* shown = m_engine->has_scene() ? &m_engine->scene() : nullptr; shown != m_trimmed_for) {
    // A scene's first frame: what loading it and letting the last one go freed
    // (scene files, decoded pixels now in textures, the old objects) is handed
    // back to the system, rather than kept resident in the allocator's heaps.
    m_trimmed_for = shown;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
  }
  if (!m_first_presented) {
    m_first_presented = true;
    m_report.stage("presented");
    if (m_opt.report_startup) {
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_t0).count();
      std::printf("startup: first frame after %.1f ms\n", ms);
      std::fflush(stdout);
    }
  }
}

bool Runtime::frame() {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  int slept_ms = 0;  // the browser calls each frame itself: this loop never sleeps there
#ifndef __EMSCRIPTEN__
  // Nothing has shown a change for a few frames and nothing moves: sleep until
  // input arrives or a routine or a sound's end is due. Controllers that look
  // at the clock each frame are seen again at least every kMaxSleepMs.
  if (m_still_frames >= kStillFrames) {
    const Activity a = activity(*m_engine);
    if (!a.moving) {
      const eng::Ticks until = a.next_due - std::min(a.next_due, m_engine->now());
      slept_ms = static_cast<int>(std::min<eng::Ticks>(until / 1000, kMaxSleepMs));
      if (slept_ms > 0) m_window->wait(slept_ms);
    }
  }
  // Where the display gives no vertical sync, keep to about 60 frames a second rather than spin.
  if (m_last_counter != 0) {
    const double since = static_cast<double>(SDL_GetPerformanceCounter() - m_last_counter) / freq;
    if (since < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - since) * 1000));
  }
#endif
  const Uint64 now = SDL_GetPerformanceCounter();
  if (m_last_counter == 0) m_last_counter = now;
  // A stall gives the games a tenth of a second at most; a sleep chosen while nothing moved
  // is given whole, so that what waits on the clock comes due on time.
  const double dt = std::min(0.1 + slept_ms / 1000.0, static_cast<double>(now - m_last_counter) / freq);
  m_last_counter = now;

  const Window::Pumped got = m_window->pump(*m_engine);
  if (got.quit) m_quit = true;
  m_engine->frame(eng::seconds_to_ticks(dt));
  if (m_engine->device().quit_requested()) m_quit = true;
  // A frame that shows what the last presented one showed is neither drawn nor presented.
  const bool changed = picture_changed(*m_engine);
  // Uncovered or resized, the window shows none of its last frame until it is drawn whole.
  if (got.exposed) m_renderer->redraw_whole();
  if (changed || got.exposed || !m_first_presented) {
    present(m_engine->draw_list());
    m_still_frames = 0;
  } else {
    ++m_still_frames;
  }
  if (got.input) m_still_frames = 0;
  return !m_quit;
}

void Runtime::step(eng::Ticks dt) {
  if (m_window->pump(*m_engine).quit) m_quit = true;
  m_engine->frame(dt);
  if (m_engine->device().quit_requested()) m_quit = true;
  // Headless runs draw only when a picture is asked for (and once for the start-up figure).
  if (m_window->shown() || (m_opt.report_startup && !m_first_presented)) draw();
}

bool Runtime::screenshot(const fs::path& file) {
  const bool ok = write_screenshot(*m_engine, *m_renderer, m_window->renderer(), file);
  m_window->present();
  return ok;
}

bool Runtime::dump(const fs::path& file) { return write_dump(*m_engine, file); }

int Runtime::run_script_file() {
  std::ifstream in(m_opt.script, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "script: cannot read %s\n", m_opt.script.c_str());
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  auto parsed = parse_script(ss.str());
  if (auto* err = std::get_if<ScriptError>(&parsed)) {
    std::fprintf(stderr, "script:%d: %s\n", err->line, err->message.c_str());
    return 2;
  }
  return run_script(*this, std::get<std::vector<ScriptCommand>>(parsed));
}

int Runtime::run() {
  int code = 0;
  if (!m_opt.script.empty()) {
    code = run_script_file();
  } else if (m_opt.monkey >= 0) {
    for (const std::string& name : m_opt.monkey_scenes)
      if (!std::filesystem::is_regular_file(m_engine->scenes_dir() / (name + ".json"))) {
        std::fprintf(stderr, "--monkey-scenes: there is no scene \"%s\"\n", name.c_str());
        return 2;
      }
    Monkey monkey(
        *m_engine, m_seed, [this] { step(kFrame); }, m_opt.monkey_scenes);
    if (!print_monkey_report(monkey.run(m_opt.monkey), m_seed)) code = 3;
  } else if (m_opt.headless || m_opt.frames >= 0) {
    const long n = m_opt.frames >= 0 ? m_opt.frames : 1;
    for (long i = 0; i < n && !m_quit; ++i) step(kFrame);
  } else {
#ifdef __EMSCRIPTEN__
    emscripten_set_main_loop_arg(
        [](void* rt) {
          if (!static_cast<Runtime*>(rt)->frame()) emscripten_cancel_main_loop();
        },
        this, 0, 1);
#else
    while (frame()) {
    }
#endif
  }
  if (!m_opt.screenshot.empty() && !screenshot(m_opt.screenshot) && code == 0) code = 1;
  if (!m_opt.dump.empty() && !dump(m_opt.dump) && code == 0) code = 1;
  return code;
}

}  // namespace talvesh

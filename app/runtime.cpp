#include "app/runtime.h"

#include <SDL_image.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/dump.h"
#include "app/monkey.h"
#include "app/registry.h"
#include "engine/ui.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "shell/dlya_save.h"

#ifndef TALVESH_BUILD_DATA_DIR
#define TALVESH_BUILD_DATA_DIR ""
#endif

namespace talvesh {

namespace fs = std::filesystem;

Runtime::Runtime(Options o) : m_opt(std::move(o)), m_t0(std::chrono::steady_clock::now()) {}

Runtime::~Runtime() {
  m_renderer.reset();
  m_engine.reset();
  if (m_sdl) SDL_DestroyRenderer(m_sdl);
  if (m_canvas) SDL_FreeSurface(m_canvas);
  if (m_window) SDL_DestroyWindow(m_window);
  SDL_Quit();
}

fs::path Runtime::find_data_dir() const {
  if (!m_opt.data_dir.empty()) return m_opt.data_dir;
  std::error_code ec;
  // Installed layout: <prefix>/bin/talvesh and <prefix>/share/talvesh.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path installed = exe.parent_path().parent_path() / "share" / "talvesh";
    if (fs::is_directory(installed / "scenes", ec)) return installed;
  }
  return TALVESH_BUILD_DATA_DIR;
}

int Runtime::init() {
  if (m_opt.headless) {
    // No window and no sound device; the offscreen video driver keeps SDL from looking for a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  if (SDL_Init(SDL_INIT_EVENTS | (m_opt.headless ? 0 : SDL_INIT_VIDEO)) != 0) {
    std::fprintf(stderr, "talvesh: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);

  const fs::path data = find_data_dir();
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
  m_seed = m_opt.seed_given ? m_opt.seed : static_cast<std::uint32_t>(std::random_device{}());
  services.random.seed(m_seed);
  services.device.set_system_language(m_opt.lang_system.empty() ? platform::Device::language_from_environment()
                                                                : m_opt.lang_system);
  services.device.set_launching(!m_opt.headless);

  dlya_save::nachalo_zapuska();
  m_engine = std::make_unique<eng::Engine>(app_registry(), data / "scenes", std::move(services));
  m_engine->audio().open();

  int w = m_opt.width, h = m_opt.height;
  if (m_opt.headless) {
    if (w == 0) w = 1920, h = 1080;
    m_canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    m_sdl = m_canvas ? SDL_CreateSoftwareRenderer(m_canvas) : nullptr;
  } else {
    if (w == 0) w = 1280, h = 720;
    Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (m_opt.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    m_window = SDL_CreateWindow("Talvesh", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!m_window) {
      std::fprintf(stderr, "talvesh: cannot open a window: %s\n", SDL_GetError());
      return 1;
    }
    if (SDL_Surface* icon = IMG_Load((data / "icon" / "talvesh_128.png").c_str())) {
      SDL_SetWindowIcon(m_window, icon);
      SDL_FreeSurface(icon);
    }
    m_sdl = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_sdl) m_sdl = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (m_sdl) SDL_GetRendererOutputSize(m_sdl, &w, &h);
  }
  if (!m_sdl) {
    std::fprintf(stderr, "talvesh: cannot draw: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  m_fonts.load(data / "fonts");
  m_renderer = std::make_unique<eng::sdl::Renderer>(m_sdl, m_fonts);
  m_engine->set_screen_size(w, h);

  if (!m_engine->load_scene_now("zastavka")) {
    std::fprintf(stderr, "talvesh: the start screen cannot be loaded:\n");
    for (const auto& e : m_engine->load_errors()) std::fprintf(stderr, "  %s\n", e.c_str());
    return 1;
  }
  return 0;
}

void Runtime::pump_events() {
  if (!m_window) return;
  SDL_Event ev;
  auto finger_id = [&](SDL_FingerID f) {
    auto it = m_fingers.find(f);
    if (it != m_fingers.end()) return it->second;
    int id = 1;
    for (bool taken = true; taken; ++id) {
      taken = false;
      for (auto& [k, v] : m_fingers) taken = taken || v == id;
      if (!taken) break;
    }
    m_fingers[f] = id;
    return id;
  };
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        m_quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int w = 0, h = 0;
          SDL_GetRendererOutputSize(m_sdl, &w, &h);
          m_engine->set_screen_size(w, h);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: {
        if ((ev.type == SDL_MOUSEMOTION ? ev.motion.which : ev.button.which) == SDL_TOUCH_MOUSEID)
          break;  // the finger events carry it
        if (ev.type == SDL_MOUSEMOTION && !(ev.motion.state & SDL_BUTTON_LMASK)) break;
        if (ev.type != SDL_MOUSEMOTION && ev.button.button != SDL_BUTTON_LEFT) break;
        int ww = 1, wh = 1, rw = 1, rh = 1;
        SDL_GetWindowSize(m_window, &ww, &wh);
        SDL_GetRendererOutputSize(m_sdl, &rw, &rh);
        const float sx = static_cast<float>(rw) / ww, sy = static_cast<float>(rh) / wh;
        const int x = ev.type == SDL_MOUSEMOTION ? ev.motion.x : ev.button.x;
        const int y = ev.type == SDL_MOUSEMOTION ? ev.motion.y : ev.button.y;
        auto type = ev.type == SDL_MOUSEBUTTONDOWN ? eng::PointerEvent::Down
                    : ev.type == SDL_MOUSEBUTTONUP ? eng::PointerEvent::Up
                                                   : eng::PointerEvent::Move;
        m_engine->pointer({type, 0, {x * sx, y * sy}});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        const int id = finger_id(ev.tfinger.fingerId);
        const eng::Vec2 p{ev.tfinger.x * m_engine->screen_w(), ev.tfinger.y * m_engine->screen_h()};
        auto type = ev.type == SDL_FINGERDOWN ? eng::PointerEvent::Down
                    : ev.type == SDL_FINGERUP ? eng::PointerEvent::Up
                                              : eng::PointerEvent::Move;
        m_engine->pointer({type, id, p});
        if (ev.type == SDL_FINGERUP) m_fingers.erase(ev.tfinger.fingerId);
        break;
      }
      default:
        break;
    }
  }
}

void Runtime::draw() {
  m_renderer->draw(*m_engine);
  if (m_window) SDL_RenderPresent(m_sdl);
  if (!m_first_presented) {
    m_first_presented = true;
    if (m_opt.report_startup) {
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_t0).count();
      std::printf("startup: first frame after %.1f ms\n", ms);
      std::fflush(stdout);
    }
  }
}

void Runtime::frame_real_time() {
  const Uint64 now = SDL_GetPerformanceCounter();
  if (m_last_counter == 0) m_last_counter = now;
  const double dt =
      std::min(0.1, static_cast<double>(now - m_last_counter) / static_cast<double>(SDL_GetPerformanceFrequency()));
  m_last_counter = now;
  frame(eng::seconds_to_ticks(dt));
  // Where the display gives no vertical sync, keep to about 60 frames a second rather than spin.
  const double spent =
      static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(SDL_GetPerformanceFrequency());
  if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
}

void Runtime::frame(eng::Ticks dt) {
  pump_events();
  m_engine->frame(dt);
  if (m_engine->device().quit_requested()) m_quit = true;
  // Headless runs draw only when a picture is asked for (and once for the start-up figure).
  if (m_window || (m_opt.report_startup && !m_first_presented)) draw();
}

bool Runtime::screenshot(const fs::path& file) {
  m_renderer->draw(*m_engine);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m_sdl, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  bool ok = shot && SDL_RenderReadPixels(m_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
  if (m_window) SDL_RenderPresent(m_sdl);
  ok = ok && IMG_SavePNG(shot, file.c_str()) == 0;
  if (!ok) platform::log_line("screenshot: cannot write " + file.string() + ": " + SDL_GetError());
  if (shot) SDL_FreeSurface(shot);
  return ok;
}

bool Runtime::write_dump(const fs::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out << make_dump(*m_engine).dump(1) << '\n';
  if (!out) {
    platform::log_line("dump: cannot write " + file.string());
    return false;
  }
  return true;
}

void Runtime::frames(long n) {
  // Scripted runs keep the virtual clock, also in a window (which shows every frame).
  for (long i = 0; i < n && !m_quit; ++i) frame(kFrame);
}

void Runtime::frames_for(double seconds) {
  const eng::Ticks end = m_engine->now() + eng::seconds_to_ticks(seconds);
  while (m_engine->now() < end && !m_quit) frame(kFrame);
}

bool Runtime::object_centre(const std::string& name, eng::Vec2& px) {
  eng::Object* o = m_engine->scene().find(name);
  if (!o || !o->active_in_hierarchy()) return false;
  const eng::Vec3 w = o->world_position();
  px = m_engine->world_to_screen({w.x + o->anim_offset.x, w.y + o->anim_offset.y});
  return true;
}

int Runtime::script_fail(const ScriptCommand& c, const std::string& msg) {
  std::fprintf(stderr, "script:%d: %s\n", c.line, msg.c_str());
  return 2;
}

int Runtime::run_script(const std::vector<ScriptCommand>& cmds) {
  using K = ScriptCommand;
  eng::Vec2 last{};
  for (const ScriptCommand& c : cmds) {
    if (m_quit) break;
    eng::Vec2 p{c.x, c.y};
    switch (c.kind) {
      case K::Wait:
        frames_for(c.seconds);
        break;
      case K::Frames:
        frames(c.count);
        break;
      case K::Tap:
      case K::TapAt:
        if (c.kind == K::Tap && !object_centre(c.name, p)) return script_fail(c, "no active object " + c.name);
        m_engine->pointer({eng::PointerEvent::Down, 0, p});
        frames(1);
        m_engine->pointer({eng::PointerEvent::Up, 0, p});
        frames(1);
        last = p;
        break;
      case K::Down:
        m_engine->pointer({eng::PointerEvent::Down, 0, p});
        frames(1);
        last = p;
        break;
      case K::Move:
        m_engine->pointer({eng::PointerEvent::Move, 0, p});
        frames(1);
        last = p;
        break;
      case K::Up:
        m_engine->pointer({eng::PointerEvent::Up, 0, last});
        frames(1);
        break;
      case K::Hold:
        if (!object_centre(c.name, p)) return script_fail(c, "no active object " + c.name);
        m_engine->pointer({eng::PointerEvent::Down, 0, p});
        frames_for(c.seconds);
        m_engine->pointer({eng::PointerEvent::Up, 0, p});
        frames(1);
        last = p;
        break;
      case K::Drag: {
        eng::Vec2 from;
        if (!object_centre(c.name, from)) return script_fail(c, "no active object " + c.name);
        m_engine->pointer({eng::PointerEvent::Down, 0, from});
        frames(1);
        const long steps = std::max<long>(1, static_cast<long>(c.seconds * 60 + 0.5));
        for (long i = 1; i <= steps && !m_quit; ++i) {
          const float u = static_cast<float>(i) / steps;
          m_engine->pointer({eng::PointerEvent::Move, 0, from + (p - from) * u});
          frames(1);
        }
        m_engine->pointer({eng::PointerEvent::Up, 0, p});
        frames(1);
        last = p;
        break;
      }
      case K::Screenshot:
        if (!screenshot(c.name)) return script_fail(c, "cannot write " + c.name);
        break;
      case K::Dump:
        if (!write_dump(c.name)) return script_fail(c, "cannot write " + c.name);
        break;
      case K::Quit:
        m_quit = true;
        break;
      case K::Call: {
        const std::string kind = c.name.substr(0, c.name.find('.'));
        const std::string op = c.name.substr(c.name.find('.') + 1);
        eng::Controller* target = nullptr;
        for (eng::Controller* ctl : m_engine->scene().controllers())
          if (ctl->kind() == kind) {
            target = ctl;
            break;
          }
        if (!target) return script_fail(c, "no controller " + kind + " in scene " + m_engine->scene_name());
        const eng::Op* o = target->find_op(op);
        if (!o) return script_fail(c, "controller " + kind + " has no operation " + op);
        eng::Binding b{c.name, target, o};
        b.invoke();
        break;
      }
      case K::SetToggle:
      case K::SetDropdown: {
        eng::Object* o = m_engine->scene().find(c.name);
        if (!o) return script_fail(c, "no active object " + c.name);
        if (c.kind == K::SetToggle) {
          auto* t = o->get<eng::Toggle>();
          if (!t) return script_fail(c, c.name + " is not a toggle");
          t->set_on(c.on);
        } else {
          auto* d = o->get<eng::Dropdown>();
          if (!d) return script_fail(c, c.name + " is not a drop-down");
          d->set_value(static_cast<int>(c.count));
        }
        break;
      }
    }
  }
  return 0;
}

int Runtime::run() {
  int code = 0;
  if (!m_opt.script.empty()) {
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
    code = run_script(std::get<std::vector<ScriptCommand>>(parsed));
  } else if (m_opt.monkey >= 0) {
    Monkey monkey(*m_engine, m_seed, [this] { frame(kFrame); });
    if (!print_monkey_report(monkey.run(m_opt.monkey), m_seed)) code = 3;
  } else if (m_opt.headless || m_opt.frames >= 0) {
    frames(m_opt.frames >= 0 ? m_opt.frames : 1);
  } else {
#ifdef __EMSCRIPTEN__
    emscripten_set_main_loop_arg([](void* rt) { static_cast<Runtime*>(rt)->frame_real_time(); }, this, 0, 1);
#else
    while (!m_quit) frame_real_time();
#endif
  }
  if (!m_opt.screenshot.empty() && !screenshot(m_opt.screenshot) && code == 0) code = 1;
  if (!m_opt.dump.empty() && !write_dump(m_opt.dump) && code == 0) code = 1;
  return code;
}

}  // namespace talvesh

#include "app/window.h"

#include "app/display_probe.h"
#include "app/keys.h"

namespace talvesh {

// The renderer draws into the canvas or the window, so it goes before them.
Window::~Window() {
  if (m_sdl) SDL_DestroyRenderer(m_sdl);
  if (m_canvas) SDL_FreeSurface(m_canvas);
  if (m_window) SDL_DestroyWindow(m_window);
}

namespace {

// True means SDL's software renderer. Only the automatic choice looks further: a driver named in
// the hint wins over the display probe.
bool draw_in_software(RendererChoice choice, SDL_Window* window) {
  switch (choice) {
    case RendererChoice::accelerated:
      return false;
    case RendererChoice::software:
      return true;
    case RendererChoice::automatic:
      break;
  }
  // A renderer asked for by name (SDL_RENDER_DRIVER) is SDL's to pick.
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
  return gl_drawn_by_cpu(probe_display(window));
}

}  // namespace

bool Window::open(bool headless, int w, int h, bool fullscreen, std::string& error, const std::function<void()>& shown,
                  RendererChoice choice) {
  if (headless) {
    // A zero width replaces the height as well: 0 by 600 becomes 1920 by 1080.
    if (w == 0) w = 1920, h = 1080;
    m_canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    m_sdl = m_canvas ? SDL_CreateSoftwareRenderer(m_canvas) : nullptr;
    m_software = true;
  } else {
    if (w == 0) w = 1280, h = 720;
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    m_window = SDL_CreateWindow("Talvesh", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!m_window) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    if (fullscreen) await_display_size();
    if (shown) shown();
    if (draw_in_software(choice, m_window)) {
      // Straight into the window's own pixels, not through a GL texture.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else {
      m_sdl = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!m_sdl) m_sdl = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info{};
    // Asks the renderer that was really made, since the fallback may have replaced the one wanted.
    m_software = m_sdl && SDL_GetRendererInfo(m_sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  if (!m_sdl) {
    error = std::string("cannot draw: ") + SDL_GetError();
    return false;
  }
  // SDL reads this hint when a texture is created, so it has to be set before the first one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  return true;
}

void Window::set_icon(SDL_Surface* picture) {
  if (m_window && picture) SDL_SetWindowIcon(m_window, picture);
}

void Window::output_size(int& w, int& h) const {
  w = h = 0;
  if (m_sdl) SDL_GetRendererOutputSize(m_sdl, &w, &h);
}

float Window::pixels_per_inch() const {
  if (!m_window) return 0;
  float dpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m_window), &dpi, nullptr, nullptr) != 0) return 0;
  // SDL's figure is for the window's points; drawing pixels may be denser.
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(m_window, &ww, &wh);
  output_size(dw, dh);
  if (ww > 0 && dw > 0) dpi *= static_cast<float>(dw) / static_cast<float>(ww);
  // A figure outside what displays have is a display that does not know its size.
  return dpi >= 50 && dpi <= 1000 ? dpi : 0;
}

// Ids start at 1 because the mouse is pointer 0. The smallest free id is taken: with 1 and 2 down,
// lifting 1 lets the next finger have 1 again.
int Window::finger_id(SDL_FingerID f) {
  auto it = m_fingers.find(f);
  if (it != m_fingers.end()) return it->second;
  int id = 1;
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (auto& [k, v] : m_fingers) taken = taken || v == id;
    // Leaves before the loop's ++id, which would skip the free id just found.
    if (!taken) break;
  }
  m_fingers[f] = id;
  return id;
}

Window::Pumped Window::pump(eng::Engine& e) {
  Pumped got;
  if (!m_window) return got;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        got.quit = true;
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int w = 0, h = 0;
            output_size(w, h);
            // A new size is a new layout: the scene shown is laid out again for it.
            e.device().set_pixels_per_inch(pixels_per_inch());
            e.set_screen_size(w, h);
            got.exposed = true;
            break;
          }
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            got.exposed = true;
            break;
          default:
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        got.exposed = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: {
        if ((ev.type == SDL_MOUSEMOTION ? ev.motion.which : ev.button.which) == SDL_TOUCH_MOUSEID)
          break;  // the finger events carry it
        if (ev.type == SDL_MOUSEMOTION && !(ev.motion.state & SDL_BUTTON_LMASK)) break;
        if (ev.type != SDL_MOUSEMOTION && ev.button.button != SDL_BUTTON_LEFT) break;
        // Window points to drawing pixels; a letterboxed picture's events come from SDL in its pixels.
        int ww = 1, wh = 1, rw = 1, rh = 1, lw = 0, lh = 0;
        SDL_GetWindowSize(m_window, &ww, &wh);
        SDL_GetRendererOutputSize(m_sdl, &rw, &rh);
        SDL_RenderGetLogicalSize(m_sdl, &lw, &lh);
        const float sx = lw ? 1.0f : static_cast<float>(rw) / ww, sy = lw ? 1.0f : static_cast<float>(rh) / wh;
        const int x = ev.type == SDL_MOUSEMOTION ? ev.motion.x : ev.button.x;
        const int y = ev.type == SDL_MOUSEMOTION ? ev.motion.y : ev.button.y;
        auto type = ev.type == SDL_MOUSEBUTTONDOWN ? eng::PointerEvent::Down
                    : ev.type == SDL_MOUSEBUTTONUP ? eng::PointerEvent::Up
                                                   : eng::PointerEvent::Move;
        e.pointer({type, 0, {x * sx, y * sy}});
        got.input = true;
        break;
      }
      case SDL_KEYDOWN:
        if (ev.key.repeat) break;
        switch (key_action(ev.key.keysym.sym)) {
          case KeyAction::toggle_fullscreen:
            toggle_fullscreen();
            break;
          case KeyAction::close_panel:
            if (close_open_panel(e)) got.input = true;
            break;
          case KeyAction::none:
            break;
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        const int id = finger_id(ev.tfinger.fingerId);
        const eng::Vec2 p{ev.tfinger.x * e.screen_w(), ev.tfinger.y * e.screen_h()};
        auto type = ev.type == SDL_FINGERDOWN ? eng::PointerEvent::Down
                    : ev.type == SDL_FINGERUP ? eng::PointerEvent::Up
                                              : eng::PointerEvent::Move;
        e.pointer({type, id, p});
        if (ev.type == SDL_FINGERUP) m_fingers.erase(ev.tfinger.fingerId);
        got.input = true;
        break;
      }
      default:
        break;
    }
  }
  return got;
}

void Window::await_display_size() {
  // A full-screen window takes the display's size a moment after it is made
  // (the window system's answer). The first scene is laid out for the size it
  // is shown at, not letterboxed from the size asked for; half a second at most.
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(m_window), &display) != 0) return;
  for (int i = 0; i < 50; ++i) {
    // Pumping lets the window system's answer arrive while leaving the events queued for pump.
    SDL_PumpEvents();
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    if (w == display.w && h == display.h) return;
    SDL_Delay(10);
  }
}

void Window::toggle_fullscreen() {
  if (m_window) SDL_SetWindowFullscreen(m_window, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The desktop full-screen flag contains this bit, so both full-screen modes count.
bool Window::fullscreen() const { return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0; }

bool Window::wait(int timeout_ms) const {
  if (!m_window) return false;
  // With a null event SDL leaves what arrived in the queue for pump to handle. False means nothing
  // came in time.
  return SDL_WaitEventTimeout(nullptr, timeout_ms) == 1;
}

void Window::present(const eng::sdl::Damage* changed) const {
  if (!m_window) return;
  if (!changed || changed->whole) {
    SDL_RenderPresent(m_sdl);
    return;
  }
  // The software renderer's present shows the window's whole surface; only the changed rectangles need to go.
  SDL_RenderFlush(m_sdl);
  if (!changed->rects.empty())
    SDL_UpdateWindowSurfaceRects(m_window, changed->rects.data(), static_cast<int>(changed->rects.size()));
}

}  // namespace talvesh

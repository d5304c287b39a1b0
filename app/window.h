#pragma once
// The app's window and its input: an SDL window and renderer (or, headless, a
// software renderer on an offscreen canvas), and the translation of mouse and
// finger events into the engine's pointer events in drawing pixels. A resized
// window gives the engine its new size, which lays the scene out again. Keys:
// see app/keys.h.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/options.h"
#include "engine/engine.h"
#include "engine/sdl/damage.h"

namespace talvesh {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens a window of w x h (0 = 1280x720), or with headless an offscreen
  /// canvas of w x h (0 = 1920x1080). `shown` is called once the window is up
  /// and before its renderer is made, which `choice` picks. False with a message in `error`.
  bool open(bool headless, int w, int h, bool fullscreen, std::string& error, const std::function<void()>& shown = {},
            RendererChoice choice = RendererChoice::automatic);
  /// The window draws with SDL's software renderer (always so headless).
  bool software() const { return m_software; }
  /// Gives the window its icon (nothing headless or without a picture); the picture stays the caller's.
  void set_icon(SDL_Surface* picture);

  SDL_Renderer* renderer() const { return m_sdl; }
  SDL_Window* sdl_window() const { return m_window; }
  /// A real window (not the headless canvas).
  bool shown() const { return m_window != nullptr; }
  /// The drawing size in pixels (larger than the window's size on high-density screens).
  void output_size(int& w, int& h) const;
  /// The display's density in drawing pixels per inch as SDL reports it, 0 headless
  /// or where the display gives none that is plausible.
  float pixels_per_inch() const;

  /// What the events handed on by one pump brought.
  struct Pumped {
    bool input = false;    // a pointer event went to the engine
    bool exposed = false;  // the window's picture must be drawn again (shown, uncovered, resized)
    bool quit = false;     // the user closed the window
  };
  /// Hands every pending event on to the engine. Nothing happens headless.
  Pumped pump(eng::Engine& e);
  /// Switches between the window and full screen (F11).
  void toggle_fullscreen();
  bool fullscreen() const;
  /// Sleeps until an event arrives or timeout_ms passes (a window only). True when an event is waiting.
  bool wait(int timeout_ms) const;
  /// Shows what was drawn: all of it, or with `changed` only its rectangles
  /// (a window drawn in its own pixels keeps the rest as it was).
  void present(const eng::sdl::Damage* changed = nullptr) const;

 private:
  int finger_id(SDL_FingerID f);
  void await_display_size();

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_sdl = nullptr;
  SDL_Surface* m_canvas = nullptr;  // headless drawing target
  bool m_software = false;
  std::map<SDL_FingerID, int> m_fingers;
};

}  // namespace talvesh

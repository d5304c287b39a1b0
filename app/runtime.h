#pragma once
// One run of the app: services, window (or headless canvas), the frame loop,
// and the automation around it (script, dump, screenshot).
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/script.h"
#include "engine/engine.h"
#include "engine/sdl/renderer.h"
#include "platform/text_raster.h"

namespace talvesh {

class Runtime {
 public:
  explicit Runtime(Options o);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// Sets everything up and loads the start screen. Returns 0, or the exit code on failure.
  int init();
  /// Runs to the end (script, frame count, or the user closing the window). Returns the exit code.
  int run();

  /// One frame: input, engine step, drawing (when there is a window). dt in microseconds.
  void frame(eng::Ticks dt);
  /// One interactive frame on real time (clamped so a stall never makes the games jump).
  /// The whole interactive loop is this call, once per frame, so a browser can drive it.
  void frame_real_time();
  /// Draws the current state and writes it as PNG. False (and a log line) on failure.
  bool screenshot(const std::filesystem::path& file);
  bool write_dump(const std::filesystem::path& file);

  eng::Engine& engine() { return *m_engine; }
  static constexpr eng::Ticks kFrame = 16667;  // 1/60 s, the headless frame

 private:
  std::filesystem::path find_data_dir() const;
  void pump_events();
  void draw();
  int run_script(const std::vector<ScriptCommand>& cmds);
  int script_fail(const ScriptCommand& c, const std::string& msg);
  void frames(long n);
  void frames_for(double seconds);
  bool object_centre(const std::string& name, eng::Vec2& px);

  Options m_opt;
  std::chrono::steady_clock::time_point m_t0;
  std::unique_ptr<eng::Engine> m_engine;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_sdl = nullptr;
  SDL_Surface* m_canvas = nullptr;  // headless drawing target
  platform::FontSet m_fonts;
  std::unique_ptr<eng::sdl::Renderer> m_renderer;
  bool m_quit = false;
  std::uint32_t m_seed = 0;
  bool m_first_presented = false;
  std::uint64_t m_last_counter = 0;
  std::map<SDL_FingerID, int> m_fingers;
};

}  // namespace talvesh

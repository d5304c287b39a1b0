#pragma once
// One run of the app: services, window (or headless canvas) and the frame
// loop, with the automation around it (script, monkey, dump, screenshot).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/options.h"
#include "app/script_runner.h"
#include "app/startup_report.h"
#include "app/window.h"
#include "engine/engine.h"
#include "engine/sdl/renderer.h"
#include "platform/record_store.h"
#include "platform/text_raster.h"

namespace talvesh {

class Runtime : private ScriptHost {
 public:
  explicit Runtime(Options o);
  ~Runtime() override;
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// Sets everything up and loads the start screen. Returns 0, or the exit code on failure.
  int init();
  /// Runs to the end (script, frame count, or the user closing the window). Returns the exit code.
  int run();

  /// One interactive frame on real time (clamped so a stall never makes the games jump).
  /// The whole interactive loop is this call, once per frame, so a browser can
  /// drive it from its frame callback. False once the run is over.
  bool frame();
  /// One frame of dt microseconds on the virtual clock: input, engine step,
  /// drawing (when there is a window).
  void step(eng::Ticks dt);

  eng::Engine& engine() override { return *m_engine; }
  /// Frames presented so far.
  std::uint64_t presented() const { return m_presented; }
  const Window& window() const { return *m_window; }
  const eng::sdl::Renderer& renderer() const { return *m_renderer; }
  static constexpr eng::Ticks kFrame = 16667;  // 1/60 s, the headless frame
  /// Decoded pictures and sounds no scene holds that stay for the next scenes.
  static constexpr std::size_t kKeptResourceBytes = std::size_t{24} << 20;

 private:
  // The script's view of the run.
  void step() override { step(kFrame); }
  bool quitting() const override { return m_quit; }
  void quit() override { m_quit = true; }
  bool screenshot(const std::filesystem::path& file) override;
  bool dump(const std::filesystem::path& file) override;

  /// Draws the scene as it is now and presents it.
  void draw();
  void present(const eng::DrawList& list);
  int run_script_file();
  /// The date the record counts on: the device's, or the headless clock's.
  platform::RecordStore::Today record_day();

  Options m_opt;
  std::chrono::steady_clock::time_point m_t0;
  StartupReport m_report;
  std::unique_ptr<eng::Engine> m_engine;
  std::unique_ptr<Window> m_window;
  platform::FontSet m_fonts;
  std::unique_ptr<eng::sdl::Renderer> m_renderer;
  bool m_quit = false;
  std::uint32_t m_seed = 0;
  eng::Ticks m_last_now = 0;  // the clock when the engine went
  bool m_first_presented = false;
  std::uint64_t m_presented = 0;
  std::uint64_t m_last_counter = 0;
  // The interactive loop's drawing and sleeping.
  static constexpr int kStillFrames = 3;      // unchanged frames before the loop may sleep
  static constexpr int kMaxSleepMs = 200;     // longest sleep without input or anything due
  int m_still_frames = 0;                     // frames since the picture last changed
  const eng::Scene* m_trimmed_for = nullptr;  // the scene whose first presented frame last gave memory back
};

}  // namespace talvesh

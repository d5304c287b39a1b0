#pragma once
// Plays like a small child: taps, double taps, long holds, drags and
// several fingers at once all over the screen, mostly on things that react,
// through every scene. After every frame it checks the engine's invariants.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/random.h"

namespace talvesh {

struct MonkeyReport {
  long frames = 0;
  double seconds = 0;                   // wall-clock time of the soak
  std::map<std::string, long> scenes;   // frames spent in each scene
  std::map<std::string, long> entered;  // times each scene was entered
  std::map<std::string, long> ops;      // bound operations reached
  long menu_opened = 0;                 // times the settings menu slid in (random input passed the gate)
  std::vector<long> menu_frames;        // the frames it happened in, for replay
  std::string failure;                  // empty when every invariant held
  long failed_frame = -1;
};

class Monkey {
 public:
  /// step() advances the app by one frame.
  Monkey(eng::Engine& e, std::uint32_t seed, std::function<void()> step);
  MonkeyReport run(long frames);

 private:
  eng::Vec2 target();
  void tap(eng::Vec2 p, int id);
  void hold(eng::Vec2 p, double seconds);
  void drag(eng::Vec2 from, eng::Vec2 to, double seconds);
  void fingers(int n);
  void frames(long n);
  bool menu_shown() const;

  eng::Engine& m_e;
  platform::Random m_rng;
  std::function<void()> m_step;
  MonkeyReport m_report;
  long m_budget = 0;
  bool m_menu_was_shown = false;
  std::string m_last_scene;
};

/// Prints the report; true when the soak found nothing.
bool print_monkey_report(const MonkeyReport& r, std::uint32_t seed);

}  // namespace talvesh

#pragma once
// Plays like a small child: taps, double taps, long holds, drags (a finger
// down, moved over several frames, up) and several fingers at once, mostly on
// things that can be touched or picked up, through every scene in turn. Now
// and then a parent comes by, opens the progress view through the gate as a
// parent does and looks at a few letters. After every frame it checks the
// engine's invariants and watches what the games did.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/monkey_watch.h"
#include "engine/engine.h"
#include "platform/random.h"

namespace talvesh {

struct MonkeyReport {
  long frames = 0;
  double seconds = 0;                                           // wall-clock time of the soak
  std::map<std::string, long> scenes;                           // frames spent in each scene
  std::map<std::string, long> entered;                          // times each scene was entered
  std::map<std::string, long> ops;                              // bound operations reached
  std::map<std::string, std::map<std::string, long>> game_ops;  // per game scene: its operations reached
  std::map<std::string, std::vector<SceneSample>> samples;      // objects, bodies, particles per scene
  std::map<std::string, std::vector<int>> judged;  // per scene, the levels with enough entries and samples to judge
  std::vector<Growth> growth;                      // growth found (a failure)
  long menu_opened = 0;                            // times the settings menu slid in (random input passed the gate)
  std::vector<long> menu_frames;                   // the frames it happened in, for replay
  long parent_visits = 0;                          // times a parent came by
  long progress_opened = 0;                        // ... and opened the progress view through the gate
  std::string failure;                             // empty when every invariant held
  long failed_frame = -1;
};

class Monkey {
 public:
  /// step() advances the app by one frame; the monkey plays the scenes of `scenes` in turn (all when empty).
  Monkey(eng::Engine& e, std::uint32_t seed, std::function<void()> step, std::vector<std::string> scenes = {});
  MonkeyReport run(long frames);

  /// The scenes played when none are named.
  static const std::vector<std::string>& all_scenes();

 private:
  // Something a finger can land on: a point on it and how strongly a child is drawn to it.
  struct Spot {
    eng::Vec2 at;
    float weight;
  };
  std::vector<Spot> controls();
  std::vector<Spot> colliders(bool movable_only, bool triggers_only);
  eng::Vec2 pick(const std::vector<Spot>& spots);
  eng::Vec2 anywhere();
  eng::Vec2 target();
  eng::Vec2 drag_start();
  eng::Vec2 drag_end(eng::Vec2 from);

  void tap(eng::Vec2 p, int id);
  void hold(eng::Vec2 p, double seconds);
  void drag(eng::Vec2 from, const std::vector<eng::Vec2>& via);
  void fingers(int n);
  void parent_visit();
  /// The active object at a path and the point a finger presses it at; false when there is none.
  bool press_point(const std::string& path, eng::Vec2& at) const;
  void frames(long n);
  void follow_schedule();
  bool menu_shown() const;

  eng::Engine& m_e;
  platform::Random m_rng;
  std::function<void()> m_step;
  std::vector<std::string> m_scenes;
  MonkeyReport m_report;
  MonkeyWatch m_watch;
  long m_budget = 0;
  long m_total = 0;
  bool m_menu_was_shown = false;
  bool m_parent = false;  // a parent's visit goes on: the menu it opens is not random input's
  std::string m_last_scene;
  // The schedule: the scene of this stay, when the stay ends, and since when the child is elsewhere.
  std::size_t m_next = 0;
  std::string m_stay;
  long m_stay_end = 0;
  long m_away_since = -1;
  long m_away_for = 0;
};

/// Prints the report; true when the soak found nothing.
bool print_monkey_report(const MonkeyReport& r, std::uint32_t seed);

}  // namespace talvesh

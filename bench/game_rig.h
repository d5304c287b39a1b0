#pragma once
// What the game benchmarks share: an engine set up as the app sets it up
// (its resources kept as the app keeps them, the start screen loaded, a
// 1920x1080 screen, silent audio, quiet log), timed frames and scene switches
// on the virtual clock, touches through the engine's pointer input, and the
// median, 99th percentile and worst of a series.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace bench {

constexpr eng::Ticks kFrame = 16667;

/// The engine on the pack in `data` at `level` (stored as the player's level),
/// with the start screen loaded and one frame run; null, with a message, when
/// the start screen cannot be loaded.
std::unique_ptr<eng::Engine> game_engine(const std::string& data, int level);

/// Milliseconds of one frame's logic (no drawing).
double frame_ms(eng::Engine& e);
/// Milliseconds from asking for the scene to the end of its first frame.
double switch_ms(eng::Engine& e, const std::string& to);

/// A screen point where a touch reaches this object's own control (not one over it), if any.
std::optional<eng::Vec2> free_point(eng::Engine& e, const eng::Object& o);
/// A finger down and up at the point; the next frame reads it.
void tap(eng::Engine& e, eng::Vec2 px);
/// Taps the object's control where nothing covers it; false when it is covered everywhere tried.
bool tap_object(eng::Engine& e, const eng::Object& o);

/// The active children of `parent` whose names start with `prefix` (none for a null parent).
std::vector<eng::Object*> children_named(eng::Object* parent, const std::string& prefix);

struct Figures {
  double median = 0, p99 = 0, worst = 0;
  std::size_t count = 0;
};
Figures figures_of(std::vector<double> v);

/// Times `repeats` switches to `scene`, each from `via`, after a first (cold) one;
/// prints them under `label` against the 16.7 ms target. False when `scene` did not load.
bool print_switch(eng::Engine& e, const std::string& label, const std::string& scene, const std::string& via,
                  int repeats = 20);
/// Prints a series of frame times under `label`, against the 0.3 ms target when `target`; `what` says what the
/// frames held.
void print_frames(const std::string& label, const std::string& what, const std::vector<double>& ms, bool target = true);

}  // namespace bench

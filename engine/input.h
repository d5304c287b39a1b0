#pragma once
// Pointer input: touches and the mouse as numbered pointers in screen pixels.
// Events are queued as they arrive and handed out at the start of a frame.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/geometry.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int id = 0;
  Vec2 screen;  // pixels, origin top-left
  TouchPhase phase = TouchPhase::Began;
};

struct PointerEvent {
  enum Type { Down, Move, Up } type;
  int id;
  Vec2 screen;
};

/// What the games can read in a frame: the touches and the primary pointer.
/// The primary pointer is the first one down while none was held; it stays
/// primary until it lifts, whatever the other pointers do, and after it lifts
/// there is none until every pointer is up.
struct InputState {
  std::vector<Touch> touches;
  std::optional<int> primary;  // the primary pointer's id while it is held
  bool primary_down = false;   // the primary pointer went down in this frame
  bool primary_up = false;     // ... went up in this frame
  bool primary_held = false;
  Vec2 primary_pos;  // its last position, pixels
};

/// Builds the InputState of each frame from the pointer events.
class PointerTracker {
 public:
  /// A new frame: no touches yet, nothing went down or up.
  void begin_frame();
  /// One event, in the order they came.
  void record(const PointerEvent& e);
  /// The held pointers that had no event this frame are added as stationary.
  void end_frame();

  const InputState& state() const { return m_state; }
  /// Pointers held down right now.
  std::size_t held() const { return m_held.size(); }

 private:
  InputState m_state;
  std::map<int, Vec2> m_held;  // id -> last position
};

}  // namespace eng

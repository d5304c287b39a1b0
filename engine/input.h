#pragma once
// Pointer input: touches and the mouse as numbered pointers in screen pixels.
// Events are queued as they arrive and handed out at the start of a frame.
#include <cstdint>
#include <map>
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
struct InputState {
  std::vector<Touch> touches;
  bool primary_down = false;  // the primary pointer went down in this frame
  bool primary_up = false;    // ... went up in this frame
  bool primary_held = false;
  Vec2 primary_pos;  // its last position, pixels
};

}  // namespace eng

#pragma once
// What the interactive loop needs to draw only frames that change and to sleep
// while nothing is going on: whether the picture changed since the last
// presented frame, and whether the scene is moving or when it next has
// something to do.
#include <cstdint>

#include "engine/engine.h"

namespace talvesh {

/// Builds the engine's draw list and tells whether it shows anything other
/// than the last presented frame (Engine::mark_presented), or none was presented.
bool picture_changed(eng::Engine& e);

struct Activity {
  /// Something changes in the next frame whatever the input: an animation
  /// playing, a removal pending, the window shaking.
  bool moving = false;
  /// The frame time at which a routine or the end of a playing sound is due
  /// (max() when nothing waits).
  eng::Ticks next_due = 0;
};
Activity activity(eng::Engine& e);

}  // namespace talvesh

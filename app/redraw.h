#pragma once
// What the interactive loop needs to draw only frames that change and to sleep
// while nothing is going on: a signature of everything the renderer shows, and
// whether the scene is moving or when it next has something to do.
#include <cstdint>

#include "engine/engine.h"

namespace talvesh {

/// A hash of everything the renderer reads (screen size, shake, every active
/// object's transform, size, opacity, pictures, texts, open lists). Equal
/// signatures give the same picture.
std::uint64_t picture_signature(eng::Engine& e);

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

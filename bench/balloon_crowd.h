#pragma once
// The balloon game's scene with more balloons than a task deals: copies of the
// game's own balloon (its pictures, its body and collider) in the game's group,
// placed at random over the screen, with a colour and a letter of the level's
// range. Every balloon, the game's own too, is kept drifting at the game's
// speed and turning slowly, each its own way, however the others knock it:
// hundreds of balloons crowd a screen, and would otherwise jam to a standstill.
// So the work of a frame grows with the count alone.
#include <cstddef>
#include <cstdint>

#include "engine/engine.h"

namespace bench {

/// Brings the shown balloon scene to `count` balloons (never fewer than the
/// game dealt). False when the scene is not the balloon game.
bool crowd_balloons(eng::Engine& e, std::size_t count, std::uint32_t seed);
/// Sets every balloon's drift and turning back to its own (before each frame):
/// the game's speed in a direction of its own, `spin` degrees a second either way.
void keep_moving(eng::Engine& e, float spin);

}  // namespace bench

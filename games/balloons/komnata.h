#pragma once
// The room the balloons drift in: walls along the four sides of the play area
// and a box over each control that stands in it (the star, the corner buttons,
// the level label), so that a balloon bounces off them as off the screen's
// edges and none drifts beneath a control where a finger cannot reach it.
#include <functional>
#include <span>

#include "engine/geometry.h"
#include "shell/screen_layout.h"

namespace eng {
class Object;
class Scene;
}  // namespace eng

namespace talvesh {

/// Replaces the children of `steni` with static walls: four outside the sides
/// of `komnata`, and one box over each obstacle grown by `otstup`.
void postroit_steni(eng::Scene& scene, eng::Object& steni, const rect& komnata, std::span<const rect> prepyatstviya,
                    float otstup);

/// The nearest place for the centre of a circle of radius r inside the room,
/// clear of the obstacles grown by `otstup` and, when given, where `svobodno`
/// says yes (where it leaves none, clear of the obstacles alone; where the room
/// has none, the nearest inside it).
eng::Vec2 svobodnoe_mesto(eng::Vec2 c, float r, const rect& komnata, std::span<const rect> prepyatstviya, float otstup,
                          const std::function<bool(eng::Vec2)>& svobodno = nullptr);

}  // namespace talvesh

#pragma once
// The room the balloons drift in: walls along the four sides of the play area
// and a box over each control that stands in it (the star, the corner buttons,
// the level label), so that a balloon bounces off them as off the screen's
// edges and none drifts beneath a control where a finger cannot reach it.
#include <span>
#include <vector>

#include "engine/geometry.h"

namespace eng {
class Object;
class Scene;
}  // namespace eng

namespace talvesh {

/// An upright rectangle in world units.
struct oblast {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
  bool soderzhit(eng::Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  /// Grown by m on every side.
  oblast shire(float m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
  friend bool operator==(const oblast&, const oblast&) = default;
};

/// Where an object is drawn, in world units (its rectangle, scaled, upright).
oblast oblast_obekta(const eng::Object& o);

/// Replaces the children of `steni` with static walls: four outside the sides
/// of `komnata`, and one box over each obstacle grown by `otstup`.
void postroit_steni(eng::Scene& scene, eng::Object& steni, const oblast& komnata, std::span<const oblast> prepyatstviya,
                    float otstup);

/// The nearest place for the centre of a circle of radius r inside the room
/// and clear of the obstacles grown by `otstup` (where the room has none, the
/// nearest inside it).
eng::Vec2 svobodnoe_mesto(eng::Vec2 c, float r, const oblast& komnata, std::span<const oblast> prepyatstviya,
                          float otstup);

}  // namespace talvesh

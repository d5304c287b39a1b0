#pragma once
// The velocity of a game object's physics body, in world units a second. The
// balloon and flight games set only starting velocities; the scene's physics
// moves the objects afterwards.
#include "engine/geometry.h"
#include "engine/object.h"

namespace talvesh {

/// Sets the velocity of the body on the object (nothing when it has none).
void zadat_skorost(eng::Object& o, eng::Vec2 v);
/// The velocity of the body on the object ((0, 0) when it has none).
eng::Vec2 skorost(const eng::Object& o);

}  // namespace talvesh

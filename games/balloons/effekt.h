#pragma once
// Whether the particle effect on an object has finished: it and its child
// effects neither emit nor show particles any more.
#include "engine/engine.h"
#include "engine/object.h"

namespace talvesh {

/// True once the object's effect has started and finished; false while it
/// plays, before it starts, and on an object without one.
bool effekt_zakonchen(const eng::Engine& e, const eng::Object& o);

}  // namespace talvesh

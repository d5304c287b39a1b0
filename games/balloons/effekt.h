#pragma once
// Whether the particle effect on an object has finished: it and its child
// effects neither emit nor show particles any more.
#include "engine/object.h"

namespace talvesh {

/// True once the object's effect has finished; false while it plays or while it has none.
bool effekt_zakonchen(const eng::Object& o);

}  // namespace talvesh

/*
 * Launches a copy of the template named in the scene, and does nothing when the name is empty or
 * has no template.
 */
#include "games/balloons/sal.h"

#include "engine/engine.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {ENG_OP(sal, salutik)};
}
std::span<const eng::Op> sal::ops() const { return kOps; }

void sal::fields(eng::FieldBinder& b) { b.value("salut", salut); }

void sal::salutik() {
  eng::Object* shablon = salut.empty() ? nullptr : engine().scene().template_object(salut);
  if (!shablon) return;
  eng::Object* o =
      engine().scene().instantiate(*shablon, owner(), owner()->world_position(), owner()->world_rotation());
  // Puts the copy exactly on its parent's origin, whatever position instantiate() gave it.
  o->set_local_position({0, 0, 0});
}

}  // namespace talvesh

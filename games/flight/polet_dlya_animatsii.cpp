/*
 * Finishes a craft's flip or shake by clearing the animator flag behind it; the hit added to
 * `schet_lopnutih` is picked up by `start_polet::update`, which changes the asked letter after
 * five.
 */
#include "games/flight/polet_dlya_animatsii.h"

#include "engine/animator.h"
#include "engine/engine.h"
#include "shell/dlya_save.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {ENG_OP(polet_dlya_animatsii, sbros), ENG_OP(polet_dlya_animatsii, sbros_tryaski)};
}
std::span<const eng::Op> polet_dlya_animatsii::ops() const { return kOps; }

void polet_dlya_animatsii::fields(eng::FieldBinder& b) { b.value("vzriv", vzriv); }

void polet_dlya_animatsii::sbros() {
  if (auto* a = owner()->get<eng::Animator>()) a->set_bool("perevorot", false);
  dlya_save::schet_lopnutih += 1;
  // The explosion gets no parent, so it does not hang on the craft removed below; an empty name
  // skips it.
  if (eng::Object* shablon = vzriv.empty() ? nullptr : engine().scene().template_object(vzriv)) {
    const eng::Vec3 p = owner()->world_position();
    engine().scene().instantiate(*shablon, nullptr, {p.x, p.y, 0}, owner()->world_rotation());
  }
  engine().scene().remove(owner());
}

void polet_dlya_animatsii::sbros_tryaski() {
  if (auto* a = owner()->get<eng::Animator>()) a->set_bool("tryaska", false);
}

}  // namespace talvesh

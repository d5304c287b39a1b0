/*
 * Clears `perevorot` or `tryaska` on the animator of the component's own object, and does nothing
 * when that object has no animator.
 */
#include "games/guess/ugadaika_dlya_animatsii.h"

#include "engine/animator.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {ENG_OP(ugadaika_dlya_animatsii, sbros), ENG_OP(ugadaika_dlya_animatsii, sbros_tryaski)};
}
std::span<const eng::Op> ugadaika_dlya_animatsii::ops() const { return kOps; }

void ugadaika_dlya_animatsii::sbros() {
  if (auto* a = owner()->get<eng::Animator>()) a->set_bool("perevorot", false);
}

void ugadaika_dlya_animatsii::sbros_tryaski() {
  if (auto* a = owner()->get<eng::Animator>()) a->set_bool("tryaska", false);
}

}  // namespace talvesh

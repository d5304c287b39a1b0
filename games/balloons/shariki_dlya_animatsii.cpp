/*
 * Ends a balloon on animation events: burst and reset both leave an effect copy and remove the
 * balloon, and the burst also reports to the game through flags in dlya_save. At a count of seven
 * it starts the game's Pauza2 routine, which closes the round.
 */
#include "games/balloons/shariki_dlya_animatsii.h"

#include "engine/animator.h"
#include "engine/engine.h"
#include "games/balloons/shariki_start.h"
#include "shell/dlya_save.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(shariki_dlya_animatsii, vzriv_sharika),
    ENG_OP(shariki_dlya_animatsii, sbros_tryaski),
    ENG_OP(shariki_dlya_animatsii, sbros),
};
}
std::span<const eng::Op> shariki_dlya_animatsii::ops() const { return kOps; }

void shariki_dlya_animatsii::fields(eng::FieldBinder& b) { b.value("vzriv", vzriv); }

void shariki_dlya_animatsii::ostavit_vzriv() {
  eng::Object* shablon = vzriv.empty() ? nullptr : engine().scene().template_object(vzriv);
  if (!shablon) return;
  const eng::Vec3 p = owner()->world_position();
  // Without a parent the effect outlives the balloon; x and y come from the balloon, z is fixed.
  engine().scene().instantiate(*shablon, nullptr, {p.x, p.y, kGlubinaVzriva}, owner()->world_rotation());
}

void shariki_dlya_animatsii::vzriv_sharika() {
  ostavit_vzriv();
  dlya_save::flag_dlya_kol_lopnuvshih = true;
  if (dlya_save::kol_lopnuvshih == 7 && dlya_save::flag_dlya_unichtoj_sharika) {
    // Cleared so that another burst event at the same count can't start Pauza2 twice;
    // novoe_zadanie() sets it again.
    dlya_save::flag_dlya_unichtoj_sharika = false;
    eng::Object* groop = engine().scene().find("Groop_Sharik");
    if (auto* igra = groop ? groop->get<shariki_start>() : nullptr) igra->start_routine("Pauza2", igra->Pauza2());
  }
  engine().scene().remove(owner(), kUdalenie);
}

void shariki_dlya_animatsii::sbros_tryaski() {
  if (auto* a = owner()->get<eng::Animator>()) a->set_bool("tryaska", false);
}

// Unlike the burst, this leaves the count and both flags alone and removes the balloon without the
// delay.
void shariki_dlya_animatsii::sbros() {
  if (auto* a = owner()->get<eng::Animator>()) a->set_bool("perevorot", false);
  ostavit_vzriv();
  engine().scene().remove(owner());
}

}  // namespace talvesh

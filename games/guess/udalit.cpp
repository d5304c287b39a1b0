/*
 * Writes level 1 to both the store and `dlya_save`, then has the game on the canvas recompute its
 * range first, since clearing the marks and drawing a letter both depend on it.
 */
#include "games/guess/udalit.h"

#include "engine/engine.h"
#include "games/guess/ugadaika_start.h"
#include "shell/dlya_save.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {ENG_OP(udalit, sbros)};
}
std::span<const eng::Op> udalit::ops() const { return kOps; }

void udalit::sbros() {
  engine().store().set_int("Uroven_igri", 1);
  dlya_save::Uroven_igri = 1;
  eng::Object* canvas = engine().scene().find("Canvas");
  ugadaika_start* igra = canvas ? canvas->get<ugadaika_start>() : nullptr;
  if (!igra) return;
  igra->start_bez_zadaniya();
  igra->obnulenie();
  igra->zadanie();
}

}  // namespace talvesh

#include "parents/obrab_knopok.h"

#include "engine/engine.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(obrab_knopok, spravka),
    ENG_OP(obrab_knopok, knopka_horosho),
};
}
std::span<const eng::Op> obrab_knopok::ops() const { return kOps; }

void obrab_knopok::fields(eng::FieldBinder& b) {
  // Game scenes have no help panel yet; the start screen sets both.
  b.ref("spravka_anim", spravka_anim, false);
  b.ref("otkl_eto_vajno", otkl_eto_vajno, false);
  b.ref("menu", menu, false);
  b.ref("panelZashitaOtDetei", panelZashitaOtDetei, false);
}

void obrab_knopok::start() { toggle_object = engine().scene().find("Toggle"); }

// Opens help; once switched off for good it no longer offers the switch-off toggle.
void obrab_knopok::spravka() {
  if (engine().store().get_int("eto_vajno") == 1 && toggle_object) toggle_object->set_active(false);
  if (spravka_anim) spravka_anim->set_bool("Esti", true);
}

void obrab_knopok::knopka_horosho() {
  if (otkl_eto_vajno && otkl_eto_vajno->is_on()) engine().store().set_int("eto_vajno", 1);
  if (spravka_anim) spravka_anim->set_bool("Esti", false);
}

}  // namespace talvesh

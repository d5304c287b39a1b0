/*
 * Judges a touch by comparing the letter the craft shows with the asked number in dlya_save, which
 * start_polet sets. The clips come from start(), so it must have run before najatie() can play
 * them. A wrong touch returns early, and only a right one reaches the praise, the explosion and
 * the flip. Leaving the top boundary is a separate path that removes the craft whether or not it
 * was hit.
 */
#include "games/flight/polet_unichtojenie.h"

#include <utility>

#include "alphabet/bukvi.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "games/answer_feedback.h"
#include "games/flight/start_polet.h"
#include "shell/dlya_save.h"
#include "shell/zhurnal.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {ENG_OP(polet_unichtojenie, najatie)};
}
std::span<const eng::Op> polet_unichtojenie::ops() const { return kOps; }

void polet_unichtojenie::fields(eng::FieldBinder& b) { b.value("vzriv", vzriv); }

void polet_unichtojenie::start() {
  Canvas = engine().scene().find("Canvas");
  zvuk_molodes = alphabet::load_praise(engine().resources(), dlya_save::yazik);
  zvuk_nea = engine().resources().clip("molodes" + dlya_save::yazik + "/nea");
}

void polet_unichtojenie::najatie() {
  eng::AudioSource* zvuk = Canvas ? Canvas->get<eng::AudioSource>() : nullptr;
  eng::Animator* anim = owner()->get<eng::Animator>();
  if (start_polet::bukva_apparata(owner()) != dlya_save::shariki_tsifra_zadanie) {
    // The mistake is booked under the asked letter, not under the one touched.
    zhurnal::schet(dlya_save::shariki_tsifra_zadanie, platform::Tally::flight_wrong);
    wrong_answer(engine(), zvuk, zvuk_nea, kGromkostOshibki, anim);
    return;
  }
  // Touched again while it flips, a craft praises again but counts as one hit.
  if (!std::exchange(popal, true)) zhurnal::schet(dlya_save::shariki_tsifra_zadanie, platform::Tally::flight_right);
  sluchainii_molodes = praise(engine(), zvuk, zvuk_molodes);
  if (eng::Object* shablon = vzriv.empty() ? nullptr : engine().scene().template_object(vzriv)) {
    // The explosion takes the craft's x and y, but its depth is fixed at kGlubinaVzriva.
    const eng::Vec3 p = owner()->world_position();
    engine().scene().instantiate(*shablon, owner(), {p.x, p.y, kGlubinaVzriva}, owner()->world_rotation());
  }
  if (anim) anim->set_bool("perevorot", true);
}

void polet_unichtojenie::pokinul(const eng::Object& other) {
  if (other.name() == "granisa_verh") engine().scene().remove(owner());
}

}  // namespace talvesh

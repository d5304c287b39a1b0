/*
 * Judges a touch by the letter the parent balloon shows at that moment against the asked letter in
 * dlya_save, so a balloon given another letter after dealing counts by what is seen. A right touch
 * takes the shared burst lock, which this code only closes; a wrong one leaves lock and burst
 * count alone.
 */
#include "games/balloons/shariki_stolknovenie.h"

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "games/answer_feedback.h"
#include "games/balloons/shariki_start.h"
#include "shell/dlya_save.h"
#include "shell/zhurnal.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {ENG_OP(shariki_stolknovenie, najatie)};

// The search begins at the object itself, so the nearest animator wins over one higher up.
eng::Animator* animator_from(eng::Object* o) {
  for (; o; o = o->parent())
    if (auto* a = o->get<eng::Animator>()) return a;
  return nullptr;
}
}  // namespace
std::span<const eng::Op> shariki_stolknovenie::ops() const { return kOps; }

void shariki_stolknovenie::start() {
  zvuk_nea = engine().resources().clip("molodes" + dlya_save::yazik + "/nea");
  zvuk_chik = engine().resources().clip("buh");
  Canvas = engine().scene().find("Canvas");
}

eng::Object* shariki_stolknovenie::sharik() const { return owner()->parent(); }

void shariki_stolknovenie::najatie() {
  eng::AudioSource* zvuk = Canvas ? Canvas->get<eng::AudioSource>() : nullptr;
  eng::Animator* anim = animator_from(owner());
  if (shariki_start::bukva_sharika(sharik()) == dlya_save::shariki_tsifra_zadanie) {
    // A right touch during another burst is dropped whole: no count, no tally, no sound, and the
    // button stays live.
    if (!dlya_save::flag_dlya_kol_lopnuvshih) return;
    dlya_save::flag_dlya_kol_lopnuvshih = false;
    dlya_save::kol_lopnuvshih += 1;
    zhurnal::schet(dlya_save::shariki_tsifra_zadanie, platform::Tally::balloons_right);
    if (anim) anim->set_bool("vzriv_sharika", true);
    // A balloon bursts once: it takes no more touches until it is gone.
    if (auto* knopka = owner()->get<eng::Button>()) knopka->interactable = false;
    play_clip(zvuk, zvuk_chik, 1);
    return;
  }
  zhurnal::schet(dlya_save::shariki_tsifra_zadanie, platform::Tally::balloons_wrong);
  wrong_answer(engine(), zvuk, zvuk_nea, kGromkostOshibki, anim);
}

}  // namespace talvesh

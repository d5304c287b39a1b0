/*
 * Turns a touch on a letter button into an answer, and the answer into the round's next step.
 * najatie closes the touch lock, compares the shown letter with the shared task number and starts
 * one of two waiting routines. Pauza or Pauza2 then lets the answer's sound finish and calls back
 * into the round found on Canvas. Once start has opened the lock, nothing here opens it again, so
 * further touches are dropped until the round does so.
 */
#include "games/guess/ugadaika_stolknovenie.h"

#include "alphabet/bukvi.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "games/answer_feedback.h"
#include "games/guess/ugadaika_start.h"
#include "games/letter_game.h"
#include "shell/dlya_save.h"
#include "shell/zhurnal.h"

namespace talvesh {

namespace {
// The name must stay "najatie": click_to_touch asks for an op of exactly that name.
const eng::Op kOps[] = {ENG_OP(ugadaika_stolknovenie, najatie)};
}
std::span<const eng::Op> ugadaika_stolknovenie::ops() const { return kOps; }

void ugadaika_stolknovenie::fields(eng::FieldBinder& b) { b.value("vzriv", vzriv_shablon); }

void ugadaika_stolknovenie::start() {
  Canvas = engine().scene().find("Canvas");
  vzriv = vzriv_shablon.empty() ? nullptr : engine().scene().template_object(vzriv_shablon);
  dlya_save::flag_najatie = true;
  zvuk_molodes = alphabet::load_praise(engine().resources(), dlya_save::yazik);
  zvuk_nea = engine().resources().clip("molodes" + dlya_save::yazik + "/nea");
}

ugadaika_start* ugadaika_stolknovenie::igra() const { return Canvas ? Canvas->get<ugadaika_start>() : nullptr; }

int ugadaika_stolknovenie::nomer_bukvi() const { return shown_letter(owner()); }

void ugadaika_stolknovenie::animatsiya(const char* parametr) {
  if (auto* a = owner()->get<eng::Animator>()) a->set_bool(parametr, true);
}

void ugadaika_stolknovenie::najatie() {
  if (!dlya_save::flag_najatie) return;
  ugadaika_start* start = igra();
  // diapazon_kones is the last opened letter: with 5 there, a touch on 6 returns before the lock
  // closes and costs nothing.
  const int n = nomer_bukvi();
  // A faint letter, or one whose number cannot be read: not an answer.
  if (!start || n == 0 || n > start->diapazon_kones) return;
  // Closed before any sound or routine starts, so a second touch during the praise or the error
  // sound cannot be counted too.
  dlya_save::flag_najatie = false;
  eng::AudioSource* zvuk = start->audio_istochnik;
  if (n != dlya_save::ugadaika_tsifra_zadanie) {
    // The mistake goes to the letter asked for, not the one touched: task 4 answered with 7 is a
    // wrong guess for 4.
    zhurnal::schet(dlya_save::ugadaika_tsifra_zadanie, platform::Tally::guess_wrong);
    // The count lives in the round, not in this button, so mistakes on different letters add up.
    start->kol_nepravelnih += 1;
    wrong_answer(engine(), zvuk, zvuk_nea, kGromkostOshibki, owner()->get<eng::Animator>());
    start_routine("Pauza2", Pauza2());
    return;
  }
  zhurnal::schet(n, platform::Tally::guess_right);
  sluchainii_molodes = praise(engine(), zvuk, zvuk_molodes);
  animatsiya("perevorot");
  if (vzriv) {
    // The burst stands on the letter, as its child, until its particles are gone.
    const eng::Vec3 p = owner()->world_position();
    eng::Object* kopiya = engine().scene().instantiate(*vzriv, owner(), {p.x, p.y, 0}, owner()->world_rotation());
    engine().scene().remove(kopiya, kVzrivZhivet);
  }
  start_routine("Pauza", Pauza());
}

eng::Routine ugadaika_stolknovenie::Pauza() {
  co_await eng::wait_seconds(igra() ? igra()->dlina_klipa() : 0);
  if (ugadaika_start* start = igra()) start->zadanie();
}

eng::Routine ugadaika_stolknovenie::Pauza2() {
  co_await eng::wait_seconds(igra() ? igra()->dlina_klipa() : 0);
  ugadaika_start* start = igra();
  if (!start) co_return;
  // The error sound was played quietly on this same source; the next prompt needs full volume
  // again.
  if (start->audio_istochnik) start->audio_istochnik->set_volume(1);
  // The first mistake makes the count 1 and repeats the task; the second makes it 2 and restarts
  // the round.
  if (start->kol_nepravelnih == 2)
    start->zanovo();
  else
    start->povtor_zadaniya();
}

}  // namespace talvesh

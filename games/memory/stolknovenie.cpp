/*
 * Decides what happens when the drag letter touches a place on the memory board. An accepted
 * contact fills the task place, marks it in the shared dlya_save::vibor_tsifri, and then either
 * picks another unfilled place or ends the board. After the last fill Pauza waits out the praise
 * and has the zapominalka on Canvas deal again. That same object supplies the sprites, the colours
 * and the audio source.
 */
#include "games/memory/stolknovenie.h"

#include <charconv>

#include "alphabet/bukvi.h"
#include "engine/circle_collider.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "games/answer_feedback.h"
#include "games/memory/zapominalka.h"
#include "shell/dlya_save.h"
#include "shell/zhurnal.h"

namespace talvesh {

namespace {
// Must stay outside the letter numbers, so that alphabet::is_letter turns a filled place away.
constexpr int kZapolneno = 111;  // a filled place in vibor_tsifri
}
std::span<const eng::Op> stolknovenie::ops() const { return {}; }

void stolknovenie::fields(eng::FieldBinder& b) { b.value("salut", salut_shablon); }

void stolknovenie::start() {
  salut = salut_shablon.empty() ? nullptr : engine().scene().template_object(salut_shablon);
  Canvas = engine().scene().find("Canvas");
  tsifra_zadanie_x = engine().scene().find("x");
  zvuk_molodes = alphabet::load_praise(engine().resources(), dlya_save::yazik);
  zvuk_chik = engine().resources().clip("chik");
}

zapominalka* stolknovenie::igra() const { return Canvas ? Canvas->get<zapominalka>() : nullptr; }

void stolknovenie::vklyuchit_x(bool on) {
  if (!tsifra_zadanie_x) return;
  // The cast to the base class catches colliders of whatever shape, and more than one if the
  // object has them.
  for (const auto& c : tsifra_zadanie_x->components())
    if (auto* col = dynamic_cast<eng::Collider*>(c.get())) col->set_enabled(on);
}

void stolknovenie::on_trigger_enter(eng::Object& mesto) {
  zapominalka* z = igra();
  if (!z || !tsifra_zadanie_x) return;
  // From a full board's last contact to the new board the task place is filled already.
  if (z->doska_zapolnena) return;
  const int zadanie = dlya_save::tsifra_zadanie;
  // Places are named by their number: while the task is 2, only the object named "2" gets past
  // here.
  if (mesto.name() != std::to_string(zadanie)) return;  // a wrong place: no feedback
  if (zadanie < 1 || zadanie > dlya_save::kolmest) return;
  const int bukva = dlya_save::vibor_tsifri[static_cast<std::size_t>(zadanie)];
  if (!alphabet::is_letter(bukva)) return;

  // The place shows the full letter in its own letter's colour, and keeps it.
  if (auto* img = mesto.get<eng::Image>()) {
    img->sprite = z->zapolnennaya(bukva);
    img->color = z->tsvet_dlya_bukvi[static_cast<std::size_t>(bukva)];
  }
  // Without this the finger, still down, would pull "x" away from its home again on its next move.
  z->otpustit();
  z->igrat(zvuk_chik);
  // Overwrites the letter number, so it has to come after bukva was read.
  dlya_save::vibor_tsifri[static_cast<std::size_t>(zadanie)] = kZapolneno;
  zhurnal::schet(bukva, platform::Tally::memory_filled);
  proverka_kol_vibor_tsifri += 1;
  vibrate_unless_off(engine());

  // With three places the third fill makes the count 3 and ends the board; it is reset here
  // because dealing does not touch it.
  if (proverka_kol_vibor_tsifri >= z->kolmest_mestnoe) {
    proverka_kol_vibor_tsifri = 0;
    z->stop_routine("okonchanie_audio");  // nothing names a letter over the praise
    sluchainii_molodes = praise(engine(), z->audio_istochnik, zvuk_molodes);
    if (salut) {
      const eng::Vec3 p = tsifra_zadanie_x->world_position();
      // The copy removes itself once its effect is over.
      engine().scene().instantiate(*salut, tsifra_zadanie_x, {p.x, p.y, -50},
                                   tsifra_zadanie_x->world_rotation() + tsifra_zadanie_x->local_rotation());
    }
    // Hidden and out of touch until the new board.
    z->doska_zapolnena = true;
    vklyuchit_x(false);
    start_routine("Pauza", Pauza());
    if (eng::Image* img = z->kartinka_x()) img->shown = false;
    tsifra_zadanie_x->set_world_position(dlya_save::poziciya_zadaniya);
    return;
  }

  // Draws again while the place is filled: with 1 and 3 filled, only a 2 ends the loop. The count
  // is still below the number of places here, so an unfilled one remains.
  do {
    sluchain = engine().random().range(1, z->kolmest_mestnoe);
  } while (dlya_save::vibor_tsifri[static_cast<std::size_t>(sluchain)] == kZapolneno);
  dlya_save::tsifra_zadanie = sluchain;
  tsifra_zadanie_x->set_world_position(dlya_save::poziciya_zadaniya);
  const int sleduyushaya = dlya_save::vibor_tsifri[static_cast<std::size_t>(sluchain)];
  if (eng::Image* img = z->kartinka_x(); img && alphabet::is_letter(sleduyushaya))
    img->sprite = z->bukvi[static_cast<std::size_t>(sleduyushaya)];
  z->funksiya_dlya_okonchaniya_audio(sleduyushaya);
}

eng::Routine stolknovenie::Pauza() {
  co_await eng::wait_seconds(igra() ? igra()->dlina_klipa() : 0);
  if (eng::Image* img = igra() ? igra()->kartinka_x() : nullptr) img->shown = true;
  // Contacts caused by switching the colliders on are still ignored, since doska_zapolnena stays
  // set until novoezadanie has dealt.
  vklyuchit_x(true);
  if (zapominalka* z = igra()) z->novoezadanie();
}

}  // namespace talvesh

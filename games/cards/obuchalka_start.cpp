/*
 * Steps through the cards of the level's range, with the current card's number kept in
 * dlya_save::obuchalka_tsifra rather than in the controller. start() fills the tables by letter
 * number before it shows the first card. Each arrow changes the number, then posle_strelki
 * silences the old card, shows the new one and speaks it. When a wrap has opened the notice,
 * speech waits until knopka_horoshoVnimanie closes it.
 */
#include "games/cards/obuchalka_start.h"

#include "engine/engine.h"
#include "games/answer_feedback.h"
#include "games/letter_game.h"
#include "shell/dlya_save.h"
#include "shell/zhurnal.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(obuchalka_start, prav_button),
    ENG_OP(obuchalka_start, lev_button),
    ENG_OP(obuchalka_start, knopka_horoshoVnimanie),
    ENG_OP(obuchalka_start, skazat_zvuk_tsifri),
    ENG_OP(obuchalka_start, skazat_kartinku),
    ENG_OP(obuchalka_start, postroit_knopki),
};
}
std::span<const eng::Op> obuchalka_start::ops() const { return kOps; }

obuchalka_start::obuchalka_start() : bar(*bar_row_of("obuchalka")) {}

void obuchalka_start::fields(eng::FieldBinder& b) {
  b.ref("text_nazvanie_kartinki", text_nazvanie_kartinki);
  b.ref("text_uchim_bukvi", text_uchim_bukvi);
  b.ref("otkl_Vnimanie", otkl_Vnimanie);
  bar.fields(b);
}

void obuchalka_start::start() {
  for (int n = 1; n <= alphabet::kol_bukv; ++n)
    nazvanie_kartinki[static_cast<std::size_t>(n)] = std::string(alphabet::picture_names[static_cast<std::size_t>(n)]);
  bukva = engine().scene().find("Tsifra");
  eng::Object* camera = engine().scene().find("Camera");
  audio_istochnik = camera ? camera->get<eng::AudioSource>() : nullptr;
  image_kartinka = engine().scene().find("Image_kartinka");

  dlya_save::obuchalka_tsifra = 1;
  const alphabet::letter_range r = start_letter_game(engine(), bar, text_uchim_bukvi);
  diapazon_nachalo = r.first;
  diapazon_kones = r.last;

  auto& res = engine().resources();
  zvuk_tsifri = alphabet::load_clips(res, "zvuki_tsifr_rus/", diapazon_nachalo, diapazon_kones);
  zvuk_kartinki = alphabet::load_clips(res, "nazvaniya_kartinok/", diapazon_nachalo, diapazon_kones);
  Bukvi = alphabet::load_sprites(res, "Bukvi/", diapazon_nachalo, diapazon_kones);
  kartinka = alphabet::load_sprites(res, "kartinki/", diapazon_nachalo, diapazon_kones);

  pokazat_kartochku(dlya_save::obuchalka_tsifra);
  start_routine("okonchanie_audio", okonchanie_audio(dlya_save::obuchalka_tsifra));
}

void obuchalka_start::pokazat_kartochku(int n) {
  // A number that is no letter leaves the old card on display and is not tallied; the check also
  // guards the table indexing below.
  if (!alphabet::is_letter(n)) return;
  const auto i = static_cast<std::size_t>(n);
  if (bukva)
    if (auto* img = bukva->get<eng::Image>()) img->sprite = Bukvi[i];
  if (image_kartinka)
    if (auto* img = image_kartinka->get<eng::Image>()) img->sprite = kartinka[i];
  text_nazvanie_kartinki->set_text(nazvanie_kartinki[i]);
  zhurnal::schet(n, platform::Tally::cards_shown);
}

eng::Animator* obuchalka_start::vnimanie() const {
  eng::Object* panel = engine().scene().find_any("PanelVnimanie");
  return panel ? panel->get<eng::Animator>() : nullptr;
}

// Both arrows end here, after they have set the new card number.
void obuchalka_start::posle_strelki() {
  if (audio_istochnik) audio_istochnik->stop();
  // Stopping the source alone would not do: a routine still waiting out the old letter's clip
  // would go on to speak the old picture's word over the new card.
  stop_all_routines();
  pokazat_kartochku(dlya_save::obuchalka_tsifra);
  eng::Animator* panel = vnimanie();
  // The arrows set Vihod before this check, so a card reached by a wrap stays silent under the
  // notice. With no panel or animator found, the card is spoken at once.
  if (!panel || !panel->get_bool("Vihod"))
    start_routine("okonchanie_audio", okonchanie_audio(dlya_save::obuchalka_tsifra));
}

void obuchalka_start::prav_button() {
  // With a range of 1 to 3, a step right from 3 gives 1, with the notice unless it is switched
  // off; from 1 it gives 2 without one.
  if (dlya_save::obuchalka_tsifra == diapazon_kones) {
    if (!dlya_save::flag_dlya_otkl_Vnimanie)
      if (eng::Animator* panel = vnimanie()) panel->set_bool("Vihod", true);
    dlya_save::obuchalka_tsifra = diapazon_nachalo;
  } else {
    dlya_save::obuchalka_tsifra += 1;
  }
  posle_strelki();
}

void obuchalka_start::lev_button() {
  // The mirror case: with a range of 1 to 3, a step left from 1 gives 3.
  if (dlya_save::obuchalka_tsifra == diapazon_nachalo) {
    if (!dlya_save::flag_dlya_otkl_Vnimanie)
      if (eng::Animator* panel = vnimanie()) panel->set_bool("Vihod", true);
    dlya_save::obuchalka_tsifra = diapazon_kones;
  } else {
    dlya_save::obuchalka_tsifra -= 1;
  }
  posle_strelki();
}

void obuchalka_start::knopka_horoshoVnimanie() {
  // The stored value records the choice, while the flag is what the arrows test, so the notice
  // stops at the very next wrap. With the toggle off, neither is changed.
  if (otkl_Vnimanie->is_on()) {
    engine().store().set_int("otkl_Vnimanie", 1);
    dlya_save::flag_dlya_otkl_Vnimanie = true;
  }
  if (eng::Animator* panel = vnimanie()) panel->set_bool("Vihod", false);
  // Speaks the card that posle_strelki left silent while the notice was up.
  start_routine("okonchanie_audio", okonchanie_audio(dlya_save::obuchalka_tsifra));
}

void obuchalka_start::igrat(const std::shared_ptr<platform::Clip>& clip) {
  if (clip) play_clip(audio_istochnik, clip);
}

void obuchalka_start::skazat_zvuk_tsifri() {
  if (alphabet::is_letter(dlya_save::obuchalka_tsifra))
    igrat(zvuk_tsifri[static_cast<std::size_t>(dlya_save::obuchalka_tsifra)]);
}

void obuchalka_start::skazat_kartinku() {
  if (alphabet::is_letter(dlya_save::obuchalka_tsifra))
    igrat(zvuk_kartinki[static_cast<std::size_t>(dlya_save::obuchalka_tsifra)]);
}

eng::Routine obuchalka_start::okonchanie_audio(int s) {
  if (!alphabet::is_letter(s)) co_return;
  const auto i = static_cast<std::size_t>(s);
  igrat(zvuk_tsifri[i]);
  // The length is read from the source, so the letter's clip has to be started first; the wait
  // keeps the word from cutting it off.
  co_await eng::wait_seconds(clip_length(audio_istochnik));
  igrat(zvuk_kartinki[i]);
}

}  // namespace talvesh

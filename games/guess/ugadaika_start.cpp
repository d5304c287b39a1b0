/*
 * Runs the rounds of the guessing game: a letter from 1 to diapazon_kones that the round has not
 * asked yet is drawn, stored in dlya_save and spoken. A task passes from zadanie() through
 * vibor_sluchainogo() to skazat_zadanie(), whose routine plays the clips one after another. When
 * the round has used up its letters, the next draw first raises the level. The range must be set
 * by start_bez_zadaniya() before a draw, and obnulenie() clears the marks and their count
 * together.
 */
#include "games/guess/ugadaika_start.h"

#include <string>

#include "engine/engine.h"
#include "games/answer_feedback.h"
#include "games/guess/ugadaika_stolknovenie.h"
#include "games/letter_game.h"
#include "parents/dlya_menu.h"
#include "shell/dlya_save.h"
#include "shell/level_step.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(ugadaika_start, zadanie),
    ENG_OP(ugadaika_start, vibor_sluchainogo),
    ENG_OP(ugadaika_start, povtor_zadaniya),
    ENG_OP(ugadaika_start, zanovo),
    ENG_OP(ugadaika_start, obnulenie),
    ENG_OP(ugadaika_start, start_bez_zadaniya),
    ENG_OP(ugadaika_start, zakritie_novie_bukvi),
    ENG_OP(ugadaika_start, knopka_horoshoVnimanie),
    ENG_OP(ugadaika_start, postroit_knopki),
};

// Letters above the range stay visible at 50 of 255, about a fifth opaque.
constexpr std::uint8_t kAlphaOtkrita = 255, kAlphaZakrita = 50;
constexpr std::string_view kNovieBukvi = "guess.new_letters";  // with the letters as {letters}
constexpr std::string_view kVseBukvi = "guess.all_letters";
}  // namespace
std::span<const eng::Op> ugadaika_start::ops() const { return kOps; }

ugadaika_start::ugadaika_start() : bar(*bar_row_of("ugadaika")) {}

void ugadaika_start::fields(eng::FieldBinder& b) {
  b.ref("text_uchim_bukvi", text_uchim_bukvi);
  b.ref("text_novii_uroven", text_novii_uroven);
  b.ref("novii_uroven", novii_uroven);
  b.ref("otkl_Vnimanie", otkl_Vnimanie);
  bar.fields(b);
}

void ugadaika_start::start() {
  bar.capture();
  bar.postroit_knopki();
  Canvas = engine().scene().find("Canvas");
  audio_istochnik = Canvas ? Canvas->get<eng::AudioSource>() : nullptr;

  // Sets diapazon_kones, which the loop below needs as its limit.
  start_bez_zadaniya();
  for (int n = 1; n <= diapazon_kones; ++n) proverka_random[static_cast<std::size_t>(n)] = 0;

  auto& res = engine().resources();
  zvuk_naidi = res.clip("naidi");
  zvuk_poprobui_eshe_raz = res.clip("poprobui");
  // Clips and glyphs are loaded for the whole alphabet, since a rising level opens more letters
  // while the scene runs.
  zvuk_tsifri = alphabet::load_clips(res, "zvuki_tsifr_rus/", 1, alphabet::kol_bukv);
  Bukvi = alphabet::load_sprites(res, "Bukvi/", 1, alphabet::kol_bukv);

  // Each letter button shows its glyph and passes its clicks to its own touch component.
  for (int n = 1; n <= alphabet::kol_bukv; ++n) {
    eng::Object* bukva = engine().scene().find(std::to_string(n));
    if (!bukva) continue;
    if (auto* img = bukva->get<eng::Image>()) img->sprite = Bukvi[static_cast<std::size_t>(n)];
    click_to_touch<ugadaika_stolknovenie>(bukva);
  }
  pokrasit_bukvi();

  // With the notice up no letter is drawn yet; knopka_horoshoVnimanie() asks the first one as it
  // closes the notice.
  if (dlya_save::flag_dlya_otkl_Vnimanie) {
    zadanie();
  } else if (eng::Animator* panel = vnimanie()) {
    panel->set_bool("Vihod", true);
  }
}

eng::Animator* ugadaika_start::vnimanie() const {
  eng::Object* panel = engine().scene().find_any("PanelVnimanie");
  return panel ? panel->get<eng::Animator>() : nullptr;
}

bool ugadaika_start::novie_bukvi_pokazani() const { return novii_uroven && novii_uroven->get_bool("Esti"); }

void ugadaika_start::pokrasit_bukvi() {
  for (int n = 1; n <= alphabet::kol_bukv; ++n) {
    eng::Object* bukva = engine().scene().find(std::to_string(n));
    if (!bukva) continue;
    if (auto* img = bukva->get<eng::Image>())
      img->color = eng::Color{255, 255, 255, n <= diapazon_kones ? kAlphaOtkrita : kAlphaZakrita};
  }
}

// Changes the range without asking anything, so vibor_sluchainogo() can call it in the middle of a
// draw.
void ugadaika_start::start_bez_zadaniya() {
  const alphabet::letter_range r = level_step(false);
  diapazon_nachalo = r.first;
  diapazon_kones = r.last;
  text_uchim_bukvi->set_text(r.label);
  pokrasit_bukvi();
}

void ugadaika_start::knopka_horoshoVnimanie() {
  if (otkl_Vnimanie->is_on()) {
    // The choice goes to the store and also to the flag that start() tests.
    engine().store().set_int("otkl_Vnimanie", 1);
    dlya_save::flag_dlya_otkl_Vnimanie = true;
  }
  if (eng::Animator* panel = vnimanie()) panel->set_bool("Vihod", false);
  zadanie();
}

void ugadaika_start::zadanie() {
  vibor_sluchainogo();
  dlya_save::ugadaika_tsifra_zadanie = sluchain;
  skazat_zadanie(sluchain);
}

void ugadaika_start::vibor_sluchainogo() {
  if (diapazon_kones < 1) return;  // before the start step: no range to draw from
  // With three letters open, three draws bring the count to 3, and the fourth call enters this
  // branch before it draws.
  if (kol_vibrannih >= diapazon_kones) {
    dlya_save::Uroven_igri += 1;
    if (dlya_save::Uroven_igri <= alphabet::kol_urovnei) {
      string_novie_bukvi = std::string(alphabet::level_of(dlya_save::Uroven_igri).cumulative_label);
      text_novii_uroven->set_message(kNovieBukvi, {{"letters", string_novie_bukvi}});
    } else {
      // Past the last level the number is put back, so the round repeats over that level's
      // letters.
      dlya_save::Uroven_igri = alphabet::kol_urovnei;
      text_novii_uroven->set_message(kVseBukvi);
    }
    novii_uroven->set_bool("Esti", true);
    engine().store().set_int("Uroven_igri", dlya_save::Uroven_igri);
    // The dropdown counts from 0, so level 1 is its entry 0.
    if (eng::Object* panel_menu = engine().scene().find_any("Panel_menu"))
      if (auto* menu = panel_menu->get<dlya_menu>())
        if (menu->myDropdown_uroven) menu->myDropdown_uroven->set_value(dlya_save::Uroven_igri - 1);
    // The new range has to be in place before obnulenie(), which clears marks only up to
    // diapazon_kones.
    start_bez_zadaniya();
    obnulenie();
  }
  // Every opened letter marked yet the round not complete (the range changed
  // under it): start the marks afresh rather than draw forever.
  bool ostalis = false;
  // For example, 4 and 5 may keep marks from a wider range while 1 to 3 are asked; if the range
  // then returns to 5, the count is 3 but no letter is free.
  for (int n = 1; n <= diapazon_kones; ++n) ostalis = ostalis || proverka_random[static_cast<std::size_t>(n)] != 1;
  if (!ostalis) obnulenie();
  // Redraws until it meets an unmarked letter; the check above ensures there is one.
  do {
    sluchain = engine().random().range(1, diapazon_kones);
  } while (proverka_random[static_cast<std::size_t>(sluchain)] == 1);
  proverka_random[static_cast<std::size_t>(sluchain)] = 1;
  kol_vibrannih += 1;
}

void ugadaika_start::obnulenie() {
  for (int n = 1; n <= diapazon_kones; ++n) proverka_random[static_cast<std::size_t>(n)] = 0;
  kol_nepravelnih = 0;
  kol_vibrannih = 0;
}

// The flag is raised before zadanie() because the prompt routine reads it, and the cleared count
// keeps this draw from raising the level.
void ugadaika_start::zanovo() {
  flag_poprobui_eshe_raz = true;
  obnulenie();
  zadanie();
}

void ugadaika_start::povtor_zadaniya() { skazat_zadanie(dlya_save::ugadaika_tsifra_zadanie); }

void ugadaika_start::zakritie_novie_bukvi() {
  // Esti is cleared before the prompt starts, because okonchanie_audio() stops short of naming the
  // letter while it is set.
  novii_uroven->set_bool("Esti", false);
  skazat_zadanie(dlya_save::ugadaika_tsifra_zadanie);
}

void ugadaika_start::skazat_zadanie(int s) {
  // One prompt at a time: a new task cuts off the one still being spoken.
  stop_routine("okonchanie_audio");
  start_routine("okonchanie_audio", okonchanie_audio(s));
}

void ugadaika_start::igrat(const std::shared_ptr<platform::Clip>& clip) {
  if (clip) play_clip(audio_istochnik, clip);
}

double ugadaika_start::dlina_klipa() const { return clip_length(audio_istochnik); }

// Each wait lasts as long as the clip just started, so the phrases do not overlap. The retry flag
// is used up here and its phrase is heard once per zanovo().
eng::Routine ugadaika_start::okonchanie_audio(int s) {
  if (flag_poprobui_eshe_raz) {
    flag_poprobui_eshe_raz = false;
    igrat(zvuk_poprobui_eshe_raz);
    co_await eng::wait_seconds(dlina_klipa());
  }
  // A draw that raised the level ends here with its letter unspoken; zakritie_novie_bukvi() says
  // it later from dlya_save.
  if (novie_bukvi_pokazani()) {
    dlya_save::flag_najatie = true;
    co_return;
  }
  igrat(zvuk_naidi);
  co_await eng::wait_seconds(dlina_klipa());
  if (alphabet::is_letter(s)) igrat(zvuk_tsifri[static_cast<std::size_t>(s)]);
  // Set as soon as the letter's clip has started, without waiting for its end.
  dlya_save::flag_najatie = true;
}

}  // namespace talvesh

/*
 * Runs the memory board: deals letters to places, speaks the task and moves the drag letter with
 * the finger. start loads what the range needs, then novoezadanie puts the dealt letters in
 * dlya_save::vibor_tsifri and the asked place in dlya_save::tsifra_zadanie, which the contact
 * handler reads and changes after a fill. update follows the touches and starts a new reminder
 * whenever pauza_dlya_povtora is set. Prompts go through funksiya_dlya_okonchaniya_audio, so a new
 * one replaces one still waiting.
 */
#include "games/memory/zapominalka.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/def_reader.h"
#include "engine/engine.h"
#include "games/answer_feedback.h"
#include "games/letter_game.h"
#include "platform/log.h"
#include "shell/dlya_save.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(zapominalka, novoezadanie),
    ENG_OP(zapominalka, postroit_knopki),
};
}  // namespace
std::span<const eng::Op> zapominalka::ops() const { return kOps; }

zapominalka::zapominalka() : bar(*bar_row_of("zapominalka")) {}

void zapominalka::fields(eng::FieldBinder& b) {
  b.ref("text_uchim_bukvi", text_uchim_bukvi);
  b.texts("tsvet_dlya_bukvi", tsveta);
  bar.fields(b);
}

void zapominalka::create() { kolmest_mestnoe = dlya_save::kolmest; }

void zapominalka::read_colours() {
  // A colour the scene gets wrong leaves that letter's fill white, and says so.
  std::vector<std::string> errors;
  eng::DefReader r(errors);
  tsvet_dlya_bukvi.fill(eng::Color{});
  // The scene's list counts from 0 and letters from 1: tsveta[0] colours letter 1 and tsveta[27]
  // letter 28. Entries beyond that are not read.
  for (std::size_t i = 0; i < tsveta.size() && i < static_cast<std::size_t>(alphabet::kol_bukv); ++i)
    r.colour_value(nlohmann::json(tsveta[i]), "tsvet_dlya_bukvi[" + std::to_string(i) + "]", tsvet_dlya_bukvi[i + 1]);
  if (tsveta.size() != static_cast<std::size_t>(alphabet::kol_bukv))
    errors.push_back("tsvet_dlya_bukvi: " + std::to_string(tsveta.size()) + " colours for 28 letters");
  for (const std::string& e : errors) platform::log_line("zapominalka: " + e);
}

void zapominalka::start() {
  const alphabet::letter_range r = start_letter_game(engine(), bar, text_uchim_bukvi);
  diapazon_nachalo = r.first;
  diapazon_kones = r.last;
  audio_istochnik = owner()->get<eng::AudioSource>();

  zadanie = engine().scene().find("x");
  if (zadanie) {
    // The starting depth is kept for the whole drag; the position is the home to which the contact
    // handler returns "x" after a fill.
    z = zadanie->world_position().z;
    dlya_save::poziciya_zadaniya = zadanie->world_position();
  }

  auto& res = engine().resources();
  load_letters(res, diapazon_nachalo, diapazon_kones, bukvi, zvuk_tsifri);
  bukvi_pustie = alphabet::load_sprites(res, "Bukvi/pustie/", diapazon_nachalo, diapazon_kones);
  bukvi_belie = alphabet::load_sprites(res, "Bukvi/belie/", diapazon_nachalo, diapazon_kones);
  zvuk_naidi = res.clip("naidi");
  read_colours();

  Camerass = engine().scene().find("Camera");
  shirina_ecrana = {static_cast<float>(engine().screen_w()), static_cast<float>(engine().screen_h()), 1};
  const eng::Vec2 ugol = engine().screen_to_world({shirina_ecrana.x, 0});  // the top-right corner
  shirina_ecrana_world = {ugol.x, ugol.y, 0};

  // Comes last, because dealing already uses the sprites, the clips and the audio source set
  // above.
  novoezadanie();
}

void zapominalka::relayout() {
  // The grab offset was measured in the old layout, so the drag has to end before the new home is
  // taken.
  otpustit();
  if (zadanie) dlya_save::poziciya_zadaniya = zadanie->world_position();
  shirina_ecrana = {static_cast<float>(engine().screen_w()), static_cast<float>(engine().screen_h()), 1};
  const eng::Vec2 ugol = engine().screen_to_world({shirina_ecrana.x, 0});
  shirina_ecrana_world = {ugol.x, ugol.y, 0};
}

void zapominalka::novoezadanie() {
  // Clearing the range is enough, as letters are drawn from nowhere else.
  for (int n = diapazon_nachalo; n <= diapazon_kones; ++n)
    if (alphabet::is_letter(n)) proverkamassiva[static_cast<std::size_t>(n)] = 0;
  // A board needs as many different letters as places; the smallest range has three.
  const int mest = std::min(kolmest_mestnoe, diapazon_kones - diapazon_nachalo + 1);
  for (int k = 1; k <= mest; ++k) {
    for (;;) {
      sluchain = engine().random().range(diapazon_nachalo, diapazon_kones);
      // A letter already dealt is drawn again: in the range 1 to 3 with 1 and 3 dealt, only 2
      // passes. The loop ends because mest never exceeds the number of letters in the range.
      if (proverkamassiva[static_cast<std::size_t>(sluchain)] == 1) continue;
      proverkamassiva[static_cast<std::size_t>(sluchain)] = 1;
      if (eng::Object* mesto = engine().scene().find(std::to_string(k)))
        if (auto* img = mesto->get<eng::Image>()) img->sprite = bukvi_pustie[static_cast<std::size_t>(sluchain)];
      // Also replaces the filled mark left here by the previous board.
      dlya_save::vibor_tsifri[static_cast<std::size_t>(k)] = sluchain;
      break;
    }
  }
  // This draws a place, not a letter: with letters 5, 9 and 7 dealt, a 2 asks for letter 9.
  sluchain = engine().random().range(1, kolmest_mestnoe);
  dlya_save::tsifra_zadanie = sluchain;
  const int bukva = dlya_save::vibor_tsifri[static_cast<std::size_t>(sluchain)];
  if (eng::Image* img = kartinka_x(); img && alphabet::is_letter(bukva))
    img->sprite = bukvi[static_cast<std::size_t>(bukva)];
  doska_zapolnena = false;
  funksiya_dlya_okonchaniya_audio(bukva);
  // Stops the old countdown and lets update start a full one; otherwise a reminder could follow
  // right after the new task.
  stop_routine("povtor_zadaniya");
  pauza_dlya_povtora = true;
}

std::shared_ptr<platform::Sprite> zapominalka::zapolnennaya(int bukva) const {
  if (!alphabet::is_letter(bukva)) return nullptr;
  const auto i = static_cast<std::size_t>(bukva);
  // A white sprite that is loaded but empty counts as missing.
  return bukvi_belie[i] && !bukvi_belie[i]->empty() ? bukvi_belie[i] : bukvi[i];
}

void zapominalka::funksiya_dlya_okonchaniya_audio(int s) {
  // The later prompt wins: an earlier one still waiting to name its letter would name the wrong one.
  stop_routine("okonchanie_audio");
  // The routine's name must match the one passed to stop_routine, here and in the contact handler,
  // or an old prompt would go on waiting.
  start_routine("okonchanie_audio", okonchanie_audio(s));
}

void zapominalka::igrat(const std::shared_ptr<platform::Clip>& clip) {
  // Without a clip the source is left as it was, so dlina_klipa goes on measuring the earlier
  // clip.
  if (clip) play_clip(audio_istochnik, clip, 1);
}

double zapominalka::dlina_klipa() const { return clip_length(audio_istochnik); }

eng::Routine zapominalka::okonchanie_audio(int s) {
  // Also ends quietly for the filled mark, which is no letter number.
  if (!alphabet::is_letter(s)) co_return;
  igrat(zvuk_naidi);
  co_await eng::wait_seconds(dlina_klipa());
  igrat(zvuk_tsifri[static_cast<std::size_t>(s)]);
}

eng::Routine zapominalka::povtor_zadaniya() {
  // While this is false update starts no second reminder; it turns true again after the wait,
  // which makes the reminder repeat.
  pauza_dlya_povtora = false;
  co_await eng::wait_seconds(kPauzaPovtora);
  // Between a full board and the next one the task place is already filled: nothing to remind of.
  if (!doska_zapolnena)
    funksiya_dlya_okonchaniya_audio(dlya_save::vibor_tsifri[static_cast<std::size_t>(dlya_save::tsifra_zadanie)]);
  pauza_dlya_povtora = true;
}

eng::Vec3 zapominalka::pod_paltsem(eng::Vec2 screen) const {
  const eng::Vec2 w = engine().screen_to_world(screen);
  // Keeps the letter at the same distance from the finger: grabbed at (5, 3) with "x" at (4, 1),
  // the offset is (1, 2), so a finger at (7, 4) puts it at (6, 2).
  return {w.x - distantsiya.x, w.y - distantsiya.y, z};
}

void zapominalka::update() {
  if (pauza_dlya_povtora) start_routine("povtor_zadaniya", povtor_zadaniya());
  if (!zadanie) return;
  for (const eng::Touch& t : engine().input().touches) {
    // Looked up by id for each touch, so an object that has left the scene gives null and no drag.
    const eng::Object* pod = hit ? engine().scene().by_id(hit) : nullptr;
    const bool derzhim = pod && pod->name() == "x";
    switch (t.phase) {
      case eng::TouchPhase::Began: {
        const eng::Vec2 w = engine().screen_to_world(t.screen);
        eng::Object* o = engine().collider_object_at(w);
        // Whatever lies under the finger is remembered, even a place, but only an object named "x"
        // is dragged.
        hit = o ? o->id() : 0;
        if (o && o->name() == "x") {
          const eng::Vec3 p = zadanie->world_position();
          distantsiya = {w.x - p.x, w.y - p.y, z};
        }
        break;
      }
      case eng::TouchPhase::Moved:
        if (derzhim) zadanie->set_world_position(pod_paltsem(t.screen));
        break;
      case eng::TouchPhase::Ended:
        if (derzhim) {
          // Let go: kept inside the screen's world rectangle (the screen may have changed since the start).
          const eng::Vec2 ugol = engine().screen_to_world({static_cast<float>(engine().screen_w()), 0});
          shirina_ecrana_world = {ugol.x, ugol.y, 0};
          vec = pod_paltsem(t.screen);
          // The limits mirror the corner about the world's origin: with the corner at x 400, 450
          // becomes 400 and -450 becomes -400.
          vec.x = std::clamp(vec.x, -shirina_ecrana_world.x, shirina_ecrana_world.x);
          vec.y = std::clamp(vec.y, -shirina_ecrana_world.y, shirina_ecrana_world.y);
          zadanie->set_world_position({vec.x, vec.y, kZOtpuska});
        }
        break;
      case eng::TouchPhase::Stationary:
        break;
    }
  }
}

}  // namespace talvesh

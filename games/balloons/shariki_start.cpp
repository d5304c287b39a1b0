#include "games/balloons/shariki_start.h"

#include "engine/circle_collider.h"
#include "engine/engine.h"
#include "games/answer_feedback.h"
#include "games/balloons/sal.h"
#include "games/balloons/shariki_stolknovenie.h"
#include "games/letter_game.h"
#include "games/telo.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(shariki_start, novoe_zadanie),        ENG_OP(shariki_start, zvuk_zvezdi),
    ENG_OP(shariki_start, unichtoj_vse_shariki), ENG_OP(shariki_start, dlya_sbrosa_unichtoj_vse_shariki),
    ENG_OP(shariki_start, postroit_knopki),
};

// Where the balloons of slots 1 to 20 start, local to the game's object.
constexpr std::array<eng::Vec2, shariki_start::kMestSharikov + 1> kMesta{{
    {0, 0},      {159, -7},    {-483, -116}, {-61, -30},   {349, -146}, {636, -477}, {74, -257},
    {-272, -45}, {-817, -286}, {601, -154},  {-327, -444}, {-72, -465}, {175, -465}, {413, -479},
    {337, 172},  {603, 172},   {-571, -444}, {-308, 253},  {-697, -29}, {-551, 270}, {-797, 275},
}};

// The room the table of places was made for (world units): the 16:9 screen
// above its bar, less the margin that keeps a balloon's body on the screen,
// with the game's object at (80, 178).
constexpr rect kKomnataMest{-928, -293, 928, 508};
constexpr eng::Vec2 kNachaloMest{80, 178};
// Balloons start at least this share of their touch area's width or height apart.
constexpr float kRazdel = 0.75f;

// Starting velocities of the five slots of each group of five.
constexpr std::array<eng::Vec2, 5> kSkorosti{{{10, 10}, {0, -10}, {-10, 0}, {10, 0}, {0, 10}}};
}  // namespace
std::span<const eng::Op> shariki_start::ops() const { return kOps; }

shariki_start::shariki_start() : bar(*bar_row_of("shariki")) {}

void shariki_start::fields(eng::FieldBinder& b) {
  b.ref("text_uchim_bukvi", text_uchim_bukvi);
  b.value("sharik", sharik);
  b.value("kol_sharikov", kol_sharikov);
  b.value("masshtab_skorosti", masshtab_skorosti);
  b.ref("steni", steni, false);
  bar.fields(b);
}

// Keeps the scene's number within the slots that have a starting place: 0 becomes 1, and 25
// becomes 20.
int shariki_start::kol() const { return std::clamp(kol_sharikov, 1, kMestSharikov); }

// Reads the letter from the first child, the same one napisat() draws on.
int shariki_start::bukva_sharika(const eng::Object* o) { return shown_letter(o ? o->child(0) : nullptr); }

void shariki_start::zagruzit_bukvi() {
  load_letters(engine().resources(), diapazon_nachalo, diapazon_kones, Bukvi, zvuk_tsifri);
}

void shariki_start::start() {
  ubrat_vse_shariki();
  const alphabet::letter_range r = start_letter_game(engine(), bar, text_uchim_bukvi);
  diapazon_nachalo = r.first;
  diapazon_kones = r.last;
  Groop_Sharik = owner();
  Canvas = engine().scene().find("Canvas");
  audio_istochnik = Canvas ? Canvas->get<eng::AudioSource>() : nullptr;
  zagruzit_bukvi();
  auto& res = engine().resources();
  zvuk_molodes = alphabet::load_praise(res, dlya_save::yazik);
  zvuk_naidi = res.clip("naidi");
  jeltii_sharik = res.sprite("jeltii");
  krasnii_sharik = res.sprite("krasnii");
  sinii_sharik = res.sprite("sinii");
  zelenii_sharik = res.sprite("zelenii");
  dlya_save::kol_lopnuvshih = 0;
  // A burst cut short by leaving the scene never set the lock again.
  dlya_save::flag_dlya_kol_lopnuvshih = true;
  zadanie = engine().scene().find("zvezda");
  razmetka();
  novoe_zadanie();
}

std::pair<eng::Vec2, float> shariki_start::krug(const eng::Object& o) const {
  const auto* c = o.get<eng::CircleCollider>();
  const float s = o.world_scale().x;
  const eng::Vec3 p = o.world_position();
  if (!c) return {{p.x, p.y}, 0};
  const float a = o.world_rotation() * 3.14159265f / 180.0f;
  const eng::Vec2 off = c->def.offset * s;
  return {{p.x + off.x * std::cos(a) - off.y * std::sin(a), p.y + off.x * std::sin(a) + off.y * std::cos(a)},
          c->def.radius * s};
}

void shariki_start::razmetka() {
  eng::Engine& e = engine();
  const scene_layout lay = layout_of(e);
  // The touch area's shorter side is the balloon's width.
  const eng::Object* shablon = sharik.empty() ? nullptr : e.scene().template_object(sharik);
  const float shirina = shablon ? shablon->size().x : 0;
  const float bylo = m_masshtab;
  m_masshtab = shirina > 0 ? std::max(1.0f, lay.screen.target / shirina) : 1.0f;
  // The screen above the bar, less the margin that keeps the balloons' bodies on it.
  const rect staraya = m_komnata;
  m_komnata = lay.screen.view;
  if (!lay.bar.empty()) m_komnata.y0 = std::max(m_komnata.y0, lay.bar.y1);
  m_komnata = m_komnata.grown(-otstup());
  // The HUD's controls (the bar lies below the room's floor).
  m_prepyatstviya.clear();
  for (const rect& h : lay.hud)
    if (h.y1 > m_komnata.y0) m_prepyatstviya.push_back(h);
  eng::Object& g = *owner();
  if (m_masshtab != bylo || g.local_scale().x != m_masshtab) {
    // The balloons keep their places on the screen as they grow or shrink with their object.
    std::vector<std::pair<eng::Object*, eng::Vec3>> gde;
    for (std::size_t k = 0; k < g.child_count(); ++k) gde.push_back({g.child(k), g.child(k)->world_position()});
    g.set_local_scale({m_masshtab, m_masshtab});
    for (const auto& [o, w] : gde) o->set_world_position(w);
    e.scene().physics().refit(e.scene());
  }
  if (steni) postroit_steni(e.scene(), *steni, m_komnata, m_prepyatstviya, otstup());
  // Balloons in flight keep their places in the room as shares of its width
  // and height, clear of the controls.
  for (int s = 1; s <= kol(); ++s)
    if (eng::Object* o = sharik_v_slote(s)) {
      const auto [c, r] = krug(*o);
      eng::Vec2 to = c;
      if (!staraya.empty())
        to = {m_komnata.x0 + (c.x - staraya.x0) / staraya.w() * m_komnata.w(),
              m_komnata.y0 + (c.y - staraya.y0) / staraya.h() * m_komnata.h()};
      to = svobodnoe_mesto(to, r, m_komnata, m_prepyatstviya, otstup());
      const eng::Vec3 p = o->world_position();
      o->set_world_position({p.x + to.x - c.x, p.y + to.y - c.y, p.z});
    }
}

std::vector<eng::Vec2> shariki_start::mesta_starta() const {
  const eng::Object* shablon = sharik.empty() ? nullptr : engine().scene().template_object(sharik);
  const auto* c = shablon ? shablon->get<eng::CircleCollider>() : nullptr;
  // The touch area about the collider's centre: no two balloons start on each other's.
  const eng::Object* bukva = shablon ? shablon->child(0) : nullptr;
  const eng::Object* kasanie = bukva ? bukva->find_child("Kasanie") : nullptr;
  const eng::Vec2 off = (c ? c->def.offset : eng::Vec2{}) * m_masshtab;
  rect oblast = kasanie ? world_rect(*kasanie) : rect{};
  if (shablon) {
    const eng::Vec3 t = shablon->world_position();
    oblast = {(oblast.x0 - t.x) * m_masshtab - off.x, (oblast.y0 - t.y) * m_masshtab - off.y,
              (oblast.x1 - t.x) * m_masshtab - off.x, (oblast.y1 - t.y) * m_masshtab - off.y};
  }
  const rect& a = kKomnataMest;
  const rect& b = m_komnata;
  const auto blizko = [](float x, float y) { return std::abs(x - y) <= 0.05f * std::abs(y); };
  const bool drugaya = !blizko(b.w(), a.w()) || !blizko(b.h(), a.h());
  // A balloon may cover at most the edge of another's: most of each, its letter among it, stays uncovered.
  std::vector<eng::Vec2> centri;  // of the colliders placed so far
  const auto svobodno = [&](eng::Vec2 p) {
    for (eng::Vec2 q : centri)
      if (std::abs(p.x - q.x) < kRazdel * oblast.w() && std::abs(p.y - q.y) < kRazdel * oblast.h()) return false;
    return true;
  };
  std::vector<eng::Vec2> out;
  const eng::Vec3 g = owner()->world_position();
  for (int s = 1; s <= kol(); ++s) {
    // The table's place in the world of the reference layout, then in a room of
    // another shape as a share of the reference room across and up, turned a
    // quarter where the room stands upright, so the places spread down its height.
    eng::Vec2 p = kMesta[static_cast<std::size_t>(s)] + kNachaloMest;
    if (drugaya) {
      const eng::Vec2 u{(p.x - a.x0) / a.w(), (p.y - a.y0) / a.h()};
      p = b.h() > b.w() ? eng::Vec2{b.x0 + u.y * b.w(), b.y0 + u.x * b.h()}
                        : eng::Vec2{b.x0 + u.x * b.w(), b.y0 + u.y * b.h()};
    }
    if (c) {
      const float r = c->def.radius * m_masshtab;
      const eng::Vec2 centre = svobodnoe_mesto(p + off, r, m_komnata, m_prepyatstviya, otstup(), svobodno);
      centri.push_back(centre);
      p = centre - off;
    }
    out.push_back({(p.x - g.x) / m_masshtab, (p.y - g.y) / m_masshtab});
  }
  return out;
}

eng::Object* shariki_start::sharik_v_slote(int s) const { return object_in_slot(engine().scene(), clon_sharika, s); }

void shariki_start::ubrat_vse_shariki() {
  // Goes through the slots up to kol_sharikov_statik rather than kol(), so balloons beyond the
  // current count go as well. Id 0 marks a slot as empty.
  for (int s = 0; s <= kol_sharikov_statik; ++s) {
    engine().scene().remove(sharik_v_slote(s));
    clon_sharika[static_cast<std::size_t>(s)] = 0;
  }
}

void shariki_start::pokrasit(eng::Object& o) {
  const int cvet = engine().random().range(1, 4);
  const std::shared_ptr<platform::Sprite>& s = cvet == 1   ? krasnii_sharik
                                               : cvet == 2 ? jeltii_sharik
                                               : cvet == 3 ? zelenii_sharik
                                                           : sinii_sharik;
  if (auto* img = o.get<eng::Image>()) img->sprite = s;
}

void shariki_start::napisat(eng::Object& o, int n) {
  eng::Object* first = o.child(0);
  eng::Image* img = first ? first->get<eng::Image>() : nullptr;
  // The check guards the index into Bukvi; for a number that is no letter the old picture stays.
  if (img && alphabet::is_letter(n)) img->sprite = Bukvi[static_cast<std::size_t>(n)];
}

void shariki_start::razdat_shariki() {
  eng::Object* shablon = sharik.empty() ? nullptr : engine().scene().template_object(sharik);
  kol_sovpad_tsifr = 0;
  for (int s = 1; s <= kol(); ++s) {
    sluchain = engine().random().range(diapazon_nachalo, diapazon_kones);
    eng::Object* o = nullptr;
    if (shablon) {
      o = engine().scene().instantiate(*shablon, owner(), owner()->world_position(), owner()->world_rotation());
      o->set_local_position(shablon->local_position());
      o->set_local_rotation(shablon->local_rotation());
    }
    clon_sharika[static_cast<std::size_t>(s)] = o ? o->id() : 0;
    if (o) {
      click_to_touch<shariki_stolknovenie>(o->child(0));
      pokrasit(*o);
      napisat(*o, sluchain);
    }
    dlya_save::shariki_vibor_tsifri[static_cast<std::size_t>(s)] = sluchain;
  }
  const std::vector<eng::Vec2> mesta = mesta_starta();
  for (int s = 1; s <= kol(); ++s) {
    eng::Object* o = sharik_v_slote(s);
    if (!o) continue;
    const eng::Vec2 p = mesta[static_cast<std::size_t>(s - 1)];
    o->set_local_position({p.x, p.y, 0});
    const eng::Vec2 v = kSkorosti[static_cast<std::size_t>((s - 1) % 5)];
    zadat_skorost(*o, {v.x * masshtab_skorosti, v.y * masshtab_skorosti});
  }
}

void shariki_start::vibrat_zadanie() {
  // Draws a slot, not a letter, so the task is a letter that was dealt to at least one slot, and a
  // letter dealt more often is more likely to be chosen.
  sluchain = engine().random().range(1, kol());
  dlya_save::shariki_tsifra_zadanie = dlya_save::shariki_vibor_tsifri[static_cast<std::size_t>(sluchain)];
  const int n = dlya_save::shariki_tsifra_zadanie;
  start_routine("okonchanie_audio", okonchanie_audio(n));
  if (zadanie && alphabet::is_letter(n))
    if (auto* img = zadanie->get<eng::Image>()) img->sprite = Bukvi[static_cast<std::size_t>(n)];
}

int shariki_start::skolko_s_bukvoi(int n) const {
  int count = 0;
  for (int s = 1; s <= kol(); ++s)
    if (bukva_sharika(sharik_v_slote(s)) == n) ++count;
  return count;
}

void shariki_start::dobavit_zadanie() {
  const int n = dlya_save::shariki_tsifra_zadanie;
  kol_sovpad_tsifr = skolko_s_bukvoi(n);
  // Below eight slots the redraw could run forever: with seven, it picks from slots 1 to 6, and
  // once those all match while slot 7 doesn't, no slot is left to find. With eight, slots 1 to 7
  // are enough for seven matches.
  if (kol_sovpad_tsifr > 6 || kol() < 8) return;
  // With 3 matches this makes 4 passes, each giving the task's letter and a fresh colour to a
  // random balloon that lacked it.
  for (int k = 0; k < 7 - kol_sovpad_tsifr; ++k) {
    eng::Object* o = nullptr;
    do {
      i = engine().random().range(1, kol() - 1);
      o = sharik_v_slote(i);
    } while (bukva_sharika(o) == n);
    if (!o) continue;
    napisat(*o, n);
    pokrasit(*o);
    dlya_save::shariki_vibor_tsifri[static_cast<std::size_t>(i)] = n;
  }
}

void shariki_start::ubrat_lishnie() {
  const int n = dlya_save::shariki_tsifra_zadanie;
  kol_sovpad_tsifr = skolko_s_bukvoi(n);
  // A range of one letter has to stop here, since the draw below looks for a letter other than the
  // task's and would never end.
  if (kol_sovpad_tsifr < 8 || diapazon_kones <= diapazon_nachalo) return;
  // With 9 matches this makes 2 passes; each changes the lowest matching slot and breaks off, so
  // the next pass finds the following one.
  for (int k = 0; k < kol_sovpad_tsifr - 7; ++k) {
    for (int s = 1; s <= kol(); ++s) {
      eng::Object* o = sharik_v_slote(s);
      if (bukva_sharika(o) != n) continue;
      do {
        sluchain = engine().random().range(diapazon_nachalo, diapazon_kones);
      } while (sluchain == n);
      pokrasit(*o);
      napisat(*o, sluchain);
      dlya_save::shariki_vibor_tsifri[static_cast<std::size_t>(s)] = sluchain;
      break;
    }
  }
}

void shariki_start::novoe_zadanie() {
  if (flag == 1) {
    kol_sovpad_tsifr = 0;
    start_routine("Pauza", Pauza());
  } else {
    // The order matters: the task is picked from the letters just dealt, and the two corrections
    // after it count balloons against that task.
    razdat_shariki();
    vibrat_zadanie();
    dobavit_zadanie();
    ubrat_lishnie();
    // A burst cut short (its balloon removed before its burst event) must not lock the new task.
    dlya_save::flag_dlya_kol_lopnuvshih = true;
  }
  // Also reached while Pauza is still waiting. Pauza2 has set the burst count to 0 by then, so the
  // reopened flag can't end a round early.
  dlya_save::flag_dlya_unichtoj_sharika = true;
}

eng::Routine shariki_start::Pauza() {
  co_await eng::wait_seconds(kPauzaZadaniya);
  // Must be cleared before the call, or novoe_zadanie() would start another Pauza instead of
  // dealing balloons.
  flag = 0;
  novoe_zadanie();
}

eng::Routine shariki_start::Pauza2() {
  co_await eng::wait_seconds(kPauzaSaluta);
  sluchainii_molodes = praise(engine(), audio_istochnik, zvuk_molodes);
  dlya_save::kol_lopnuvshih = 0;
  flag = 1;
  // Removes only what the slots hold, so the fireworks launched next, a child of the same object
  // but in no slot, are left to play.
  ubrat_vse_shariki();
  if (auto* zapusk = owner()->get<sal>()) zapusk->salutik();
  novoe_zadanie();
}

void shariki_start::igrat(const std::shared_ptr<platform::Clip>& clip) { play_clip(audio_istochnik, clip); }

eng::Routine shariki_start::okonchanie_audio(int s) {
  igrat(zvuk_naidi);
  // Measures the clip igrat() has just put on the source, so the letter's sound follows the prompt
  // instead of cutting it off; with no source or clip the wait is 0 seconds.
  co_await eng::wait_seconds(clip_length(audio_istochnik));
  if (alphabet::is_letter(s)) igrat(zvuk_tsifri[static_cast<std::size_t>(s)]);
}

void shariki_start::zvuk_zvezdi() {
  start_routine("okonchanie_audio", okonchanie_audio(dlya_save::shariki_tsifra_zadanie));
}

void shariki_start::unichtoj_vse_shariki() { start_routine("Pauza2", Pauza2()); }

void shariki_start::dlya_sbrosa_unichtoj_vse_shariki() {
  dlya_save::kol_lopnuvshih = 0;
  flag = 0;
  if (text_uchim_bukvi) text_uchim_bukvi->set_text(std::string(alphabet::levels[1].group_label));
  dlya_save::obuchalka_tsifra = 1;
  diapazon_nachalo = 1;
  diapazon_kones = 3;
  zagruzit_bukvi();
  ubrat_vse_shariki();
  novoe_zadanie();
}

}  // namespace talvesh

/*
 * Fills and lays out the parents' progress view from a copy of the record of play. Opening takes
 * the copy, then razmetka places the parts and obnovit fills them, ending with podrobnosti for the
 * chosen letter. That order matters, because razmetka works out the bar width that obnovit draws
 * with, and obnovit stores the states that the detail's heading reads. Saving a table and
 * resetting work on the live record, and a reset takes a fresh copy before the view is filled
 * again. A touched tile finds the view among the scene's controllers and passes it the number in
 * its own name.
 */
#include "parents/uspehi.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "alphabet/bukvi.h"
#include "engine/engine.h"
#include "parents/tablitsa_uspehov.h"
#include "platform/messages.h"
#include "shell/zhurnal.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(uspehi, otkrit),         ENG_OP(uspehi, zakrit),         ENG_OP(uspehi, sohranit_tablitsu),
    ENG_OP(uspehi, najatie_sbrosa), ENG_OP(uspehi, otjatie_sbrosa),
};
const eng::Op kBukvaOps[] = {ENG_OP(uspehi_bukva, najatie)};

using platform::Tally;

// A child's name with its number ("D3", "Stroka2"), built by appending: GCC 12's
// optimiser warns falsely on a short literal plus a temporary string.
std::string imya(std::string_view osnova, int n) {
  std::string out(osnova);
  out += std::to_string(n);
  return out;
}

// How each state shows: the tile's colour, the letter's tint, and its mark, whose
// shape tells the states apart without their colours.
struct vid {
  eng::Color plitka, bukva;
  const char* znak;
  const char* soobshenie;
};
// A state other than znaet or uchit gets the look of a letter not met.
const vid& vid_sostoyaniya(sostoyanie s) {
  static const vid kNe{{236, 235, 243, 255}, {255, 255, 255, 110}, "ui/mark_new", "progress.state_not_met"};
  static const vid kUchit{
      {255, 217, 122, 255}, {255, 255, 255, 255}, "ui/mark_practising", "progress.state_practising"};
  static const vid kZnaet{{155, 229, 143, 255}, {255, 255, 255, 255}, "ui/ok", "progress.state_known"};
  return s == sostoyanie::znaet ? kZnaet : s == sostoyanie::uchit ? kUchit : kNe;
}

// The months as the detail names a day ("5 March").
constexpr std::string_view kMesyatsi[] = {
    "date.month_1", "date.month_2", "date.month_3", "date.month_4",  "date.month_5",  "date.month_6",
    "date.month_7", "date.month_8", "date.month_9", "date.month_10", "date.month_11", "date.month_12",
};

// The day is cut out of the text by position, and std::stoi drops the leading zero: for
// "2024-03-05" the month is 3, which picks index 2, "date.month_3", and the day shows as "5".
std::string den_i_mesyats(platform::Day d) {
  const std::string t = platform::day_text(d);  // YYYY-MM-DD
  const int mesyats = std::stoi(t.substr(5, 2));
  const platform::MessageArg args[] = {
      {"day", std::to_string(std::stoi(t.substr(8, 2)))},
      {"month", platform::messages().text(kMesyatsi[static_cast<std::size_t>(mesyats - 1)])}};
  return platform::messages().text("date.day_month", args);
}

// Looks at direct children and returns the first with that name. A null parent gives null, so
// lookups can be nested and a part absent from the scene is passed over by polozhit and tekst.
eng::Object* rebenok(eng::Object* o, const std::string& name) {
  if (!o) return nullptr;
  for (std::size_t i = 0; i < o->child_count(); ++i)
    if (o->child(i)->name() == name) return o->child(i);
  return nullptr;
}

eng::Text* tekst(eng::Object* o, const std::string& name) {
  eng::Object* c = rebenok(o, name);
  return c ? c->get<eng::Text>() : nullptr;
}

// Keeps the object's own z, so laying out does not change its depth.
void polozhit(eng::Object* o, float x, float y) {
  if (o) o->set_local_position({x, y, o->local_position().z});
}

void polozhit(eng::Object* o, float x, float y, float w, float h) {
  if (!o) return;
  polozhit(o, x, y);
  o->set_size({w, h});
}

// Geometry of the view in world units, before the upright panel's scale. Sideways
// the panel fills the least view the camera shows; upright it is laid out at this
// width and scaled up to the screen's.
constexpr float kPlitka = 124, kShag = 138;  // a tile and the step from one to the next
// The strip's measures: the widest step between days, the widest bar and the height of the longest
// bar.
constexpr float kDenShag = 68, kStolbikW = 42, kStolbikMax = 70;
constexpr float kKnopkaH = 118;
constexpr float kPolyaPaneli = 0.0375f;  // the panel picture's shadow margin, a share of its height

}  // namespace

std::span<const eng::Op> uspehi::ops() const { return kOps; }
std::span<const eng::Op> uspehi_bukva::ops() const { return kBukvaOps; }

void uspehi::fields(eng::FieldBinder& b) {
  b.ref("panel", panel);
  b.ref("text_znaet", text_znaet);
  b.ref("setka", setka);
  b.ref("legenda", legenda);
  b.ref("podrobno", podrobno);
  b.ref("dni", dni);
  b.ref("knopki", knopki);
  b.ref("text_soobshenie", text_soobshenie);
  b.ref("text_taimera", derzhat.text_taimera);
}

// Laid out for the screen from the start, as every text is measured in its box.
void uspehi::start() {
  derzhat.sbros();
  razmetka();
}

// The filling has to follow the layout here too: a new shape can change m_stolbik_w, and the bars
// get their size in obnovit.
void uspehi::relayout() {
  razmetka();
  obnovit();
}

eng::Object* uspehi::plitka(int n) const { return rebenok(setka, std::to_string(n)); }

// The view works on this copy until it is opened again or the record is reset. The choice, the
// message and the reset flag are cleared first, so nothing from the last visit shows, and the
// panel is told to appear after its parts are filled.
void uspehi::otkrit() {
  m_zapis = zhurnal::zapis().record();
  vibrannaya = 0;
  m_sbrosheno = false;
  if (text_soobshenie) text_soobshenie->set_text("");
  razmetka();
  obnovit();
  if (panel) panel->set_bool("esti", true);
}

// Closing counts as letting go of the reset button, through the same call that otjatie_sbrosa
// makes.
void uspehi::zakrit() {
  derzhat.otjatie(*this);
  if (panel) panel->set_bool("esti", false);
}

void uspehi::obnovit() {
  auto& res = engine().resources();
  int znaet = 0;
  for (int n = 1; n <= platform::PlayRecord::kLetters; ++n) {
    const sostoyanie s = sostoyanie_bukvi(platform::letter_totals(m_zapis, n));
    // The state is stored and counted before the tile is looked up, so the total stays right even
    // if a tile is absent. Letters count from 1, which is why the array has one place more than
    // there are letters.
    m_sostoyaniya[static_cast<std::size_t>(n)] = s;
    if (s == sostoyanie::znaet) ++znaet;
    eng::Object* p = plitka(n);
    if (!p) continue;
    const vid& v = vid_sostoyaniya(s);
    if (auto* img = p->get<eng::Image>()) img->color = v.plitka;
    if (eng::Object* b = rebenok(p, "Bukva"))
      if (auto* img = b->get<eng::Image>()) {
        img->sprite = res.sprite("Bukvi/" + std::to_string(n));
        img->color = v.bukva;
      }
    if (eng::Object* z = rebenok(p, "Znak"))
      if (auto* img = z->get<eng::Image>()) img->sprite = res.sprite(v.znak);
    p->set_local_scale({1, 1});
  }
  if (text_znaet)
    text_znaet->set_message(
        "progress.known", {{"known", std::to_string(znaet)}, {"all", std::to_string(platform::PlayRecord::kLetters)}});

  // The strip: the oldest day first, each bar as long as its minutes against the longest.
  const platform::Day segodnya = zhurnal::zapis().today();
  std::array<int, kDnei> minuti{};
  // Starts at 1, not 0, so that fourteen days without play do not lead to a division by zero
  // below.
  int bolshe = 1;
  for (int k = 0; k < kDnei; ++k) {
    // For k = 0 this is the day 13 days ago, for k = 13 it is today. A day with no entry counts as
    // 0 minutes.
    const auto it = m_zapis.days.find(segodnya - (kDnei - 1) + k);
    // Rounds to the nearest minute: 29 seconds give 0, 30 give 1 and 90 give 2.
    minuti[static_cast<std::size_t>(k)] = it == m_zapis.days.end() ? 0 : (it->second.seconds + 30) / 60;
    bolshe = std::max(bolshe, minuti[static_cast<std::size_t>(k)]);
  }
  for (int k = 0; k < kDnei; ++k) {
    eng::Object* d = rebenok(dni, imya("D", k + 1));
    if (!d) continue;
    const int m = minuti[static_cast<std::size_t>(k)];
    // With a longest day of 20 minutes, 5 minutes give 70 * 5 / 20 = 17.5 units. One minute would
    // give 3.5 and is raised to 6, so that it stands out from the 3 unit stub of a day without
    // play.
    const float h = m > 0 ? std::max(6.0f, kStolbikMax * static_cast<float>(m) / static_cast<float>(bolshe)) : 3.0f;
    // Bars stand on a common foot at -50. An object is placed by its centre, hence half the
    // height, and the number of minutes sits 16 above the bar's top.
    polozhit(rebenok(d, "Stolbik"), 0, -50 + h / 2, m_stolbik_w, h);
    polozhit(rebenok(d, "Minuti"), 0, -50 + h + 16);
    if (eng::Text* t = tekst(d, "Minuti")) t->set_text(m > 0 ? std::to_string(m) : std::string());
    const std::string den = platform::day_text(segodnya - (kDnei - 1) + k);
    if (eng::Text* t = tekst(d, "Data")) t->set_text(std::to_string(std::stoi(den.substr(8, 2))));
  }
  // Comes last because the heading takes the letter's state from m_sostoyaniya, filled above.
  podrobnosti();
}

// Clears the lines and sets the tiles back to their plain size before anything else, so that the
// early return for no chosen letter leaves just the hint, and a new choice does not leave the
// former tile enlarged.
void uspehi::podrobnosti() {
  eng::Text* zagolovok = tekst(podrobno, "Zagolovok");
  std::array<eng::Text*, 7> stroki{};
  for (std::size_t k = 0; k < stroki.size(); ++k) stroki[k] = tekst(podrobno, imya("Stroka", static_cast<int>(k + 1)));
  for (eng::Text* t : stroki)
    if (t) t->set_text("");
  for (int n = 1; n <= platform::PlayRecord::kLetters; ++n)
    if (eng::Object* p = plitka(n)) p->set_local_scale({1, 1});
  if (!alphabet::is_letter(vibrannaya)) {
    if (zagolovok) zagolovok->set_message("progress.hint");
    return;
  }
  if (eng::Object* p = plitka(vibrannaya)) p->set_local_scale({1.12f, 1.12f});
  const platform::LetterTotals t = platform::letter_totals(m_zapis, vibrannaya);
  const auto& msg = platform::messages();
  const auto c = [&t](Tally k) { return std::to_string(platform::at(t.tallies, k)); };
  if (zagolovok)
    zagolovok->set_message("progress.detail_heading",
                           {{"letter", std::string(alphabet::bukva(vibrannaya))},
                            {"state", msg.text(vid_sostoyaniya(sostoyanie_pokazannoi(vibrannaya)).soobshenie)}});
  const auto pokazat = [&](std::size_t k, std::string_view name, std::initializer_list<platform::MessageArg> args) {
    if (stroki[k]) stroki[k]->set_message(name, args);
  };
  pokazat(0, "progress.detail_answers",
          {{"game", msg.text("game.guess")}, {"right", c(Tally::guess_right)}, {"wrong", c(Tally::guess_wrong)}});
  pokazat(
      1, "progress.detail_answers",
      {{"game", msg.text("game.balloons")}, {"right", c(Tally::balloons_right)}, {"wrong", c(Tally::balloons_wrong)}});
  pokazat(2, "progress.detail_answers",
          {{"game", msg.text("game.flight")}, {"right", c(Tally::flight_right)}, {"wrong", c(Tally::flight_wrong)}});
  pokazat(3, "progress.detail_memory", {{"game", msg.text("game.memory")}, {"filled", c(Tally::memory_filled)}});
  pokazat(4, "progress.detail_tracing",
          {{"game", msg.text("game.write")},
           {"finished", c(Tally::tracing_finished)},
           {"given_up", c(Tally::tracing_given_up)}});
  pokazat(5, "progress.detail_cards", {{"game", msg.text("game.cards")}, {"shown", c(Tally::cards_shown)}});
  if (t.last)
    pokazat(6, "progress.detail_last", {{"date", den_i_mesyats(*t.last)}});
  else
    pokazat(6, "progress.detail_never", {});
}

// A number that is not a letter clears the choice, and the hint comes back.
void uspehi::pokazat_bukvu(int n) {
  vibrannaya = alphabet::is_letter(n) ? n : 0;
  podrobnosti();
}

// Sets places and sizes for the present screen, and may run again at any time, as it works from
// the screen and the constants, not from earlier places. Both shapes share the helpers below,
// which place a block's parts relative to the block's own centre.
void uspehi::razmetka() {
  eng::Object* p = panel ? panel->owner() : nullptr;
  if (!p) return;
  const float ppu = engine().pixels_per_unit();
  const float view_w = static_cast<float>(engine().screen_w()) / ppu;
  const float view_h = static_cast<float>(engine().screen_h()) / ppu;
  const bool stoya = engine().screen_h() > engine().screen_w();
  // The letters in rows of `kolonki` from the top right, as they are read (in
  // every language: the alphabet reads right to left), the grid's top left at x0, y0.
  const auto setka_v = [&](int kolonki, float x0, float y0) {
    // Division rounded up, so a last row that is not full still counts: 28 letters in 6 columns
    // take (28 + 5) / 6 = 5 rows.
    const int ryadi = (platform::PlayRecord::kLetters + kolonki - 1) / kolonki;
    const float w = static_cast<float>(kolonki - 1) * kShag + kPlitka;
    const float h = static_cast<float>(ryadi - 1) * kShag + kPlitka;
    polozhit(setka, x0 + w / 2, y0 - h / 2, w, h);
    for (int n = 1; n <= platform::PlayRecord::kLetters; ++n) {
      const int i = n - 1;
      // Columns count from the right edge. With 7 columns the grid is 6 * 138 + 124 = 952 wide, so
      // letter 1 stands at 476 - 62 = 414, letter 7 at -414, and letter 8 is back at 414 one row
      // lower.
      polozhit(plitka(n), w / 2 - kPlitka / 2 - static_cast<float>(i % kolonki) * kShag,
               h / 2 - kPlitka / 2 - static_cast<float>(i / kolonki) * kShag, kPlitka, kPlitka);
    }
  };
  const auto dni_v = [&](float cx, float cy, float w) {
    // Fourteen days at the full step of 68 need 952 units, the width of seven columns of letters.
    // In a width of 680 the step shrinks to about 48.6, and the bars, at 0.62 of it, to about 30.
    const float shag = std::min(kDenShag, w / kDnei);
    polozhit(dni, cx, cy);
    polozhit(rebenok(dni, "Zagolovok"), 0, 75, w, 40);
    for (int k = 0; k < kDnei; ++k) {
      eng::Object* d = rebenok(dni, imya("D", k + 1));
      polozhit(d, -w / 2 + shag / 2 + static_cast<float>(k) * shag, 0, shag, 160);
      polozhit(rebenok(d, "Data"), 0, -72, shag, 30);
      // Only the size is set here: the height at which the number stands depends on its bar, so
      // obnovit places it.
      if (eng::Object* m = rebenok(d, "Minuti")) m->set_size({shag, 30});
    }
    m_stolbik_w = std::min(kStolbikW, shag * 0.62f);
  };
  const auto podrobno_v = [&](float cx, float top, float w) {
    // The block's height is its heading and seven lines, 70 + 7 * 44 = 378, and 189 is half of
    // that. A change to the number or height of the lines has to be made in all of these figures,
    // and in the heights reckoned for the upright view.
    polozhit(podrobno, cx, top - 189, w, 378);
    polozhit(rebenok(podrobno, "Zagolovok"), 0, 189 - 35, w, 70);
    for (int k = 0; k < 7; ++k)
      polozhit(rebenok(podrobno, imya("Stroka", static_cast<int>(k + 1))), 0,
               189 - 70 - 22 - static_cast<float>(k) * 44, w, 44);
  };
  // An entry of the legend, placed in the legend's frame.
  const auto legenda_v = [&](int k, float x, float y, float w) {
    // Entries are taken by their order among the children, not by name, so the legend's first
    // three children must be the three entries.
    eng::Object* l = legenda ? legenda->child(static_cast<std::size_t>(k)) : nullptr;
    polozhit(l, x, y, w, 46);
    polozhit(rebenok(l, "Znak"), -w / 2 + 21, 0);
    polozhit(rebenok(l, "Text"), 26, 0, w - 52, 46);
  };
  const auto knopka_v = [&](const char* name, float x, float y, float w) {
    eng::Object* k = rebenok(knopki, name);
    polozhit(k, x, y, w, kKnopkaH);
    polozhit(rebenok(k, "Text"), 0, 0, w, kKnopkaH);
  };

  if (!stoya) {
    // Sideways: the letters on the left, a column of detail beside them, the strip
    // under the letters, the buttons along the foot.
    constexpr float W = eng::Engine::kViewW, H = eng::Engine::kViewH;
    constexpr float setka_w = 6 * kShag + kPlitka;
    p->set_size({W, H});
    p->set_local_scale({1, 1});
    // The column of detail takes what the grid leaves: it starts at -755 + 952 + 40 = 237 and is
    // 755 - 237 = 518 wide, with its centre at 496.
    const float x0 = -755, top = 405, col = x0 + setka_w + 40, col_w = 755 - col, col_x = col + col_w / 2;
    polozhit(rebenok(p, "Heading"), 0, 455, 1200, 70);
    setka_v(7, x0, top);
    polozhit(text_znaet ? text_znaet->owner() : nullptr, col_x, 380, col_w, 56);
    polozhit(legenda, col_x, 272, col_w, 138);
    for (int k = 0; k < 3; ++k) legenda_v(k, 0, 46 - static_cast<float>(k) * 46, col_w);
    podrobno_v(col_x, 196, col_w);
    dni_v(x0 + setka_w / 2, -250, setka_w);
    polozhit(text_soobshenie ? text_soobshenie->owner() : nullptr, 0, -357, 1500, 44);
    polozhit(knopki, 0, -438);
    knopka_v("Sohranit", -455, 0, 430);
    knopka_v("Sbros", 0, 0, 430);
    knopka_v("Zakrit", 420, 0, 300);
    return;
  }

  // Upright: one under the other, the panel then scaled up to the screen. The
  // letters take the number of columns that lets everything grow most.
  struct vid_stoya {
    int kolonki = 7;
    float w = 0, h = 0, content_w = 0, content_h = 0, s = 0;
  };
  const auto vid_dlya = [&](int kolonki) {
    vid_stoya v;
    v.kolonki = kolonki;
    const int ryadi = (platform::PlayRecord::kLetters + kolonki - 1) / kolonki;
    const float setka_w = static_cast<float>(kolonki - 1) * kShag + kPlitka;
    const float setka_h = static_cast<float>(ryadi - 1) * kShag + kPlitka;
    v.content_w = std::max(setka_w, 680.0f);
    const bool dva_ryada = v.content_w < 1000;
    // The heights and gaps of the blocks from top to bottom: heading, count, grid, legend, detail,
    // strip, message, buttons. They must match the calls of dalee below, or the column no longer
    // fits the panel made for it.
    v.content_h = 70 + 16 + 56 + 16 + setka_h + 20 + 46 + 20 + 378 + 20 + 182 + 16 + 40 + 16 +
                  (dva_ryada ? 2 * kKnopkaH + 16 : kKnopkaH);
    // The picture's shadow margin is a share of the panel's height, so the content is divided by
    // what remains after both margins, and a little room is added.
    v.w = v.content_w / (1 - 2 * kPolyaPaneli * 0.62f) + 30;
    v.h = v.content_h / (1 - 2 * kPolyaPaneli) + 20;
    // The scale is held back by the narrower fit, with 20 units kept free in both directions, and
    // stops at 2.2.
    v.s = std::min({2.2f, (view_w - 20) / v.w, (view_h - 20) / v.h});
    return v;
  };
  vid_stoya v = vid_dlya(7);
  // More columns make the panel wider and fewer make it taller. In a view of 1000 by 2000 units, 7
  // columns allow a scale of about 0.95, held by the width, and 4 about 0.86, held by the height,
  // so 6 win with 0.99. On a tie the number tried first stays.
  for (int kolonki : {4, 5, 6})
    if (const vid_stoya u = vid_dlya(kolonki); u.s > v.s) v = u;
  p->set_size({v.w, v.h});
  p->set_local_scale({v.s, v.s});
  const float cw = v.content_w;
  float y = v.content_h / 2;
  // Takes the next block off the column: returns the block's centre and moves y below it and its
  // gap. From y = 100, dalee(70, 16) returns 65 and leaves y at 14.
  const auto dalee = [&y](float h, float gap) {
    const float c = y - h / 2;
    y -= h + gap;
    return c;
  };
  polozhit(rebenok(p, "Heading"), 0, dalee(70, 16), cw, 70);
  polozhit(text_znaet ? text_znaet->owner() : nullptr, 0, dalee(56, 16), cw, 56);
  const int ryadi = (platform::PlayRecord::kLetters + v.kolonki - 1) / v.kolonki;
  const float setka_w = static_cast<float>(v.kolonki - 1) * kShag + kPlitka;
  // setka_v and podrobno_v want a top edge, not a centre, so y is kept before dalee moves it, and
  // what dalee returns is dropped.
  const float setka_top = y;
  dalee(static_cast<float>(ryadi - 1) * kShag + kPlitka, 20);
  setka_v(v.kolonki, -setka_w / 2, setka_top);
  polozhit(legenda, 0, dalee(46, 20), cw, 46);
  for (int k = 0; k < 3; ++k) legenda_v(k, -cw / 3 + static_cast<float>(k) * cw / 3, 0, cw / 3);
  const float podrobno_top = y;
  dalee(378, 20);
  podrobno_v(0, podrobno_top, cw);
  dni_v(0, dalee(182, 16) + 4, cw);
  polozhit(text_soobshenie ? text_soobshenie->owner() : nullptr, 0, dalee(40, 16), cw, 40);
  // The same limit of 1000 as in dva_ryada, which reckoned the height for one or two rows of
  // buttons. In two rows the frame is centred on the upper one, and "Zakrit" hangs 118 + 16 below
  // it.
  if (cw < 1000) {
    const float kw = (cw - 20) / 2;
    polozhit(knopki, 0, dalee(kKnopkaH, 16));
    knopka_v("Sohranit", -kw / 2 - 10, 0, kw);
    knopka_v("Sbros", kw / 2 + 10, 0, kw);
    knopka_v("Zakrit", 0, -kKnopkaH - 16, kw);
  } else {
    polozhit(knopki, 0, dalee(kKnopkaH, 0));
    knopka_v("Sohranit", -318, 0, 320);
    knopka_v("Sbros", 18, 0, 320);
    knopka_v("Zakrit", 346, 0, 260);
  }
}

// Writes the live record, not the view's copy, in the language of the texts. The table is saved
// even when there is no text to report it on.
void uspehi::sohranit_tablitsu() {
  const platform::RecordStore& zapis = zhurnal::zapis();
  const std::string imya = imya_tablitsi(zapis.today());
  const std::string tablitsa = tablitsa_uspehov(zhurnal::zapis().record(), slova_iz_kataloga());
  const std::optional<std::string> kuda = engine().device().save_document(imya, tablitsa, "text/csv");
  if (!text_soobshenie) return;
  if (kuda)
    text_soobshenie->set_message("progress.saved", {{"file", kuda->empty() ? imya : *kuda}});
  else
    text_soobshenie->set_message("progress.save_failed");
}

void uspehi::najatie_sbrosa() {
  // Cleared at the press, so that letting go too early does not repeat the message of an earlier
  // reset.
  m_sbrosheno = false;
  derzhat.najatie(*this, [this] {
    zhurnal::zapis().reset();
    m_zapis = zhurnal::zapis().record();
    // The choice is dropped before obnovit, which would otherwise show the emptied detail of the
    // letter chosen before.
    vibrannaya = 0;
    m_sbrosheno = true;
    obnovit();
    if (text_soobshenie) text_soobshenie->set_message("progress.reset_done");
  });
}

// Letting go clears the countdown; a reset done says so again.
void uspehi::otjatie_sbrosa() {
  derzhat.otjatie(*this);
  if (m_sbrosheno && text_soobshenie) text_soobshenie->set_message("progress.reset_done");
}

void uspehi_bukva::najatie() {
  for (eng::Controller* c : engine().scene().controllers())
    if (auto* u = dynamic_cast<uspehi*>(c)) {
      // The tile's name is its letter's number, "12" for letter 12. std::atoi gives 0 for a name
      // that does not start with a number.
      u->pokazat_bukvu(std::atoi(owner()->name().c_str()));
      return;
    }
}

}  // namespace talvesh

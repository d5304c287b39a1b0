#include "shell/zastavka.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "alphabet/bukvi.h"
#include "engine/engine.h"
#include "platform/arabic_shaper.h"
#include "platform/log.h"
#include "shell/dlya_save.h"
#include "shell/texts.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(zastavka, otkl_obuchalku),
    ENG_OP(zastavka, zakrit_panel_otsenki),
    ENG_OP(zastavka, zakrit_nikogda_panel_otsenki),
    ENG_OP(zastavka, zakrit_horosho_panel_otsenki),
    ENG_OP(zastavka, najatie_otsenki),
    ENG_OP(zastavka, otjatie_otsenki),
};
}  // namespace
std::span<const eng::Op> zastavka::ops() const { return kOps; }

void zastavka::fields(eng::FieldBinder& b) {
  b.ref("zastavka_text", zastavka_text);
  b.ref("spravka_anim", spravka_anim);
  b.ref("Panel_osenki", Panel_osenki);
  b.ref("go1", go1);
  b.ref("go2", go2);
  b.ref("go3", go3);
  b.ref("go4", go4);
  b.ref("go5", go5);
  b.ref("go6", go6);
  b.ref("yaziki", yaziki, false);
  b.ref("text_vse_igri_vikl", text_vse_igri_vikl, false);
  b.ref("text_taimera_otsenki", derzhat_otsenku.text_taimera);
}

void zastavka::create() {
  auto& store = engine().store();
  using d = dlya_save;

  // 1-3: first-run keys and the launch counter (negative: rated or never ask).
  if (!store.has_key("Versiya")) store.set_int("Versiya", 111);
  if (!store.has_key("kolich_zapuskov")) store.set_int("kolich_zapuskov", 0);
  // The count stops at the largest int rather than wrapping into the negative sentinels.
  const int zapuski = store.get_int("kolich_zapuskov");
  if (zapuski >= 0 && zapuski < std::numeric_limits<int>::max()) store.set_int("kolich_zapuskov", zapuski + 1);

  // 4: game switches, 1 = switched off.
  d::flag_vikl_obuchalki = store.get_int("flag_vikl_obuchalki") == 1;
  d::flag_vikl_polet = store.get_int("flag_vikl_polet") == 1;
  d::flag_vikl_shariki = store.get_int("flag_vikl_shariki") == 1;
  d::flag_vikl_ugadaika = store.get_int("flag_vikl_ugadaika") == 1;
  d::flag_vikl_zapominalka = store.get_int("flag_vikl_zapominalka") == 1;
  d::flag_vikl_pishem = store.get_int("flag_vikl_pishem") == 1;

  // 5: hide the buttons of switched-off games; the others stay as the scene has them.
  if (d::flag_vikl_obuchalki) go3->set_active(false);
  if (d::flag_vikl_polet) go1->set_active(false);
  if (d::flag_vikl_shariki) go2->set_active(false);
  if (d::flag_vikl_ugadaika) go4->set_active(false);
  if (d::flag_vikl_zapominalka) go5->set_active(false);
  if (d::flag_vikl_pishem) go6->set_active(false);
  pokazat_vse_igri_vikl();

  // 6: a stored code other than the three is ignored.
  const std::string stored = store.get_text("yazik");
  for (const char* code : {"_eng", "_rus", "_arab"})
    if (stored == code) d::yazik = code;

  // 7: level 1 to 7. A stored value below 1 (0: none, or not a whole number) is
  // level 1 and stored so; one above 7 is played as level 7 and kept.
  const int uroven = store.get_int("Uroven_igri");
  d::Uroven_igri = alphabet::clamp_level(uroven);
  if (store.has_key("Uroven_igri") && uroven != d::Uroven_igri) {
    const std::string text = store.get_text("Uroven_igri");
    platform::log_line("zastavka: the stored level " + (text.empty() ? std::to_string(uroven) : '"' + text + '"') +
                       " is not a level 1 to 7: level " + std::to_string(d::Uroven_igri) + " is played");
  }
  if (uroven < 1) store.set_int("Uroven_igri", 1);

  // 8: title, and on a first run the language of the system.
  const std::string arabic_title = platform::shape_arabic(kTitleArabic);
  if (!d::yazik.empty()) {
    zastavka_text->set_text(d::yazik == "_arab" ? arabic_title : std::string(kTitleLatin));
  } else {
    d::yazik = "_eng";
    zastavka_text->set_text(std::string(kTitleLatin));
    const std::string& sys = engine().device().system_language();
    if (sys == "ru") {
      d::yazik = "_rus";
      zastavka_text->set_text(std::string(kTitleLatin));
    } else if (sys == "ar") {
      d::yazik = "_arab";
      zastavka_text->set_text(arabic_title);
    } else if (sys == "en") {
      d::yazik = "_eng";
    }
  }
  d::yazik = "_rus";
  store.set_text("yazik", d::yazik);

  // 9: carousel armed, notice switch-off, help panel unless switched off.
  flag_dvijenie = true;
  if (store.get_int("otkl_Vnimanie") == 1) d::flag_dlya_otkl_Vnimanie = true;
  if (store.get_int("eto_vajno") != 1) spravka_anim->set_bool("Esti", true);
}

void zastavka::start() {
  derzhat_otsenku.sbros();
  raskladka();
  if (engine().store().get_int("kolich_zapuskov") >= 50) Panel_osenki->set_bool("vihod", true);
}

void zastavka::update() {
  if (flag_dvijenie) start_routine("dvijenie", dvijenie());
}

eng::Routine zastavka::dvijenie() {
  flag_dvijenie = false;
  izmenit();
  co_await eng::wait_seconds(0.01);
  flag_dvijenie = true;
}

void zastavka::izmenit() {
  ugol = 1.047f;
  scorost += 0.003f;
  izmenit_na_meste();
  if (scorost >= 1.0f) scorost -= 6.28f;
}

void zastavka::izmenit_na_meste() {
  const std::array<eng::Object*, 6> go{go1, go2, go3, go4, go5, go6};
  for (int k = 0; k < 6; ++k) {
    const float a = scorost + static_cast<float>(k) * ugol;
    go[static_cast<std::size_t>(k)]->set_local_position({std::cos(a) * kRadiusX, std::sin(a) * kRadiusY, 1.0f});
  }
}

namespace {
// Grows a panel and its contents about its centre.
void grow(eng::Object& o, float k) {
  o.set_size({o.size().x * k, o.size().y * k});
  for (std::size_t i = 0; i < o.child_count(); ++i) {
    eng::Object& c = *o.child(i);
    const eng::Vec3 p = c.local_position();
    c.set_local_position({p.x * k, p.y * k, p.z});
    c.set_local_scale({c.local_scale().x * k, c.local_scale().y * k});
  }
}
}  // namespace

void zastavka::raskladka() {
  eng::Engine& e = engine();
  eng::Object* ring = go1->parent();
  eng::Object* title = zastavka_text->owner();
  if (!m_reference.taken) {
    for (eng::Object* o : {ring, title, go1, go2, go3, go4, go5, go6}) m_reference.keep(*o);
    if (yaziki) {
      m_reference.keep(*yaziki);
      for (std::size_t i = 0; i < yaziki->child_count(); ++i) m_reference.keep(*yaziki->child(i));
    }
    m_reference.taken = true;
  }
  m_reference.restore(e.scene());
  if (ugol != 0) izmenit_na_meste();  // the buttons where the turn has them, not where the scene had them

  const screen_frame f = frame_of(e);
  if (!f.upright) return yaziki_v_koltse();
  const float view_w = f.view.w(), view_h = f.view.h();
  constexpr float kHeader = 260;  // the title's row, between the corner buttons
  constexpr float kMargin = 40;
  const float button = std::max(go1->size().x, go1->size().y);
  const float half_long = 650 + button / 2, half_short = 350 + button / 2;
  // The language panel grows like the corner buttons (see canvas_izmenenie) when it leaves the ring.
  const float panel_grow = f.grow;
  const float panel_h = yaziki ? yaziki->size().y * panel_grow : 0;
  const float top = view_h / 2 - kHeader, bottom = -view_h / 2 + panel_h + 2 * kMargin;
  const float upright = std::min((view_w / 2 - kMargin) / half_short, (top - bottom) / 2 / half_long);
  const eng::Vec3 title_at = title->local_position();
  const float header_y = view_h / 2 - kHeader / 2;
  // Upright only where it makes the buttons clearly bigger than the scene's ring.
  if (upright < 1.1f) {
    // The title halfway between the ring and the top of the screen.
    const float ring_top = ring->local_position().y + half_short;
    const float y = std::clamp((ring_top + view_h / 2) / 2, title_at.y, std::max(title_at.y, header_y));
    title->set_local_position({title_at.x, y, title_at.z});
    return yaziki_v_koltse();
  }
  title->set_local_position({title_at.x, header_y, title_at.z});
  ring->set_local_rotation(90);
  ring->set_local_scale({upright, upright});
  ring->set_local_position({0, (top + bottom) / 2, 0});
  for (eng::Object* g : {go1, go2, go3, go4, go5, go6}) g->set_local_rotation(-90);
  if (yaziki) {
    grow(*yaziki, panel_grow);
    yaziki->set_local_position({0, -view_h / 2 + kMargin + panel_h / 2, 0});
  }
}

void zastavka::yaziki_v_koltse() {
  if (!yaziki) return;
  eng::Object* ring = go1->parent();
  // A button's rectangle with its label, about its centre, in the ring's units.
  rect knopka{-go1->size().x / 2, -go1->size().y / 2, go1->size().x / 2, go1->size().y / 2};
  for (std::size_t i = 0; i < go1->child_count(); ++i) {
    const eng::Object& c = *go1->child(i);
    const eng::Vec3 p = c.local_position();
    knopka = knopka.joined({p.x - c.size().x / 2, p.y - c.size().y / 2, p.x + c.size().x / 2, p.y + c.size().y / 2});
  }
  knopka = knopka.grown(kLayoutGap / 2);
  const eng::Vec2 s = ring->local_scale();
  const eng::Vec3 r = ring->local_position(), y = yaziki->local_position();

  // Below the ring where the screen has room for the panel (an upright tablet).
  const screen_frame f = frame_of(engine());
  constexpr float kMargin = 40;
  const float ring_bottom = r.y + (-kRadiusY + knopka.y0) * s.y;
  const float room = ring_bottom - f.view.y0 - 2 * kMargin;
  const float below = std::min(f.grow, room / yaziki->size().y);
  if (below >= 1) {
    grow(*yaziki, below);
    yaziki->set_local_position({y.x, (ring_bottom + f.view.y0) / 2, y.z});
    return;
  }

  // Else in the middle of the ring: the buttons run round the ellipse of
  // izmenit(); a panel of this share of its size, at this height in the ring,
  // clears every point of it.
  const eng::Vec2 centre{(y.x - r.x) / s.x, (y.y - r.y) / s.y};
  const eng::Vec2 half{yaziki->size().x / 2 / s.x, yaziki->size().y / 2 / s.y};
  const auto clears = [&](float k, float dy) {
    const rect panel{centre.x - half.x * k, centre.y + dy - half.y * k, centre.x + half.x * k,
                     centre.y + dy + half.y * k};
    for (int i = 0; i < 180; ++i) {
      const float a = static_cast<float>(i) * 6.2831853f / 180;
      const float bx = std::cos(a) * kRadiusX, by = std::sin(a) * kRadiusY;
      if (panel.meets({bx + knopka.x0, by + knopka.y0, bx + knopka.x1, by + knopka.y1})) return false;
    }
    return true;
  };
  float best = 0, best_dy = 0;
  for (float dy = -80; dy <= 80; dy += 4) {
    float lo = 0, hi = 1;
    if (clears(1, dy)) {
      lo = 1;
    } else {
      for (int i = 0; i < 20; ++i) ((clears((lo + hi) / 2, dy)) ? lo : hi) = (lo + hi) / 2;
    }
    if (lo > best + 1e-3f) {
      best = lo;
      best_dy = dy;
    }
  }
  if (!(best > 0) || best >= 1) return;
  grow(*yaziki, best);
  yaziki->set_local_position({y.x, y.y + best_dy * s.y, y.z});
}

void zastavka::otkl_obuchalku() {
  go3->set_active(!dlya_save::flag_vikl_obuchalki);
  pokazat_vse_igri_vikl();
}

void zastavka::pokazat_vse_igri_vikl() {
  if (!text_vse_igri_vikl) return;
  bool vse_vikl = true;
  for (const eng::Object* g : {go1, go2, go3, go4, go5, go6}) vse_vikl = vse_vikl && g && !g->active_self();
  text_vse_igri_vikl->set_active(vse_vikl);
}

void zastavka::zakrit_panel_otsenki() { Panel_osenki->set_bool("vihod", false); }

void zastavka::zakrit_nikogda_panel_otsenki() {
  engine().store().set_int("kolich_zapuskov", -11);
  Panel_osenki->set_bool("vihod", false);
}

void zastavka::zakrit_horosho_panel_otsenki() {
  Panel_osenki->set_bool("vihod", false);
  engine().store().set_int("kolich_zapuskov", -22);
  engine().device().open_url(kStoreUrl);
}

void zastavka::najatie_otsenki() {
  derzhat_otsenku.najatie(*this, [this] {
    // A panel closed meanwhile (Later or Never with another finger) is not rated.
    if (Panel_osenki->get_bool("vihod")) zakrit_horosho_panel_otsenki();
  });
}

void zastavka::otjatie_otsenki() { derzhat_otsenku.otjatie(*this); }

}  // namespace talvesh

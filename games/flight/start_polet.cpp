#include "games/flight/start_polet.h"

#include "engine/engine.h"
#include "games/answer_feedback.h"
#include "games/flight/mesta_bukv.h"
#include "games/flight/polet_unichtojenie.h"
#include "games/letter_game.h"
#include "games/telo.h"
#include "shell/screen_layout.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(start_polet, zvuk_zvezdi),
    ENG_OP(start_polet, postroit_knopki),
};

constexpr float kSkorost = 30;  // upwards, in units of the scene's masshtab_skorosti
// The sky a craft crosses on a 16:9 screen (1920 x 1080), from the bar's top to
// the top controls or the screen's top, over the six lanes, in world units: at
// the scene's speed, about three and a half seconds.
constexpr float kPutOpornyi = 775;
// The hill's crest dips to this share of its picture's height from the top (ui/zemlya).
constexpr float kGrebenZemli = 0.25f;
}  // namespace
std::span<const eng::Op> start_polet::ops() const { return kOps; }

start_polet::start_polet() : bar(*bar_row_of("polet")) {}

void start_polet::fields(eng::FieldBinder& b) {
  b.ref("text_uchim_bukvi", text_uchim_bukvi);
  b.value("apparat", apparat);
  b.value("kol_sharikov", kol_sharikov);
  b.value("masshtab_skorosti", masshtab_skorosti);
  b.ref("zemlya", zemlya, false);
  bar.fields(b);
}

// A count of 7 becomes 6, and 1 becomes 0 and is then raised to 2. The slot index restarts only
// between pairs, so an odd limit would let a pair's second craft run one slot past it.
int start_polet::kol() const {
  // Slots are used in pairs: an even count within the table.
  return std::clamp(kol_sharikov - kol_sharikov % 2, 2, kol_sharikov_statik);
}

eng::Vec2 start_polet::mesto_bukvi(int t) const { return m_mesta[static_cast<std::size_t>(std::clamp(t, 1, kTipov))]; }

int start_polet::bukva_apparata(const eng::Object* o) { return shown_letter(o ? o->child(0) : nullptr); }

eng::Object* start_polet::apparat_v_slote(int s) const { return object_in_slot(engine().scene(), clon_sharika, s); }

void start_polet::start() {
  zadanie = engine().scene().find("zvezda");
  Canvas = engine().scene().find("Canvas");
  const alphabet::letter_range r = start_letter_game(engine(), bar, text_uchim_bukvi);
  diapazon_nachalo = r.first;
  diapazon_kones = r.last;
  auto& res = engine().resources();
  zvuk_naidi = res.clip("naidi");
  load_letters(res, diapazon_nachalo, diapazon_kones, Bukvi, zvuk_tsifri);
  for (int n = diapazon_nachalo; n <= diapazon_kones; ++n) proverka_random[static_cast<std::size_t>(n)] = 0;
  i = 0;
  chastota_zadaniya = 2;
  schetchik_chastoti_zadaniya = 0;
  audio_istochnik = Canvas ? Canvas->get<eng::AudioSource>() : nullptr;
  for (int t = 1; t <= kTipov; ++t)
    letat_apparat[static_cast<std::size_t>(t)] = res.sprite("letat_apparati/raketa" + std::to_string(t));
  razmestit_bukvi();
  razmetka();
  novaya_bukva();
}

void start_polet::razmetka() {
  eng::Engine& e = engine();
  const scene_layout lay = layout_of(e);
  const float w = lay.screen.view.w(), h = lay.screen.view.h();
  m_kromka = lay.screen.view.y0;
  if (!lay.bar.empty()) m_kromka = std::max(m_kromka, lay.bar.y1);
  // The sky ends at the screen's top, or below a top control over a lane.
  m_nebo = lay.screen.view.y1;
  m_verh.clear();
  for (const rect& r : lay.hud)
    if (r.y0 > m_kromka) m_verh.push_back(r);
  // The hill reaches a little past the screen's sides and foot; its crest dips
  // to kGrebenZemli of its height from its top, and that line runs along the bar's top.
  if (zemlya) {
    const float niz = -h / 2 - 20;
    const float verh = (m_kromka - kGrebenZemli * niz) / (1 - kGrebenZemli);
    zemlya->set_anchor({0, 0});
    zemlya->set_local_scale({1, 1});
    zemlya->set_size({w + 40, verh - niz});
    zemlya->set_world_position({0, (verh + niz) / 2, zemlya->local_position().z});
  }
  // The craft at least a child's target (their object carries the scale, so
  // that their own flip and shake keep theirs).
  const eng::Object* shablon = apparat.empty() ? nullptr : e.scene().template_object(apparat);
  const eng::Vec2 svoi = shablon ? shablon->size() : eng::Vec2{};
  m_masshtab = svoi.x > 0 && svoi.y > 0 ? std::max(1.0f, lay.screen.target / std::min(svoi.x, svoi.y)) : 1.0f;
  const eng::Vec2 razmer = svoi * m_masshtab;
  eng::Object& g = *owner();
  const eng::Vec3 bylo = g.world_position();
  std::vector<std::pair<eng::Object*, eng::Vec3>> v_polete;  // the craft in flight and where they are
  for (std::size_t k = 0; k < g.child_count(); ++k) v_polete.push_back({g.child(k), g.child(k)->world_position()});
  const bool vyros = g.local_scale().x != m_masshtab;
  g.set_local_scale({m_masshtab, m_masshtab});
  // A craft starts with its top just below the crest's lowest point.
  g.set_world_position({bylo.x, m_kromka - razmer.y / 2 - kVisotaStarta, bylo.z});
  // Six lanes about the screen's middle: the reference spacing while the craft
  // fit the width, closer where they would not, wider on a wider screen with the
  // reference layout's margins.
  // Lane 3.5 (between the middle two) stays where the reference layout has it.
  const float seredina = 3.5f * kShagPolosi + kSdvigPolosi;
  const float kraya = 2 * (eng::Engine::kViewH * 16 / 9 / 2 - 2.5f * kShagPolosi) - svoi.x;  // both, at 16:9
  const float vlezaet = (w / 2 - razmer.x / 2 - std::abs(bylo.x + seredina)) / 2.5f;
  const float shag_bylo = m_shag;
  m_shag = std::max(std::min(kShagPolosi, vlezaet), (w - razmer.x - kraya) / 5);
  m_sdvig = seredina - 3.5f * m_shag;
  // A taller sky (an upright phone's is about four times a sideways one's) is
  // crossed in the time of the reference's, from a craft's first showing above
  // the bar until it fades under the top: as long for a child to follow and
  // touch it, and about as many craft on the screen at once.
  float put = 0;  // the sky over the lanes, from the bar's top to the top controls or the screen's top
  for (int l = 1; l <= 6; ++l) {
    const float x = bylo.x + static_cast<float>(l) * m_shag + m_sdvig;
    put += std::max(0.0f, nebo({x - razmer.x / 2, m_kromka, x + razmer.x / 2, m_nebo}) - m_kromka) / 6;
  }
  const float skorost_bylo = m_skorost;
  m_skorost = kSkorost * masshtab_skorosti * std::max(1.0f, put / kPutOpornyi);
  // Craft in flight keep their heights and go on up the lanes as they now lie;
  // those the new screen leaves above its top or still below the hill's crest
  // (a screen turned shorter) are let go unseen: they would never pass the top
  // boundary, or rise out on top of the next pairs.
  for (const auto& [o, w0] : v_polete) {
    const float x = bylo.x + seredina + (w0.x - bylo.x - seredina) * m_shag / shag_bylo;
    o->set_world_position({x, w0.y, w0.z});
    if (!o->get<eng::Button>()) continue;
    if (skorost_bylo > 0) zadat_skorost(*o, skorost(*o) * (m_skorost / skorost_bylo));
    const rect r = world_rect(*o);
    if (r.y0 > lay.screen.view.y1 || r.y1 < m_kromka) e.scene().remove(o);
  }
  if (vyros) e.scene().physics().refit(e.scene());
}

void start_polet::razmestit_bukvi() {
  const mesta_bukv mesta = read_mesta_bukv(engine().resources());
  const eng::Object* shablon = apparat.empty() ? nullptr : engine().scene().template_object(apparat);
  const eng::Vec2 size = shablon ? shablon->size() : eng::Vec2{};
  for (int t = 1; t <= kTipov; ++t) {
    const auto k = static_cast<std::size_t>(t);
    const platform::Sprite* pic = letat_apparat[k].get();
    const eng::Vec2 texels = pic ? eng::Vec2{static_cast<float>(pic->w), static_cast<float>(pic->h)} : eng::Vec2{};
    m_mesta[k] = mesto_na_kartinke(mesta[k].value_or(eng::Vec2{0.5f, 0.5f}), size, texels);
  }
}

void start_polet::pokazat_zadanie() {
  const int n = dlya_save::shariki_tsifra_zadanie;
  start_routine("okonchanie_audio", okonchanie_audio(n));
  if (zadanie && alphabet::is_letter(n))
    if (auto* img = zadanie->get<eng::Image>()) img->sprite = Bukvi[static_cast<std::size_t>(n)];
}

// The drawn letter must be copied out of `sluchain` before `pokazat_zadanie` reads the shared
// value; `sozdat_sharik` later reuses `sluchain` for the letters of its craft.
void start_polet::novaya_bukva() {
  vibor_sluchainogo();
  dlya_save::shariki_tsifra_zadanie = sluchain;
  pokazat_zadanie();
}

void start_polet::vibor_sluchainogo() {
  bool ostalas = false;  // a letter of the range not yet asked in this pass
  for (int n = diapazon_nachalo; n <= diapazon_kones; ++n) ostalas |= proverka_random[static_cast<std::size_t>(n)] == 0;
  // With every letter marked, the draw loop below would never end, so the marks are cleared first.
  if (!ostalas) {
    for (int n = diapazon_nachalo; n <= diapazon_kones; ++n) proverka_random[static_cast<std::size_t>(n)] = 0;
    kol_vibrannih = 0;
  }
  do {
    sluchain = engine().random().range(diapazon_nachalo, diapazon_kones);
  } while (proverka_random[static_cast<std::size_t>(sluchain)] == 1);
  proverka_random[static_cast<std::size_t>(sluchain)] = 1;
  const int bilo = kol_vibrannih;
  kol_vibrannih += 1;
  // True for the last letter of a pass: over letters 1 to 5 the fifth draw finds `bilo` at 4. The
  // marks are then cleared, including the one just set, so that letter may also open the next
  // pass.
  if (bilo == diapazon_kones - diapazon_nachalo) {
    for (int n = diapazon_nachalo; n <= diapazon_kones; ++n) proverka_random[static_cast<std::size_t>(n)] = 0;
    kol_vibrannih = 0;
  }
}

void start_polet::update() {
  // At least five: two hits in one frame may take the count past five.
  if (dlya_save::schet_lopnutih >= kPopadaniiNaBukvu) {
    dlya_save::schet_lopnutih = 0;
    flag_schet_lopnutih = true;
    novaya_bukva();
  }
  if (sozdat) start_routine("sozdat_sharik", sozdat_sharik());
  uvodit_v_nebo();
}

float start_polet::nebo(const rect& r) const {
  float verh = m_nebo;
  for (const rect& h : m_verh)
    if (h.x0 < r.x1 && h.x1 > r.x0) verh = std::min(verh, h.y0);
  return verh;
}

void start_polet::uvodit_v_nebo() {
  eng::Object& g = *owner();
  for (std::size_t k = 0; k < g.child_count(); ++k) {
    eng::Object& o = *g.child(k);
    auto* knopka = o.get<eng::Button>();
    if (!knopka) continue;
    const rect r = world_rect(o);
    // The share of the craft still below the sky's end: whole, it takes touches.
    const float ostalos = r.h() > 0 ? std::clamp((nebo(r) - r.y0) / r.h(), 0.0f, 1.0f) : 1.0f;
    o.set_alpha(ostalos);
    knopka->interactable = ostalos >= 1;
  }
}

void start_polet::zapustit(eng::Vec3 gde, int bukva) {
  eng::Object* shablon = apparat.empty() ? nullptr : engine().scene().template_object(apparat);
  eng::Object* o = nullptr;
  if (shablon) {
    const eng::Vec3 g = owner()->world_position();
    o = engine().scene().instantiate(*shablon, owner(), g, owner()->world_rotation());
    // The lanes lie in world units about the game's object, whatever the scale it gives the craft.
    o->set_world_position({g.x + gde.x, g.y + gde.y, g.z + gde.z});
    o->set_local_rotation(shablon->local_rotation());
    // Each craft its own name, so the path of what it carries (an explosion) names it alone.
    o->set_name(shablon->name() + std::to_string(++m_nomer));
  }
  clon_sharika[static_cast<std::size_t>(i)] = o ? o->id() : 0;
  sluchain_letalka = engine().random().range(1, kTipov);
  if (o) {
    click_to_touch<polet_unichtojenie>(o);
    if (auto* img = o->get<eng::Image>()) img->sprite = letat_apparat[static_cast<std::size_t>(sluchain_letalka)];
    if (eng::Object* first = o->child(0)) {
      const eng::Vec2 m = mesto_bukvi(sluchain_letalka);
      first->set_local_position({m.x, m.y, 0});
      if (auto* img = first->get<eng::Image>(); img && alphabet::is_letter(bukva))
        img->sprite = Bukvi[static_cast<std::size_t>(bukva)];
    }
    zadat_skorost(*o, {0, m_skorost});
  }
  dlya_save::polet_vibor_tsifri[static_cast<std::size_t>(i)] = bukva;
}

eng::Routine start_polet::sozdat_sharik() {
  sozdat = false;
  kol_mest = 6;
  do {
    _x0 = static_cast<float>(engine().random().range(1, kol_mest));
  } while (_x0 == _x || _x0 == _2x);
  do {
    _2x0 = static_cast<float>(engine().random().range(1, kol_mest));
  } while (_2x0 == _x0 || _2x0 == _x || _2x0 == _2x);
  _2x = _2x0;
  _x = _x0;
  point = {_x0 * m_shag + m_sdvig, kVisotaStarta, kGlubinaStarta};
  point2 = {_2x0 * m_shag + m_sdvig, kVisotaStarta, kGlubinaStarta};
  if (i >= kol()) i = 0;
  i += 1;
  schetchik_chastoti_zadaniya += 1;
  if (schetchik_chastoti_zadaniya >= chastota_zadaniya) {
    schetchik_chastoti_zadaniya = 0;
    sluchain = dlya_save::shariki_tsifra_zadanie;
  } else {
    sluchain = engine().random().range(diapazon_nachalo, diapazon_kones);
  }
  sluchain2 = engine().random().range(diapazon_nachalo, diapazon_kones);
  zapustit(point, sluchain);
  i += 1;
  zapustit(point2, sluchain2);
  co_await eng::wait_seconds(kPauzaPari);
  sozdat = true;
}

void start_polet::igrat(const std::shared_ptr<platform::Clip>& clip) { play_clip(audio_istochnik, clip); }

eng::Routine start_polet::okonchanie_audio(int s) {
  // The flag is lowered before the wait, so a prompt started later does not wait for the praise
  // again.
  if (flag_schet_lopnutih) {
    flag_schet_lopnutih = false;
    // The praise of the fifth hit is heard in full before the next prompt.
    co_await eng::wait_seconds(clip_length(audio_istochnik));
  }
  igrat(zvuk_naidi);
  co_await eng::wait_seconds(clip_length(audio_istochnik));
  if (alphabet::is_letter(s)) igrat(zvuk_tsifri[static_cast<std::size_t>(s)]);
}

void start_polet::zvuk_zvezdi() {
  start_routine("okonchanie_audio", okonchanie_audio(dlya_save::shariki_tsifra_zadanie));
}

}  // namespace talvesh

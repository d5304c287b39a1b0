#include "games/tracing/pishem.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/circle_collider.h"
#include "engine/engine.h"
#include "engine/polygon_collider.h"
#include "platform/log.h"
#include "shell/dlya_save.h"
#include "shell/level_step.h"
#include "shell/zhurnal.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(pishem, ust_svet),    ENG_OP(pishem, skazat_zvuk_tsifri), ENG_OP(pishem, postroit_knopki),
    ENG_OP(pishem, prav_button), ENG_OP(pishem, lev_button),         ENG_OP(pishem, steret),
};

constexpr eng::Color kBelii{255, 255, 255, 255};
// Circles in world units: what is drawn, and the reach of a touch on it.
constexpr float kKrugRazmer = 64, kKrugRadius = 40;
// A light letter colour's edge on the line and its circle copies, as a share of the line's width.
constexpr float kObvodka = 1.0f / 6;
// The objects that carry the pieces of a stroke part's band are named so.
constexpr std::string_view kPolosa = "Polosa_";

std::string name_of(int n) { return std::to_string(n); }

// The pack's picture of letter n's part k (from 0), or of its guide.
std::string kartinka_chasti(int n, int k, bool podskazka) {
  return "chasti_bukv/" + name_of(n) + (podskazka ? "s." : ".") + std::to_string(k + 1);
}

// The pack's stroke model, or an empty one and a log line when it cannot be read.
tracing::stroke_model read_model(platform::Resources& res) {
  static constexpr std::string_view kJson[] = {".json"};
  const auto file = res.locate("chasti_bukv/strokes", kJson);
  if (!file) {
    platform::log_line("pishem: no chasti_bukv/strokes.json in the pack: the letters stay empty");
    return {};
  }
  std::ifstream in(*file);
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    platform::log_line("pishem: " + file->string() + " is not JSON: the letters stay empty");
    return {};
  }
  std::vector<std::string> errors;
  tracing::stroke_model m = tracing::read_stroke_model(doc, errors);
  for (const std::string& e : errors) platform::log_line("pishem: " + e);
  return m;
}

std::unique_ptr<eng::Object> image_object(std::string name, eng::Vec2 pos, eng::Vec2 size) {
  auto o = std::make_unique<eng::Object>(std::move(name));
  o->set_local_position({pos.x, pos.y, 0});
  o->set_size(size);
  auto* img = o->add<eng::Image>();
  img->shown = false;
  img->raycast = false;
  return o;
}

}  // namespace

std::span<const eng::Op> pishem::ops() const { return kOps; }

pishem::pishem() : bar(*bar_row_of("pishem")) {}

pishem::~pishem() { ostavit_bukvu(); }

void pishem::ostavit_bukvu() {
  if (m_nachata && !m_napisana) zhurnal::schet(nomer_tsifri, platform::Tally::tracing_given_up);
  m_nachata = m_napisana = false;
}

void pishem::fields(eng::FieldBinder& b) {
  b.ref("text_uchim_bukvi", text_uchim_bukvi);
  b.ref("bukvi", bukvi);
  b.value("shablon_kruga", shablon_kruga);
  bar.fields(b);
  // The state of the game, for the dump.
  b.value("nomer_tsifri", nomer_tsifri);
  b.value("nomer_etapa", nomer_etapa);
  b.value("kolich_etapov", kolich_etapov);
  b.value("diapazon_nachalo", diapazon_nachalo);
  b.value("diapazon_kones", diapazon_kones);
  b.value("start", start_);
  b.value("isMousePressed", isMousePressed);
  b.value("flag_vishel", flag_vishel);
  b.value("color", color);
}

eng::Object* pishem::bukva(int n) const { return bukvi ? bukvi->find_child(name_of(n)) : nullptr; }
eng::Object* pishem::gruppa_krugov(int n) const { return bukvi ? bukvi->find_child(name_of(n) + "k") : nullptr; }
eng::Object* pishem::chast(int n, int k) const {
  eng::Object* b = bukva(n);
  return b ? b->find_child(tracing::part_name(n, k)) : nullptr;
}

eng::AudioSource* pishem::istochnik() const { return Camerass ? Camerass->get<eng::AudioSource>() : nullptr; }

// The letters as the stroke model draws them, each in its own view of the box
// (fit_letter): letter n's object is its tile enlarged and moved so that the
// letter fills the box, its parts fill that tile (the part images are whole
// tiles), its circles sit where its stages start and end. Only the letters of
// the range get colliders: no other letter can become current.
void pishem::razlozhit_bukvi(const tracing::stroke_model& model) {
  if (!bukvi) return;
  m_box.size = bukvi->size().x > 0 ? bukvi->size().x : m_box.size;
  m_box.tile = model.tile;
  m_reach_px = model.reach;
  for (int n = 1; n <= alphabet::kol_bukv; ++n) {
    const tracing::letter_model& l = model.letters[static_cast<std::size_t>(n)];
    const tracing::letter_box& view = m_fits[static_cast<std::size_t>(n)] = tracing::fit_letter(m_box, l);
    const bool touchable = n >= diapazon_nachalo && n <= diapazon_kones;
    // The tile's centre: the origin of the letter's object and its circle group.
    const eng::Vec2 origin = view.local({m_box.tile * 0.5f, m_box.tile * 0.5f});
    const auto at = [&](eng::Vec2 tile_px) { return view.local(tile_px) - origin; };
    const eng::Vec2 full{view.length(m_box.tile), view.length(m_box.tile)};
    auto letter = std::make_unique<eng::Object>(name_of(n));
    letter->set_local_position({origin.x, origin.y, 0});
    letter->set_size(full);
    for (std::size_t k = 0; k < l.parts.size(); ++k) {
      const tracing::part_model& p = l.parts[k];
      auto part = image_object(tracing::part_name(n, static_cast<int>(k)), {}, full);
      part->add_child(image_object("Podskazka", {}, full));
      // The authored centre line, kept on the part (not drawn) for tools and scripts.
      auto* centre = part->add<eng::LineRenderer>();
      centre->world_space = false;
      centre->shown = false;
      std::vector<eng::Vec3> pts;
      for (eng::Vec2 v : p.line) {
        const eng::Vec2 w = at(v);
        pts.push_back({w.x, w.y, 0});
      }
      centre->set_points(std::move(pts));
      // The band the finger may draw in: one object per convex piece.
      for (std::size_t i = 0; touchable && i < p.collider.size(); ++i) {
        auto piece = std::make_unique<eng::Object>(std::string(kPolosa) + std::to_string(i));
        auto* c = piece->add<eng::PolygonCollider>();
        c->def.shape = eng::physics::ShapeKind::Polygon;
        for (eng::Vec2 v : p.collider[i]) c->def.points.push_back(at(v));
        c->def.trigger = true;
        part->add_child(std::move(piece));
      }
      letter->add_child(std::move(part));
    }
    // The circles keep the box's size whatever the letter's zoom: a fingertip.
    auto group = std::make_unique<eng::Object>(name_of(n) + "k");
    group->set_local_position({origin.x, origin.y, 0});
    for (std::size_t c = 0; c < l.circles.size(); ++c) {
      const float size = kKrugRazmer * m_box.scale();
      auto krug = image_object("Krug_" + name_of(n) + "_" + std::to_string(c), at(l.circles[c]), {size, size});
      if (touchable) {
        auto* collider = krug->add<eng::CircleCollider>();
        collider->def.shape = eng::physics::ShapeKind::Circle;
        collider->def.radius = kKrugRadius * m_box.scale();
        collider->def.trigger = true;
      }
      group->add_child(std::move(krug));
    }
    eng::Object* placed = bukvi->add_child(std::move(letter));
    engine().scene().register_tree(*placed);
    placed = bukvi->add_child(std::move(group));
    engine().scene().register_tree(*placed);
  }
}

void pishem::create() {
  refresh_cumulative_option(engine().store());
  auto& res = engine().resources();
  zvuk_napishi = res.clip("napishi");
  zvuk_molodes = alphabet::load_praise(res, dlya_save::yazik);
  line = owner()->get<eng::LineRenderer>();
  isMousePressed = false;
  pointsList.clear();
  krasnii_krug = res.sprite("krug_krasnii");
  sinii_krug = res.sprite("krug_sinii");
  Camerass = engine().scene().find("Main Camera");

  dlya_save::obuchalka_tsifra = 1;
  const alphabet::letter_range r = level_step(true);
  diapazon_nachalo = r.first;
  diapazon_kones = r.last;
  if (text_uchim_bukvi) text_uchim_bukvi->set_text(r.label);
  nomer_etapa = 0;
  nomer_tsifri = dlya_save::obuchalka_tsifra;

  razlozhit_bukvi(read_model(res));

  // The circles of every stage, from the stroke table.
  for (int n = 1; n <= alphabet::kol_bukv; ++n) {
    Tsifra_k = gruppa_krugov(n);
    if (!Tsifra_k) continue;
    const std::vector<eng::Image*> krugi = Tsifra_k->get_in_children<eng::Image>();
    const tracing::letter_row& row = tracing::stroke_table[static_cast<std::size_t>(n)];
    for (int s = 0; s < row.stages; ++s) {
      const tracing::stage_row& st = row.stage[static_cast<std::size_t>(s)];
      auto at = [&](int c) {
        return c < static_cast<int>(krugi.size()) ? krugi[static_cast<std::size_t>(c)] : nullptr;
      };
      krug_start[static_cast<std::size_t>(n)][static_cast<std::size_t>(s)] = at(st.from);
      krug_end[static_cast<std::size_t>(n)][static_cast<std::size_t>(s)] = at(st.to);
    }
  }
  // Every circle and every stroke part hidden.
  for (int n = 1; n <= alphabet::kol_bukv; ++n) {
    if ((Tsifra_k = gruppa_krugov(n)))
      for (eng::Image* krug : Tsifra_k->get_in_children<eng::Image>()) skryt_krug(krug);
    if ((Tsifra = bukva(n)))
      for (std::size_t k = 0; k < Tsifra->child_count(); ++k) {
        imag = chast(n, static_cast<int>(k));
        skryt_chast(imag);
      }
  }
  ust_svet();
  zvuk_tsifri = alphabet::load_clips(res, "zvuki_tsifr" + dlya_save::yazik + "/", diapazon_nachalo, diapazon_kones);
  skazat_zvuk_tsifri();
  bar.capture();
  bar.postroit_knopki();
}

void pishem::start() {
  const int n = nomer_tsifri, e = nomer_etapa;
  if (!alphabet::is_letter(n)) return;
  const auto ni = static_cast<std::size_t>(n);
  Tsifra = bukva(n);
  kolich_etapov = Tsifra ? static_cast<int>(Tsifra->child_count()) : 0;
  if (eng::Object* first = chast(n, 0)) poryadok_etapov = static_cast<int>(first->sibling_index());
  auto& res = engine().resources();
  for (int k = 0; k < kolich_etapov; ++k) {
    eng::Object* part = chast(n, k);
    if (!part) continue;
    if (auto* img = part->get<eng::Image>()) {
      img->shown = true;
      img->sprite = res.sprite(kartinka_chasti(n, k, false));
    }
    if (eng::Object* guide = part->child(0))
      if (auto* img = guide->get<eng::Image>()) img->sprite = res.sprite(kartinka_chasti(n, k, true));
  }
  if (e >= 0 && e < tracing::kMaxStages) {
    pokazat_krug(krug_start[ni][static_cast<std::size_t>(e)], sinii_krug);
    ust_shirinu();
    pokazat_krug(krug_end[ni][static_cast<std::size_t>(e)], krasnii_krug);
  }
  Image_chast = chast(n, e);
  if (Image_chast) {
    kollaider(Image_chast, true);
    if (eng::Object* guide = Image_chast->child(0))
      if (auto* img = guide->get<eng::Image>()) img->shown = true;
  }
  for (int k = 0; k < kolich_etapov; ++k)
    if (eng::Object* part = chast(n, k))
      if (auto* img = part->get<eng::Image>()) img->color = kBelii;
  refresh_cumulative_option(engine().store());
  if (dlya_save::flag_izmenit_diapazon_tsifr) {
    diapazon_nachalo = 1;
    if (text_uchim_bukvi)
      text_uchim_bukvi->set_text(std::string(alphabet::level_of(dlya_save::Uroven_igri).cumulative_label));
  }
}

float pishem::mir() const { return bukvi ? std::abs(bukvi->world_scale().x) : 1.0f; }

void pishem::ust_shirinu() {
  const float width =
      tracing::line_width(engine().screen_w(), engine().screen_h()) * fit(nomer_tsifri).zoomed_scale() * mir();
  if (line) {
    line->start_width = line->end_width = width;
    line->outline_width = width * kObvodka;
  }
}

// The screen's layout has grown or moved the letter with its paper: a stroke
// begun on the old one is dropped (its points and circle copies lie where the
// letter was), the written stages stay, and the line takes its new width.
void pishem::relayout() {
  start_ = false;
  isMousePressed = false;
  ochistit_liniyu();
  udalit_kopii();
  ust_shirinu();
}

void pishem::ust_svet() {
  if (alphabet::is_letter(nomer_tsifri)) color = tracing::stroke_table[static_cast<std::size_t>(nomer_tsifri)].colour;
  if (line) {
    line->start_color = line->end_color = color;
    line->outline_color = tracing::outline_of(color);
  }
}

void pishem::skazat_zvuk_tsifri() { start_routine("skazat_zvuk_tsifri", okonchanie_napishi()); }

eng::Routine pishem::okonchanie_napishi() {
  eng::AudioSource* a = istochnik();
  if (!a) co_return;
  a->clip = zvuk_napishi;
  a->set_volume(1);
  a->play();
  co_await eng::wait_seconds(a->clip ? a->clip->length : 0);
  const int n = dlya_save::obuchalka_tsifra;
  a->clip = alphabet::is_letter(n) ? zvuk_tsifri[static_cast<std::size_t>(n)] : nullptr;
  a->set_volume(1);
  a->play();
}

// Only the current stage's part and circles have their colliders switched on.
void pishem::kollaider(eng::Object* o, bool on) {
  if (!o) return;
  if (auto* c = o->get<eng::CircleCollider>()) c->set_enabled(on);
  for (std::size_t i = 0; i < o->child_count(); ++i)
    if (auto* c = o->child(i)->get<eng::PolygonCollider>()) c->set_enabled(on);
}

// The object whose collider lies under a world point: a circle, or the stroke
// part a piece of the band belongs to.
eng::Object* pishem::zapros_tochki(eng::Vec2 p) const {
  eng::Object* o = engine().collider_object_at(p);
  if (o && o->name().rfind(kPolosa, 0) == 0 && o->get<eng::PolygonCollider>() && o->parent()) return o->parent();
  return o;
}

tracing::Under pishem::pod_paltsem(eng::Vec2 p) {
  hit = zapros_tochki(p);
  if (!hit) return tracing::Under::nothing;
  if (hit == Image_chast) return tracing::Under::part;
  if (Image_start && hit == Image_start) return tracing::Under::start;
  if (Image_end && hit == Image_end) return tracing::Under::end;
  return tracing::Under::other;
}

void pishem::update() {
  const eng::InputState& in = engine().input();
  if (in.primary_down) zapusk_linii();
  if (in.primary_up) {
    start_ = false;
    isMousePressed = false;
    return;
  }
  if (!start_ || !isMousePressed) return;
  const eng::Vec2 p = engine().screen_to_world(in.primary_pos);
  mousePos = p;
  const tracing::Under under = pod_paltsem(p);
  const bool was_left = flag_vishel;
  // The end circle counts only once the stroke has passed near most of the stage.
  const bool covered = under != tracing::Under::end || pointsList.empty() ||
                       m_pokrytie.share_with(pointsList.back(), p) >= tracing::kMinCoverage;
  const tracing::StrokeStep s = tracing::stroke_step(p, under, pointsList, flag_vishel, covered, rejoin_distance());
  if (was_left && s.add && !pointsList.empty()) {
    const eng::Vec2 q = pointsList.back();
    const float dx = p.x - q.x, dy = p.y - q.y;
    xx = static_cast<double>(dx) * dx;
    yy = static_cast<double>(dy) * dy;
  }
  flag_vishel = s.left;
  if (s.add) {
    m_pokrytie.add(pointsList.empty() ? p : pointsList.back(), p);
    pointsList.push_back(p);
    prodlit_liniyu();
  }
  if (s.move_tip)
    if (eng::Object* tip = engine().scene().by_id(clon_kruga[1])) tip->set_world_position({p.x, p.y, 0});
  if (s.finish) sleduyushii_etap();
}

void pishem::prodlit_liniyu() {
  if (!line) return;
  line->set_vertex_count(pointsList.size());
  const eng::Vec2 p = pointsList.back();
  line->set_position(pointsList.size() - 1, {p.x, p.y, 0});
}

void pishem::ochistit_liniyu() {
  if (line) line->set_vertex_count(0);
  pointsList.clear();
  m_pokrytie = {};
}

// The samples along the current stage's centre line that a stroke must pass near.
void pishem::nachat_pokrytie() {
  m_pokrytie = {};
  if (!Image_chast) return;
  if (auto* centre = Image_chast->get<eng::LineRenderer>())
    m_pokrytie = tracing::coverage(centre->world_points(), reach());  // both in world units
}

void pishem::udalit_kopii() {
  for (int i = 0; i < 2; ++i) {
    if (eng::Object* o = engine().scene().by_id(clon_kruga[static_cast<std::size_t>(i)])) engine().scene().remove(o);
    clon_kruga[static_cast<std::size_t>(i)] = 0;
  }
}

eng::Object* pishem::kopiya_kruga(eng::Vec2 p) {
  eng::Object* t = shablon_kruga.empty() ? nullptr : engine().scene().template_object(shablon_kruga);
  if (!t) return nullptr;
  eng::Object* c = engine().scene().instantiate(*t, owner(), {p.x, p.y, 0}, owner()->world_rotation());
  if (c) {
    // The copies grow with the line's width, but never past the circles they start on.
    const float k =
        std::min(fit(nomer_tsifri).zoomed_scale(), kKrugRazmer * m_box.scale() / std::max(t->size().x, 1.0f)) * mir();
    c->set_size(t->size() * k);
    if (auto* img = c->get<eng::Image>()) {
      img->color = color;
      img->corner_radius *= k;
      img->outline_color = tracing::outline_of(color);
      img->outline = line ? line->start_width * kObvodka : 0;
    }
  }
  return c;
}

void pishem::zapusk_linii() {
  udalit_kopii();
  const int n = nomer_tsifri, e = nomer_etapa;
  const bool in_table = alphabet::is_letter(n) && e >= 0 && e < tracing::kMaxStages;
  eng::Image* ks = in_table ? krug_start[static_cast<std::size_t>(n)][static_cast<std::size_t>(e)] : nullptr;
  eng::Image* ke = in_table ? krug_end[static_cast<std::size_t>(n)][static_cast<std::size_t>(e)] : nullptr;
  Image_start = ks ? ks->owner() : nullptr;
  Image_end = ke ? ke->owner() : nullptr;
  const eng::Vec2 p = engine().screen_to_world(engine().input().primary_pos);
  mousePos = p;
  flag_vishel = false;
  isMousePressed = true;
  ochistit_liniyu();
  start_ = false;
  hit = zapros_tochki(p);
  if (!hit || !Image_start || hit->name() != Image_start->name()) return;
  if (Image_chast && tracing::is_dot_part(Image_chast->name())) nnn();
  nachat_pokrytie();
  m_pokrytie.add(p, p);
  pointsList.push_back(p);
  prodlit_liniyu();
  start_ = true;
  m_nachata = true;
  if (eng::Object* c = kopiya_kruga(p)) clon_kruga[0] = c->id();
  if (eng::Object* c = kopiya_kruga(p)) clon_kruga[1] = c->id();
}

void pishem::pokazat_krug(eng::Image* krug, const std::shared_ptr<platform::Sprite>& sprite) {
  if (!krug) return;
  krug->shown = true;
  krug->sprite = sprite;
  kollaider(krug->owner(), true);
}

void pishem::skryt_krug(eng::Image* krug) {
  if (!krug) return;
  krug->shown = false;
  krug->sprite = nullptr;
  kollaider(krug->owner(), false);
}

// The guide, the part's image and its collider off (sprites kept).
void pishem::skryt_chast(eng::Object* part) {
  if (!part) return;
  if (eng::Object* guide = part->child(0))
    if (auto* img = guide->get<eng::Image>()) img->shown = false;
  if (auto* img = part->get<eng::Image>()) img->shown = false;
  kollaider(part, false);
}

void pishem::pohvala() {
  eng::AudioSource* a = istochnik();
  if (!a) return;
  a->stop();
  const int i = engine().random().range(0, 9);
  a->clip = zvuk_molodes[static_cast<std::size_t>(i)];
  a->set_volume(1);
  a->play();
}

// The stage just written: its part takes the letter's colour, then the next
// stage is shown or the letter is finished.
void pishem::sleduyushii_etap() {
  ochistit_liniyu();
  if (Image_chast)
    if (auto* img = Image_chast->get<eng::Image>()) img->color = color;
  if (nomer_etapa < kolich_etapov - 1) {
    const auto ni = static_cast<std::size_t>(nomer_tsifri);
    const auto ei = static_cast<std::size_t>(nomer_etapa);
    skryt_krug(krug_start[ni][ei]);
    skryt_krug(krug_end[ni][ei]);
    pokazat_krug(krug_start[ni][ei + 1], sinii_krug);
    pokazat_krug(krug_end[ni][ei + 1], krasnii_krug);
    zakrit_chast(Image_chast);
    udalit_kopii();
    nomer_etapa += 1;
    Image_chast = chast(nomer_tsifri, nomer_etapa);
    if (Image_chast) {
      Image_chast->set_sibling_index(static_cast<std::size_t>(std::max(0, poryadok_etapov)));
      kollaider(Image_chast, true);
      if (eng::Object* guide = Image_chast->child(0))
        if (auto* img = guide->get<eng::Image>()) img->shown = true;
      if (tracing::is_dot_part(Image_chast->name()))
        if (eng::Image* k = krug_end[ni][static_cast<std::size_t>(nomer_etapa)]) k->sprite = sinii_krug;
    }
    zapusk_linii();
    return;
  }
  bukva_napisana();
}

// A written stage's part takes no more touches and its guide goes, its picture too.
void pishem::zakrit_chast(eng::Object* chast) {
  if (!chast) return;
  kollaider(chast, false);
  if (eng::Object* guide = chast->child(0))
    if (auto* img = guide->get<eng::Image>()) {
      img->shown = false;
      const std::string path = img->sprite ? img->sprite->path : std::string();
      img->sprite = nullptr;
      if (!path.empty()) engine().resources().release_sprite(path);
    }
}

// The last stage written: circles, collider and guide off, and praise.
void pishem::bukva_napisana() {
  if (!std::exchange(m_napisana, true)) zhurnal::schet(nomer_tsifri, platform::Tally::tracing_finished);
  start_ = false;
  isMousePressed = false;
  udalit_kopii();
  const auto ni = static_cast<std::size_t>(nomer_tsifri);
  const auto ei = static_cast<std::size_t>(std::clamp(nomer_etapa, 0, tracing::kMaxStages - 1));
  skryt_krug(krug_start[ni][ei]);
  skryt_krug(krug_end[ni][ei]);
  zakrit_chast(Image_chast);
  pohvala();
}

void pishem::nnn() {
  if (line) line->set_vertex_count(0);
  pointsList.clear();
  // The dot is written: the same as a traced stage from here on.
  sleduyushii_etap();
}

void pishem::skryt_bukvu() {
  const int n = nomer_tsifri;
  if ((Tsifra_k = gruppa_krugov(n)))
    for (eng::Image* krug : Tsifra_k->get_in_children<eng::Image>()) skryt_krug(krug);
  if ((Tsifra = bukva(n)))
    for (std::size_t k = 0; k < Tsifra->child_count(); ++k) {
      imag = chast(n, static_cast<int>(k));
      if (!imag) continue;
      if (eng::Object* guide = imag->child(0))
        if (auto* img = guide->get<eng::Image>()) {
          img->shown = false;
          img->sprite = nullptr;
        }
      if (auto* img = imag->get<eng::Image>()) {
        img->shown = false;
        img->sprite = nullptr;
      }
      kollaider(imag, false);
      imag->set_sibling_index(static_cast<std::size_t>(std::max(0, poryadok_etapov - static_cast<int>(k))));
    }
}

void pishem::prav_button() {
  k_bukve(dlya_save::obuchalka_tsifra == diapazon_kones ? diapazon_nachalo : dlya_save::obuchalka_tsifra + 1);
}

void pishem::lev_button() {
  k_bukve(dlya_save::obuchalka_tsifra == diapazon_nachalo ? diapazon_kones : dlya_save::obuchalka_tsifra - 1);
}

// The pictures of letter n's parts and guides leave the loader's cache once no
// image shows them: only the letter on show holds its pictures, however many
// letters the child pages through (they are read again on coming back).
void pishem::otpustit_kartinki(int n) {
  if (!alphabet::is_letter(n)) return;
  auto& res = engine().resources();
  for (int k = 0; k < tracing::stroke_table[static_cast<std::size_t>(n)].stages; ++k) {
    res.release_sprite(kartinka_chasti(n, k, false));
    res.release_sprite(kartinka_chasti(n, k, true));
  }
}

void pishem::k_bukve(int tsifra) {
  ostavit_bukvu();
  stop_all_routines();
  skryt_bukvu();
  if (tsifra != nomer_tsifri) otpustit_kartinki(nomer_tsifri);
  dlya_save::obuchalka_tsifra = tsifra;
  nomer_tsifri = tsifra;
  skazat_zvuk_tsifri();
  nomer_etapa = 0;
  ust_svet();
  start();
  zapusk_linii();
}

void pishem::steret() {
  ostavit_bukvu();
  nomer_etapa = 0;
  skryt_bukvu();
  // A second announcement; one still running goes on.
  start_routine("skazat_zvuk_tsifri", okonchanie_napishi());
  start();
  zapusk_linii();
}

}  // namespace talvesh

#include "shell/screen_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "shell/canvas_izmenenie.h"

namespace talvesh {

screen_shape shape_of(int w, int h) {
  const float a = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  if (a < 0.65f) return screen_shape::tall;
  if (a < 1.0f) return screen_shape::upright;
  if (a < 1.6f) return screen_shape::sideways;
  if (a < 2.0f) return screen_shape::wide;
  return screen_shape::widest;
}

// A length in window pixels: of the display's density where it is known, and
// otherwise as on a phone (see below).
namespace {
float mm_px(float mm, int w, int h, float pixels_per_inch) {
  constexpr float kMmPerInch = 25.4f, kPhoneShortSideMm = 66;
  if (pixels_per_inch > 0) return mm / kMmPerInch * pixels_per_inch;
  return mm / kPhoneShortSideMm * static_cast<float>(std::max(0, std::min(w, h)));
}
}  // namespace

// 9 mm is what a small child's fingertip hits reliably. Where the display's
// density is known (a browser on a touch screen, a desktop's reported DPI),
// that is 9/25.4 of an inch of its pixels. Where it is not (headless runs, a
// display that does not say), the screen is taken to be a phone's, the screen
// this app meets most: a phone's short side is about 66 mm (a 6.3-inch screen
// of 19.5:9), so 9 mm is 9/66 of the short side, 146 pixels at 1071 x 2379 and
// at 2379 x 1071. A larger screen of unknown density gets the same share of its
// short side: its targets come out larger than 9 mm, never smaller.
float child_target_px(int w, int h, float pixels_per_inch) { return mm_px(9, w, h, pixels_per_inch); }

// A parent holds the phone at reading distance and touches with a grown finger:
// 7 mm hits reliably, and capitals 2.2 mm high read without effort. The density is
// taken as for a child's target.
float parent_target_px(int w, int h, float pixels_per_inch) { return mm_px(7, w, h, pixels_per_inch); }
float parent_text_px(int w, int h, float pixels_per_inch) {
  constexpr float kCapMm = 2.2f, kCapShare = 0.714f;
  return mm_px(kCapMm / kCapShare, w, h, pixels_per_inch);
}

rect rect::joined(const rect& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

rect world_rect(const eng::Object& o) {
  const eng::Vec3 c = o.world_position();
  const eng::Vec2 s = o.world_scale(), off = o.drawn_offset();
  const float hw = o.size().x * std::abs(s.x) / 2, hh = o.size().y * std::abs(s.y) / 2;
  return {c.x + off.x - hw, c.y + off.y - hh, c.x + off.x + hw, c.y + off.y + hh};
}

rect drawn_rect(const eng::Engine& e, const eng::Object& o) {
  const rect box = world_rect(o);
  const auto* t = o.get<eng::Text>();
  if (!t || o.get<eng::Image>()) return box;
  const std::optional<eng::Vec2> size = e.drawn_text_size(o);
  if (!size) return box;
  if (!(size->x > 0 && size->y > 0)) return {};
  // As the renderer sets the block: at the box's side it is aligned to (the
  // other in a mirrored row), else at its middle; centred across its height.
  const int side = o.in_mirrored_row() ? -t->align : t->align;
  const eng::Vec2 c = box.centre();
  const float x0 = side < 0 ? box.x0 : side > 0 ? box.x1 - size->x : c.x - size->x / 2;
  return {x0, c.y - size->y / 2, x0 + size->x, c.y + size->y / 2};
}

screen_frame frame_of(const eng::Engine& e) {
  screen_frame f;
  f.w_px = e.screen_w();
  f.h_px = e.screen_h();
  f.ppu = e.pixels_per_unit() > 0 ? e.pixels_per_unit() : 1;
  f.upright = upright_screen(f.w_px, f.h_px);
  f.shape = shape_of(f.w_px, f.h_px);
  const float vw = static_cast<float>(f.w_px) / f.ppu, vh = static_cast<float>(f.h_px) / f.ppu;
  f.view = {-vw / 2, -vh / 2, vw / 2, vh / 2};
  const float ppi = e.device().pixels_per_inch();
  f.target = child_target_px(f.w_px, f.h_px, ppi) / f.ppu;
  f.parent_target = parent_target_px(f.w_px, f.h_px, ppi) / f.ppu;
  f.parent_text = parent_text_px(f.w_px, f.h_px, ppi) / f.ppu;
  f.grow = std::max(1.0f, std::min(vw, vh) / eng::Engine::kViewH);
  return f;
}

namespace {

void each_object(eng::Object& o, const std::function<void(eng::Object&)>& fn) {
  fn(o);
  for (std::size_t i = 0; i < o.child_count(); ++i) each_object(*o.child(i), fn);
}

bool shows(const eng::Object& o) { return o.active_in_hierarchy() && o.size().x > 0 && o.size().y > 0; }

float shorter_side(const eng::Object& o) {
  const eng::Vec2 s = o.world_scale();
  return std::min(o.size().x * std::abs(s.x), o.size().y * std::abs(s.y));
}

int role_of(const eng::Object& o, bool upright) {
  const auto* l = o.get<eng::Layout>();
  return l ? l->role_for(upright) : eng::Layout::none;
}

// The group a target grows with: the nearest object at or above it with a role
// on this screen, or the target itself where there is none.
eng::Object* group_of(eng::Object& target, bool upright) {
  for (eng::Object* o = &target; o; o = o->parent())
    if (role_of(*o, upright) != eng::Layout::none) return o;
  return &target;
}

// The bar's background: the bar's part that is no button.
eng::Object* bar_background(const eng::Object& parent, bool upright) {
  for (std::size_t i = 0; i < parent.child_count(); ++i) {
    eng::Object* c = parent.child(i);
    if (const auto* l = c->get<eng::Layout>(); l && l->role_for(upright) == eng::Layout::bar && !l->target) return c;
  }
  return nullptr;
}

// Grows an object by k: its size where an animation sets its scale, its scale otherwise.
void grow_object(eng::Object& o, float k) {
  const auto* anim = o.get<eng::Animator>();
  if (anim && anim->drives_own_scale())
    o.set_size(o.size() * k);
  else
    o.set_local_scale(o.local_scale() * k);
}

// How much a panel must grow for the controls a parent touches in it to be a
// parent's target and its texts a parent's least size.
float panel_need(eng::Object& panel, const screen_frame& f) {
  float k = 1;
  each_object(panel, [&](eng::Object& o) {
    if (!o.active_in_hierarchy()) return;
    if (o.get<eng::Button>() || o.get<eng::Toggle>() || o.get<eng::Dropdown>())
      if (const float side = shorter_side(o); side > 0) k = std::max(k, f.parent_target / side);
    if (const auto* t = o.get<eng::Text>(); t && t->px > 0)
      if (const float px = static_cast<float>(t->px) * std::abs(o.world_scale().y); px > 0)
        k = std::max(k, f.parent_text / px);
  });
  return k;
}

struct areas {
  rect below, between;
};

// The two play areas of a view between the HUD rectangles and the bar.
areas play_areas(const screen_frame& f, const rect& bar, const std::vector<rect>& hud_only) {
  const rect v = f.view;
  const float bottom = bar.empty() ? v.y0 + kLayoutEdge : bar.y1 + kLayoutGap;
  areas a;
  a.below = {v.x0 + kLayoutEdge, bottom, v.x1 - kLayoutEdge, v.y1 - kLayoutEdge};
  a.between = a.below;
  for (const rect& h : hud_only) {
    a.below.y1 = std::min(a.below.y1, h.y0 - kLayoutGap);
    // A control across the middle (the level label) closes the top; those to a side close that side.
    const eng::Vec2 c = h.centre();
    if (h.x0 < 0 && h.x1 > 0)
      a.between.y1 = std::min(a.between.y1, h.y0 - kLayoutGap);
    else if (c.x < 0)
      a.between.x0 = std::max(a.between.x0, h.x1 + kLayoutGap);
    else
      a.between.x1 = std::min(a.between.x1, h.x0 - kLayoutGap);
  }
  return a;
}

float fill_scale(const rect& area, eng::Vec2 content) {
  if (area.empty() || !(content.x > 0) || !(content.y > 0)) return 0;
  return std::min(area.w() / content.x, area.h() / content.y);
}

const rect& best_area(const areas& a, eng::Vec2 content) {
  return fill_scale(a.between, content) > fill_scale(a.below, content) ? a.between : a.below;
}

// The bar's background anywhere in the tree, or null.
eng::Object* find_bar_background(eng::Object& root, bool upright) {
  eng::Object* found = nullptr;
  each_object(root, [&](eng::Object& o) {
    if (found) return;
    const auto* l = o.get<eng::Layout>();
    if (l && l->role_for(upright) == eng::Layout::bar && !l->target) found = &o;
  });
  return found;
}

std::vector<rect> hud_rects(eng::Object& root, bool upright) {
  std::vector<rect> out;
  each_object(root, [&](eng::Object& o) {
    const auto* l = o.get<eng::Layout>();
    if (l && l->role_for(upright) == eng::Layout::hud && shows(o)) out.push_back(world_rect(o));
  });
  return out;
}

void take_reference(eng::Object& root, eng::Object& canvas, layout_reference& ref) {
  ref.entries.clear();
  ref.canvas_size = canvas.size();
  each_object(root, [&](eng::Object& o) {
    if (const auto* l = o.get<eng::Layout>())
      ref.keep(o, l->role != eng::Layout::panel && l->role_for(true) != eng::Layout::panel);
  });
  for (std::size_t i = 0; i < canvas.child_count(); ++i) {
    eng::Object& c = *canvas.child(i);
    if (c.anchor().x != 0 || c.anchor().y != 0) ref.keep(c);
  }
  ref.taken = true;
}

}  // namespace

void layout_reference::keep(const eng::Object& o, bool moves) {
  for (const entry& e : entries)
    if (e.id == o.id()) return;
  entries.push_back({o.id(), o.local_position(), o.local_rotation(), o.size(), o.local_scale(), o.anchor(), moves});
}

void layout_reference::restore(eng::Scene& scene) const {
  for (const entry& r : entries) {
    eng::Object* o = scene.by_id(r.id);
    if (!o) continue;
    if (r.moves) {
      o->set_local_position(r.pos);
      o->set_local_rotation(r.rot);
      o->set_anchor(r.anchor);
    }
    o->set_size(r.size);
    o->set_local_scale(r.scale);
  }
}

const rect& scene_layout::play_for(eng::Vec2 content) const {
  return fill_scale(between, content) > fill_scale(below, content) ? between : below;
}

scene_layout layout_of(const eng::Engine& e) {
  scene_layout out;
  out.screen = frame_of(e);
  if (!e.has_scene()) return out;
  eng::Object& root = const_cast<eng::Engine&>(e).scene().root();
  const bool up = out.screen.upright;
  each_object(root, [&](eng::Object& o) {
    const auto* l = o.get<eng::Layout>();
    if (!l || l->role_for(up) != eng::Layout::hud || !shows(o)) return;
    if (const rect r = drawn_rect(e, o); !r.empty()) out.hud.push_back(r);
  });
  if (const eng::Object* b = find_bar_background(root, up); b && shows(*b)) out.bar = world_rect(*b);
  const areas a = play_areas(out.screen, out.bar, out.hud);
  out.below = a.below;
  out.between = a.between;
  if (!out.bar.empty()) out.hud.push_back(out.bar);
  return out;
}

const eng::Layout::Placement* bar_placement(const eng::Object& button) {
  const eng::Object* parent = button.parent();
  if (!parent) return nullptr;
  // The placement is the same upright and sideways: whichever object is the background now.
  for (bool up : {false, true})
    if (const eng::Object* b = bar_background(*parent, up)) return &b->get<eng::Layout>()->placed;
  return nullptr;
}

namespace {

// Puts the play content into its area. Every item grows by the same factor,
// `grow`: as much as fills the area upright (at most to the area sideways), and
// at least as much as its smallest target needs (`k_min`). The items' centres
// spread from the content's centre by `spread`, at most `grow`, and less where
// items grown for their targets would not fit otherwise (a grid of letters on a
// short upright screen closes its gaps). Upright the content is centred in the
// area; sideways it moves as little as puts it inside.
void place_play(const std::vector<eng::Object*>& items, const rect& content, const rect& area, bool up, float k_min) {
  const eng::Vec2 from = content.centre();
  const float fit = fill_scale(area, {content.w(), content.h()});
  const float grow = up ? std::max(fit, k_min) : std::max(std::min(1.0f, fit), k_min);
  // The content's extent about `from` at a spread, its items grown by `grow`.
  struct extent {
    float x0, y0, x1, y1;
  };
  const auto extent_at = [&](float spread) {
    extent x{0, 0, 0, 0};
    bool first = true;
    for (const eng::Object* o : items) {
      const rect r = world_rect(*o);
      if (r.empty()) continue;
      const eng::Vec2 c = r.centre();
      const float cx = (c.x - from.x) * spread, cy = (c.y - from.y) * spread;
      const float hw = r.w() / 2 * grow, hh = r.h() / 2 * grow;
      if (first) x = {cx - hw, cy - hh, cx + hw, cy + hh};
      x = {std::min(x.x0, cx - hw), std::min(x.y0, cy - hh), std::max(x.x1, cx + hw), std::max(x.y1, cy + hh)};
      first = false;
    }
    return x;
  };
  const auto fits = [&](float spread) {
    const extent x = extent_at(spread);
    return x.x1 - x.x0 <= area.w() + 0.01f && x.y1 - x.y0 <= area.h() + 0.01f;
  };
  float spread = grow;
  if (!fits(spread)) {
    float lo = 0, hi = grow;
    for (int i = 0; i < 30; ++i) {
      const float mid = (lo + hi) / 2;
      (fits(mid) ? lo : hi) = mid;
    }
    spread = lo;
  }
  const extent x = extent_at(spread);
  // Where the content's centre may go for its extent to lie inside the area.
  const auto place = [&](float c, float lo, float hi, float a0, float a1) {
    const float min = a0 - lo, max = a1 - hi;
    if (up || min > max) return (min + max) / 2;
    return std::clamp(c, min, max);
  };
  const eng::Vec2 to{place(from.x, x.x0, x.x1, area.x0, area.x1), place(from.y, x.y0, x.y1, area.y0, area.y1)};
  for (eng::Object* o : items) {
    const eng::Vec3 w = o->world_position();
    o->set_world_position({to.x + (w.x - from.x) * spread, to.y + (w.y - from.y) * spread, w.z});
    grow_object(*o, grow);
  }
}

}  // namespace

void lay_out_scene(eng::Engine& e, eng::Object& canvas, layout_reference& ref) {
  eng::Object& root = e.scene().root();
  const screen_frame f = frame_of(e);
  const bool up = f.upright;
  if (!ref.taken) take_reference(root, canvas, ref);
  canvas.set_size(ref.canvas_size);
  ref.restore(e.scene());

  // 1. Upright variants.
  if (up)
    each_object(root, [&](eng::Object& o) {
      const auto* l = o.get<eng::Layout>();
      if (!l) return;
      const eng::Layout::Variant& v = l->upright;
      if (v.has_pos) o.set_local_position({v.pos.x, v.pos.y, o.local_position().z});
      if (v.has_size) o.set_size(v.size);
      if (v.has_anchor) o.set_anchor(v.anchor);
    });

  // 2. The canvas fit and the anchored controls. The engine reports landscape
  // without its side; a landscape screen is taken as landscape-left.
  canvas.set_size(canvas_izmenenie::fit(canvas.size(), e.camera_aspect(), e.landscape()));
  canvas_izmenenie::anchor_to_view(canvas, {f.view.w(), f.view.h()});

  // How much each group must grow for its smallest target to be a child's target.
  std::map<eng::Object*, float> need;
  each_object(root, [&](eng::Object& o) {
    const auto* l = o.get<eng::Layout>();
    if (!l || !l->target) return;
    const float side = shorter_side(o);
    if (!(side > 0)) return;
    eng::Object* g = group_of(o, up);
    need[g] = std::max(need[g], f.target / side);
  });
  auto need_of = [&](eng::Object* o) {
    auto it = need.find(o);
    return it == need.end() ? 1.0f : std::max(1.0f, it->second);
  };

  // 3. HUD controls with a target, and targets of no group, grow about their corner (or centre).
  const eng::Vec2 extra{(f.view.w() - canvas.size().x) / 2, (f.view.h() - canvas.size().y) / 2};
  for (const auto& [group, wanted] : need) {
    eng::Object& o = *group;
    const int role = role_of(o, up);
    if (role != eng::Layout::hud && role != eng::Layout::none) continue;
    const float k = std::max(1.0f, wanted);
    if (k <= 1) continue;
    const eng::Vec2 a = o.anchor();
    if (a.x != 0 || a.y != 0) {
      const eng::Vec3 p = o.local_position();
      const eng::Vec2 corner{a.x * extra.x, a.y * extra.y};
      o.set_local_position({corner.x + (p.x - corner.x) * k, corner.y + (p.y - corner.y) * k, p.z});
    }
    grow_object(o, k);
  }

  // 4. The bar.
  rect bar;
  if (eng::Object* b = bar_background(canvas, up)) {
    float k = 1;
    for (std::size_t i = 0; i < canvas.child_count(); ++i) {
      eng::Object* c = canvas.child(i);
      const auto* l = c->get<eng::Layout>();
      if (l && l->role_for(up) == eng::Layout::bar && l->target) k = std::max(k, need_of(c));
    }
    const rect r = world_rect(*b);
    eng::Layout::Placement& p = b->get<eng::Layout>()->placed;
    p.from = r.centre();
    p.grow = k;
    p.spread = {std::min(k, (f.view.w() - 2 * kLayoutEdge) / r.w()), k};
    const float half_h = r.h() * k / 2;
    if (up) {
      p.to = {f.view.centre().x, f.view.y0 + kLayoutEdge + half_h};
    } else {
      // Where the scene has it, grown about its centre, no nearer the bottom edge than the scene has it.
      const float margin = std::clamp(r.y0 - f.view.y0, 0.0f, kLayoutEdge);
      p.to = {r.centre().x, std::max(r.centre().y, f.view.y0 + margin + half_h)};
    }
    b->set_local_position({p.to.x, p.to.y, b->local_position().z});
    b->set_local_scale(b->local_scale() * k);
    b->set_size({b->size().x * p.spread.x / k, b->size().y});
    bar = world_rect(*b);
  }

  // 5. Panels: upright as large as the screen's width allows, sideways as large as
  // their controls and texts need; at least as the scene has them.
  each_object(root, [&](eng::Object& o) {
    const auto* l = o.get<eng::Layout>();
    if (!l || l->role_for(up) != eng::Layout::panel) return;
    const rect r = world_rect(o);
    if (r.empty()) return;
    const float room = std::min((f.view.w() - 2 * kLayoutEdge) / r.w(), (f.view.h() - 2 * kLayoutEdge) / r.h());
    const float k = std::max(1.0f, up ? room : std::min(std::max(need_of(&o), panel_need(o, f)), room));
    if (k > 1) grow_object(o, k);
  });

  // 6. The play content.
  std::vector<eng::Object*> items;
  each_object(root, [&](eng::Object& o) {
    const auto* l = o.get<eng::Layout>();
    if (!l || l->role_for(up) != eng::Layout::play) return;
    for (eng::Object* a = o.parent(); a; a = a->parent())
      if (const auto* al = a->get<eng::Layout>(); al && al->role_for(up) == eng::Layout::play) return;
    items.push_back(&o);
  });
  if (!items.empty()) {
    rect content;
    float k_min = 1;
    for (eng::Object* o : items) {
      content = content.joined(world_rect(*o));
      k_min = std::max(k_min, need_of(o));
    }
    const std::vector<rect> hud = hud_rects(root, up);
    bool clear = !up && k_min <= 1;
    for (eng::Object* o : items) {
      if (!clear) break;
      const rect r = world_rect(*o);
      if (r.empty()) continue;
      clear = r.inside(f.view) && !(bar.meets(r));
      for (const rect& h : hud) clear = clear && !h.meets(r);
    }
    if (!clear && !content.empty())
      place_play(items, content, best_area(play_areas(f, bar, hud), {content.w(), content.h()}), up, k_min);
  }

  // 7. Colliders follow.
  e.scene().physics().refit(e.scene());
}

}  // namespace talvesh

/*
 * Flattens a scene into draw items, groups them into batches and compares or hashes the result.
 * build() empties the lists, walks the object tree so that each component's draw() appends items,
 * adds the particle effects and ends with finish(), which sorts and batches. Texts, squares,
 * vertices and indices lie in shared arrays and items refer to them by position, so during a build
 * those arrays are only appended to. m_frame and m_layer carry the current object's state to the
 * calls that append.
 */
#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "engine/object.h"
#include "platform/resources.h"

namespace eng {

namespace {

// The clamp comes first because converting an out-of-range float to a byte is undefined. The
// fraction is dropped: 254.9 gives 254.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// FNV-1a, 64 bits, over the fields one by one (no padding bytes).
class Hash {
 public:
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) m_h = (m_h ^ b[i]) * 0x100000001b3ull;
  }
  // Hashes the value's raw bytes, so it suits only types without padding. ScreenRect and Color
  // take the overloads below, which go field by field.
  template <class T>
  void add(const T& v) {
    bytes(&v, sizeof v);
  }
  void add(ScreenRect r) {
    add(r.x);
    add(r.y);
    add(r.w);
    add(r.h);
  }
  void add(Color c) {
    add(c.r);
    add(c.g);
    add(c.b);
    add(c.a);
  }
  std::uint64_t value() const { return m_h; }

 private:
  std::uint64_t m_h = 0xcbf29ce484222325ull;
};

// What an item draws beyond its own fields: its text, squares or mesh.
void add_content(Hash& h, const DrawList& list, const DrawItem& it) {
  switch (it.type) {
    case DrawItem::Type::Text: {
      const std::string& s = list.text_of(it);
      // The length goes in before the characters, so the end of a text cannot be confused with the
      // fields hashed after it.
      h.add(s.size());
      h.bytes(s.data(), s.size());
      break;
    }
    case DrawItem::Type::Quads:
      for (const DrawQuad& q : list.quads_of(it)) {
        h.add(q.centre.x);
        h.add(q.centre.y);
        h.add(q.size);
        h.add(q.rotation);
        h.add(q.color);
      }
      break;
    case DrawItem::Type::Triangles:
      for (const DrawVertex& v : list.vertices_of(it)) {
        h.add(v.position.x);
        h.add(v.position.y);
        h.add(v.color);
      }
      for (int i : list.indices_of(it)) h.add(i);
      break;
    // These have no content of their own, so content_hash() returns the same start value for each
    // of them.
    case DrawItem::Type::Sprite:
    case DrawItem::Type::Fill:
      break;
  }
}

}  // namespace

void DrawList::build(Engine& e) {
  m_engine = &e;
  m_screen_w = e.screen_w();
  m_screen_h = e.screen_h();
  m_ppu = e.pixels_per_unit();
  m_has_scene = e.has_scene();
  m_shake_stamp = 0;
  m_items.clear();
  m_quads.clear();
  m_vertices.clear();
  m_indices.clear();
  m_held.clear();
  m_text_count = 0;
  if (m_has_scene) {
    // A vibration shows as a short, fading shake of the whole picture.
    Vec2 shake{};
    const double left = e.device().shake_left();
    if (left > 0) {
      // The swing fades in proportion to the time left: 0.25 gives 14 world units, 0.125 gives 7.
      // It moves the picture sideways only, as the offset handed to the root.
      const float amp = static_cast<float>(left / 0.25) * 14.0f;
      shake = {amp * std::sin(static_cast<float>(e.time()) * 90.0f), 0};
      // The added 1 keeps a shake at time 0 apart from the 0 that stands for a still picture.
      m_shake_stamp = static_cast<std::uint64_t>(e.now()) + 1;
    }
    walk(e.scene().root(), shake, 1, false, nullptr);
    add_effects(e);
  }
  finish();
}

// Each run of particles with a usable texture, or with none wanted, becomes one Quads item on the
// effects layer. m_squares is scratch space refilled for each run.
void DrawList::add_effects(Engine& e) {
  e.effects().build_batch(m_particles);
  m_layer = kEffectsLayer;
  for (const particles::Batch::Run& run : m_particles.runs) {
    // An empty texture name asks for plain squares and goes on without a sprite. A null texture
    // pointer is not flat, finds no sprite and is skipped below.
    const bool flat = run.texture && run.texture->empty();
    std::shared_ptr<platform::Sprite> sprite = run.texture && !flat ? e.resources().sprite(*run.texture) : nullptr;
    if (!flat && (!sprite || sprite->empty())) continue;  // a missing texture draws nothing
    m_squares.clear();
    for (std::size_t i = run.first; i < run.first + run.count; ++i) {
      const particles::Quad& q = m_particles.quads[i];
      m_squares.push_back({e.world_to_screen(q.position), q.size * m_ppu, q.rotation, q.colour});
    }
    quads(sprite.get(), run.blend == particles::Blend::Additive ? DrawBlend::Additive : DrawBlend::Alpha, m_squares);
    // Items keep only a raw sprite pointer, so the shared one is held here until the next build.
    // The move must follow quads(), which still reads it.
    if (sprite) m_held.push_back(std::move(sprite));
  }
  m_layer = 0;
}

// Visits a parent before its children, so within a layer children are appended later than what
// lies beneath them. An inactive object cuts off its whole subtree. Collapse, opacity and offset
// pass down by value, so siblings do not affect each other.
void DrawList::walk(const Object& o, Vec2 offset, float alpha, bool collapsed, const Placement* parent) {
  if (!o.active_self()) return;
  // A panel shrunk to nothing (a closing animation's end) draws nothing in its
  // rectangle, children included; only what hangs outside rectangles (open lists) still shows.
  if (std::abs(o.local_scale().x) < 0.01f || std::abs(o.local_scale().y) < 0.01f) collapsed = true;
  // Opacity multiplies down the tree: a child at 0.5 in a parent at 0.5 is drawn at 0.25.
  alpha *= o.alpha();
  offset = offset + o.anim_offset;
  // Each object's place from its parent's, rather than each asking up the tree again.
  const Placement placed = o.placed_in(parent);
  const Vec3 wp = placed.position;
  const Vec2 ws = placed.scale;
  const Vec2 centre = m_engine->world_to_screen({wp.x + offset.x, wp.y + offset.y});
  const float ppu = m_ppu;
  // The scale's absolute value keeps a mirrored object's box positive: size 100, scale -1 and 2
  // pixels per unit give a width of 200 starting 100 left of the centre. Rotation is not applied
  // to the box; it goes into the frame separately.
  const ScreenRect box{centre.x - o.size().x * std::abs(ws.x) * ppu / 2,
                       centre.y - o.size().y * std::abs(ws.y) * ppu / 2, o.size().x * std::abs(ws.x) * ppu,
                       o.size().y * std::abs(ws.y) * ppu};
  // What lies wholly off the screen (a panel waiting below it) is not drawn, nor are its texts rasterised.
  const bool off_screen =
      box.w > 0 && box.h > 0 && (box.x > m_screen_w || box.y > m_screen_h || box.x + box.w < 0 || box.y + box.h < 0);
  const auto& components = o.components();
  if (!components.empty()) {
    // The last value tells draw() whether the object's rectangle shows. draw() is called even when
    // it does not, so a component can still add what hangs outside.
    m_frame = DrawFrame{&o, centre, box, ws, placed.rotation, alpha, !collapsed && !off_screen};
    for (const auto& c : components) {
      // Reset for each component, so that a layer left by the one before does not carry over.
      m_layer = 0;
      c->draw(*this);
    }
  }
  // Children are visited even when this box is off the screen, since each is tested by its own
  // box.
  for (std::size_t i = 0; i < o.child_count(); ++i) walk(*o.child(i), offset, alpha, collapsed, &placed);
}

// The reference holds only until the next item is added, as the vector may move its storage.
DrawItem& DrawList::add(DrawItem::Type t) {
  DrawItem& it = m_items.emplace_back();
  it.type = t;
  it.layer = m_layer;
  return it;
}

void DrawList::sprite(platform::Sprite* s, ScreenRect dst, Color tint, float angle_cw, std::uint8_t flip) {
  if (!s || s->empty()) return;
  DrawItem& it = add(DrawItem::Type::Sprite);
  it.sprite = s;
  it.rect = dst;
  it.color = tint;
  it.angle = angle_cw;
  it.flip = flip;
  // Blending is needed unless both the sprite and the tint are fully opaque.
  it.blend = s->opaque && tint.a == 255 ? DrawBlend::None : DrawBlend::Alpha;
}

void DrawList::sprite_or_fill(platform::Sprite* s, ScreenRect dst, Color tint, float angle_cw, std::uint8_t flip,
                              ScreenRect rect, float radius_px) {
  const std::size_t n = m_items.size();
  sprite(s, dst, tint, angle_cw, flip);
  // sprite() adds nothing for a missing or empty sprite. Without this check the fallback would be
  // written onto an earlier item, or onto none at all.
  if (m_items.size() == n) return;
  DrawItem& it = m_items.back();
  it.fallback = true;
  it.fallback_rect = rect;
  it.radius = radius_px;
}

void DrawList::fill(ScreenRect r, Color c, float radius_px, float alpha) {
  // Colour and object opacity combine here: 128 at 0.5 gives 64. A product below 1 becomes 0 and
  // adds no item.
  const std::uint8_t a = to_byte(c.a * alpha);
  if (a == 0) return;
  DrawItem& it = add(DrawItem::Type::Fill);
  it.rect = r;
  it.color = {c.r, c.g, c.b, a};
  it.radius = radius_px;
}

DrawItem DrawList::text_item(ScreenRect box, int px_units, float scale, float ppu, int align, int direction) {
  DrawItem it;
  it.type = DrawItem::Type::Text;
  it.rect = box;
  // Units become pixels here: 20 units at scale 1 and 1.5 pixels per unit give 30. A box side of 0
  // or less leaves the matching wrap or fit_h at 0.
  it.px = std::max(4, static_cast<int>(std::lround(px_units * ppu * scale)));
  it.wrap = box.w > 0 ? static_cast<int>(box.w) : 0;
  it.fit_h = box.h > 0 ? static_cast<int>(box.h) : 0;
  // The lower limit is the larger of a share of the text's size and a fixed number of units, but a
  // text already smaller than that keeps its own size as the limit.
  const float least =
      std::min(static_cast<float>(px_units), std::max(px_units * kLeastTextShare, static_cast<float>(kLeastTextUnits)));
  // px is at least 4, so the bounds of this clamp cannot cross.
  it.min_px = std::clamp(static_cast<int>(std::lround(least * ppu * scale)), 4, it.px);
  it.align = static_cast<std::int8_t>(std::clamp(align, -1, 1));
  it.direction = static_cast<std::int8_t>(std::clamp(direction, -1, 1));
  return it;
}

void DrawList::text(const std::string& s, ScreenRect box, int px_units, float scale, Color c, bool bold, int align,
                    float alpha, int direction) {
  const std::uint8_t opacity = to_byte(alpha * 255.0f);
  if (s.empty() || opacity == 0) return;
  DrawItem& it = add(DrawItem::Type::Text);
  // text_item() returns a fresh item that replaces the whole entry, so the layer set by add() is
  // saved and put back.
  const std::int16_t layer = it.layer;
  it = text_item(box, px_units, scale, m_ppu, align, direction);
  it.layer = layer;
  it.color = c;
  it.bold = bold;
  it.opacity = opacity;
  // build() resets only the count, so slots beyond it may hold texts of an earlier build. A new
  // slot is made only when all existing ones are in use.
  if (m_text_count == m_texts.size()) m_texts.emplace_back();
  m_texts[m_text_count] = s;  // reuses the slot's storage
  it.first = static_cast<std::uint32_t>(m_text_count++);
}

// The squares must not be a view into m_quads, because the insert below may move that storage.
void DrawList::quads(platform::Sprite* texture, DrawBlend blend, std::span<const DrawQuad> squares) {
  if (squares.empty()) return;
  if (texture && texture->empty()) texture = nullptr;
  DrawItem& it = add(DrawItem::Type::Quads);
  it.sprite = texture;
  it.blend = blend == DrawBlend::None ? DrawBlend::Alpha : blend;
  // The range's start is taken before the squares are appended.
  it.first = static_cast<std::uint32_t>(m_quads.size());
  it.count = static_cast<std::uint32_t>(squares.size());
  m_quads.insert(m_quads.end(), squares.begin(), squares.end());
}

void DrawList::triangles(std::span<const DrawVertex> vertices, std::span<const int> indices) {
  const auto n = static_cast<long long>(vertices.size());
  const std::size_t first_index = m_indices.size();
  // Leftover indices that make no full triangle are dropped: 7 indices give two triangles.
  for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // One bad index drops its whole triangle: with 4 vertices, 0, 1, 4 is skipped. Indices count
    // from the item's own first vertex, not from the start of m_vertices.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    m_indices.insert(m_indices.end(), {a, b, c});
  }
  // With no triangle left, neither an item nor the vertices are stored.
  if (m_indices.size() == first_index) return;
  DrawItem& it = add(DrawItem::Type::Triangles);
  it.first = static_cast<std::uint32_t>(m_vertices.size());
  it.count = static_cast<std::uint32_t>(vertices.size());
  it.first_index = static_cast<std::uint32_t>(first_index);
  it.index_count = static_cast<std::uint32_t>(m_indices.size() - first_index);
  m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
}

// The stable sort keeps the order of appending within a layer, which decides what covers what.
// Sorting moves only items; their ranges in the shared arrays stay valid.
void DrawList::finish() {
  const auto by_layer = [](const DrawItem& a, const DrawItem& b) { return a.layer < b.layer; };
  if (!std::is_sorted(m_items.begin(), m_items.end(), by_layer))
    std::stable_sort(m_items.begin(), m_items.end(), by_layer);
  // Batches: runs of items of one kind with one texture and blend mode. Each
  // label has a texture of its own, so a text item stands alone.
  m_batches.clear();
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    const DrawItem& it = m_items[i];
    if (!m_batches.empty() && it.type != DrawItem::Type::Text) {
      // Comparing with the batch's first item is enough, since every later member matched it too.
      // Sprites with textures A, A, B on one layer and with one blend mode give batches 0 to 2 and
      // 2 to 3, the end excluded.
      const DrawItem& prev = m_items[m_batches.back().begin];
      if (prev.type == it.type && prev.sprite == it.sprite && prev.blend == it.blend && prev.layer == it.layer) {
        m_batches.back().end = i + 1;
        continue;
      }
    }
    m_batches.push_back({i, i + 1});
  }
}

bool DrawList::same_picture(const DrawList& o) const {
  if (m_screen_w != o.m_screen_w || m_screen_h != o.m_screen_h || m_has_scene != o.m_has_scene ||
      m_shake_stamp != o.m_shake_stamp || m_items != o.m_items)
    return false;
  // Texts are compared through the items rather than as whole arrays, because unused slots may
  // differ.
  for (const DrawItem& it : m_items) {
    if (it.type == DrawItem::Type::Text && m_texts[it.first] != o.m_texts[it.first]) return false;
  }
  // Squares and meshes are appended in item order, so equal items hold equal ranges.
  return m_quads == o.m_quads && m_vertices == o.m_vertices && m_indices == o.m_indices;
}

std::uint64_t DrawList::hash() const {
  Hash h;
  h.add(m_screen_w);
  h.add(m_screen_h);
  h.add(m_has_scene);
  h.add(m_shake_stamp);
  h.add(m_items.size());
  for (const DrawItem& it : m_items) {
    h.add(it.type);
    h.add(it.blend);
    h.add(it.layer);
    // This is the sprite's address, not its pixels, so hashes cannot be compared between runs of
    // the program.
    h.add(it.sprite);
    h.add(it.rect);
    h.add(it.color);
    h.add(it.angle);
    h.add(it.flip);
    h.add(it.radius);
    h.add(it.fallback);
    h.add(it.fallback_rect);
    h.add(it.px);
    h.add(it.wrap);
    h.add(it.align);
    h.add(it.bold);
    h.add(it.opacity);
    // Positions in the shared arrays are left out; the counts and the content itself stand for
    // them.
    h.add(it.count);
    h.add(it.index_count);
    add_content(h, *this, it);
  }
  return h.value();
}

// Leaves out the item's own fields: a label that only moves or changes colour keeps its hash,
// while squares and meshes carry their positions in their content.
std::uint64_t DrawList::content_hash(const DrawItem& it) const {
  Hash h;
  add_content(h, *this, it);
  return h.value();
}

}  // namespace eng

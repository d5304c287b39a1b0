#pragma once
// The frame's draw list: what the scene shows, as flat items in drawing order,
// built from the components (Component::draw) and drawn by the renderer in
// batches of consecutive items that share a texture and blend mode. The list
// holds everything the renderer reads, so two lists that compare equal give
// the same picture; the loop presents a frame only when its list differs from
// the last presented one.
//
// How a component kind shows itself: override Component::draw and add items
// through the list, placing them with frame() (the owner's rectangle on the
// screen, its world scale, rotation and opacity, with animation offsets and
// the window's shake applied):
//   sprite()  a picture in a screen rectangle, turned about its centre and flipped;
//   fill()    a flat colour in a (rounded) rectangle;
//   text()    a label the renderer rasterises and caches;
//   quads()   a batch of textured squares with one texture and blend (particles,
//             sparks): give the squares in screen pixels, they are drawn in one call;
//   triangles() a flat-coloured mesh (a line's band): vertices in screen pixels,
//             a colour each, and triples of indices into them.
// draw() is called for every component of every active object, parents before
// children, siblings in order. Only while frame().visible (the rectangle
// touches the screen and no ancestor is shrunk to nothing) should a kind draw
// in its rectangle; what hangs outside it (an open list) may draw regardless.
// Items go to layer 0 unless the kind calls set_layer() first (overlays such
// as open lists use kOverlayLayer); layers draw in increasing order, items of
// one layer in the order they were added. The scene's particle effects follow
// the tree on kEffectsLayer, one quads() item per run of their batch.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/particles/particle_system.h"

namespace platform {
struct Sprite;
}

namespace eng {

class Engine;
class Object;

/// A rectangle in window pixels, y down.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(ScreenRect, ScreenRect) = default;
};

enum class DrawBlend : std::uint8_t { None, Alpha, Additive };

/// One square of a quads() batch, in window pixels.
struct DrawQuad {
  Vec2 centre;
  float size = 0;
  float rotation = 0;  // degrees, counter-clockwise on the screen
  Color color;
  friend bool operator==(const DrawQuad&, const DrawQuad&) = default;
};

/// A vertex of a triangles() mesh, in window pixels.
struct DrawVertex {
  Vec2 position;
  Color color;
  friend bool operator==(const DrawVertex&, const DrawVertex&) = default;
};

struct DrawItem {
  enum class Type : std::uint8_t { Sprite, Fill, Text, Quads, Triangles };
  Type type = Type::Fill;
  DrawBlend blend = DrawBlend::Alpha;
  std::int16_t layer = 0;
  platform::Sprite* sprite = nullptr;  // Sprite, Quads (null: untextured quads)
  ScreenRect rect;                     // Sprite: destination; Fill: the rectangle; Text: the box
  Color color;                         // Sprite: tint and opacity; Fill: colour; Text: colour
  float angle = 0;                     // Sprite: degrees clockwise on the screen
  std::uint8_t flip = 0;               // Sprite: 1 horizontal, 2 vertical
  float radius = 0;                    // Fill: corner radius in pixels; Sprite: of the fallback fill
  bool fallback = false;               // Sprite: fill `fallback_rect` when the picture has no texture
  ScreenRect fallback_rect;
  // Text: rasterised at px pixels, wrapped at `wrap` pixels (0: not), aligned -1/0/1 in the box;
  // set smaller, down to min_px, where it would not fit the box's height `fit_h` (0: not fitted).
  int px = 0, wrap = 0, fit_h = 0, min_px = 0;
  std::int8_t align = 0;
  std::int8_t direction = 0;  // Text: -1 left to right, 1 right to left, 0 from its first strong letter
  bool bold = false;
  std::uint8_t opacity = 255;  // Text: alpha applied to the rasterised label
  std::uint32_t first = 0;     // Text: index in texts(); Quads: first square; Triangles: first vertex
  std::uint32_t count = 0;     // Quads: squares; Triangles: vertices
  std::uint32_t first_index = 0, index_count = 0;  // Triangles: its indices (into its own vertices)
  friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

/// Where the object whose components are drawing sits on the screen.
struct DrawFrame {
  const Object* object = nullptr;
  Vec2 centre;           // window pixels
  ScreenRect box;        // the object's rectangle (its world scale applied, not turned)
  Vec2 scale;            // world scale, signs kept (a negative one flips)
  float rotation = 0;    // world rotation, degrees counter-clockwise
  float alpha = 1;       // opacity of the object and its ancestors
  bool visible = false;  // the rectangle touches the screen and nothing above it is shrunk away
};

class DrawList {
 public:
  static constexpr std::int16_t kEffectsLayer = 50;
  static constexpr std::int16_t kOverlayLayer = 100;

  /// Rebuilds the list from the engine's scene as it is now (keeps its storage).
  void build(Engine& e);

  // For Component::draw.
  const Engine& engine() const { return *m_engine; }
  const DrawFrame& frame() const { return m_frame; }
  float pixels_per_unit() const { return m_ppu; }
  /// Layer of the items the current component adds next (reset for each component).
  void set_layer(std::int16_t layer) { m_layer = layer; }
  /// A picture in `dst`, tinted (rgb) and faded (alpha, already multiplied by the
  /// frame's opacity). An opaque picture at full opacity is copied without blending.
  void sprite(platform::Sprite* s, ScreenRect dst, Color tint, float angle_cw, std::uint8_t flip);
  /// As sprite(), filling `rect` with the tint's colour instead should the picture have no texture.
  void sprite_or_fill(platform::Sprite* s, ScreenRect dst, Color tint, float angle_cw, std::uint8_t flip,
                      ScreenRect rect, float radius_px);
  /// A flat colour; `alpha` multiplies the colour's own. Nothing when it ends up transparent.
  void fill(ScreenRect r, Color c, float radius_px, float alpha);
  /// A label of `px_units` reference units, scaled by `scale`, in `box`: wrapped at its width and,
  /// where it would still not fit, set smaller down to kLeastTextShare of its size (never under
  /// kLeastTextUnits). Logical order; `direction` as DrawItem's. Nothing when empty or transparent.
  void text(const std::string& s, ScreenRect box, int px_units, float scale, Color c, bool bold, int align, float alpha,
            int direction = 0);
  static constexpr float kLeastTextShare = 0.6f;
  static constexpr int kLeastTextUnits = 20;
  /// The item text() adds for a label in `box` (its text aside): its size, least size, wrap and fit.
  static DrawItem text_item(ScreenRect box, int px_units, float scale, float ppu, int align, int direction);
  /// Squares sharing one texture (null: flat colour) and blend, drawn in one call.
  void quads(platform::Sprite* texture, DrawBlend blend, std::span<const DrawQuad> squares);
  /// A blended mesh of flat-coloured triangles; `indices` count from 0 in `vertices`
  /// (out-of-range triples are dropped).
  void triangles(std::span<const DrawVertex> vertices, std::span<const int> indices);

  // For the renderer.
  int screen_w() const { return m_screen_w; }
  int screen_h() const { return m_screen_h; }
  bool has_scene() const { return m_has_scene; }
  /// Items in drawing order.
  const std::vector<DrawItem>& items() const { return m_items; }
  const std::string& text_of(const DrawItem& it) const { return m_texts[it.first]; }
  std::span<const DrawQuad> quads_of(const DrawItem& it) const {
    return std::span<const DrawQuad>(m_quads).subspan(it.first, it.count);
  }
  std::span<const DrawVertex> vertices_of(const DrawItem& it) const {
    return std::span<const DrawVertex>(m_vertices).subspan(it.first, it.count);
  }
  std::span<const int> indices_of(const DrawItem& it) const {
    return std::span<const int>(m_indices).subspan(it.first_index, it.index_count);
  }
  /// Consecutive items sharing a texture and a blend mode: [begin, end) ranges of items().
  struct Batch {
    std::size_t begin = 0, end = 0;
  };
  const std::vector<Batch>& batches() const { return m_batches; }

  /// Draws the same picture as `other` (same screen, same items, same texts, squares and meshes).
  bool same_picture(const DrawList& other) const;
  /// A hash of the picture: equal for lists that draw the same.
  std::uint64_t hash() const;
  /// A hash of what an item draws beyond its own fields: its text, squares or mesh.
  std::uint64_t content_hash(const DrawItem& it) const;

 private:
  /// `parent`: where o's parent is in the world (null for the root).
  void walk(const Object& o, Vec2 offset, float alpha, bool collapsed, const Placement* parent);
  void add_effects(Engine& e);
  DrawItem& add(DrawItem::Type t);
  void finish();

  Engine* m_engine = nullptr;
  int m_screen_w = 0, m_screen_h = 0;
  bool m_has_scene = false;
  std::uint64_t m_shake_stamp = 0;  // the frame time while the window shakes: every such frame differs
  float m_ppu = 1;
  DrawFrame m_frame;
  std::int16_t m_layer = 0;
  std::vector<DrawItem> m_items;
  std::vector<std::string> m_texts;
  std::size_t m_text_count = 0;
  std::vector<DrawQuad> m_quads;
  std::vector<DrawVertex> m_vertices;
  std::vector<int> m_indices;
  std::vector<Batch> m_batches;
  // The textures of the effects' squares, held while the list may be drawn or compared.
  std::vector<std::shared_ptr<platform::Sprite>> m_held;
  particles::Batch m_particles;  // scratch of add_effects
  std::vector<DrawQuad> m_squares;
};

}  // namespace eng

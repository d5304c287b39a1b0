#include "engine/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/component_kind.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/field_copy.h"
#include "engine/fields.h"
#include "engine/object.h"

namespace eng {

const ComponentKind LineRenderer::description{"LineRenderer", "line", false, &make_component<LineRenderer>,
                                              nullptr,        {}};

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kStep = kPi / 10;  // the angle of one triangle of a round join or end

Color mix(Color a, Color b, float t) {
  auto ch = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
  };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

struct Builder {
  LineMesh& m;
  float r;
  int vertex(Vec2 p, Color c) {
    m.points.push_back(p);
    m.colors.push_back(c);
    return static_cast<int>(m.points.size()) - 1;
  }
  void triangle(int a, int b, int c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  // A fan round the vertex `centre` from the rim vertex `first` (at angle a0)
  // turning by `sweep` (either sign) onto the rim vertex `last`. The ends are
  // the given vertices themselves, so the fan shares its edges with the
  // triangles beside it exactly and a rasteriser leaves no crack between them.
  void fan(int centre, int first, int last, float a0, float sweep) {
    const Vec2 c = m.points[static_cast<std::size_t>(centre)];
    const Color col = m.colors[static_cast<std::size_t>(centre)];
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / kStep)));
    int prev = first;
    for (int i = 1; i <= steps; ++i) {
      const float a = a0 + sweep * static_cast<float>(i) / static_cast<float>(steps);
      const int next = i == steps ? last : vertex(c + Vec2{std::cos(a), std::sin(a)} * r, col);
      triangle(centre, prev, next);
      prev = next;
    }
  }
};

}  // namespace

void build_line_mesh(std::span<const Vec2> line, float width, Color from, Color to, LineMesh& out) {
  out.clear();
  if (line.empty() || !(width > 0)) return;
  // Distinct consecutive points, each with its share of the colour run.
  std::vector<Vec2> pts;
  std::vector<Color> cols;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!pts.empty() && pts.back() == line[i]) continue;
    pts.push_back(line[i]);
    cols.push_back(mix(from, to, line.size() > 1 ? static_cast<float>(i) / static_cast<float>(line.size() - 1) : 0));
  }
  Builder b{out, width * 0.5f};
  // Every point is a vertex of its own: the segments' halves, the joins and
  // the ends all meet on it.
  std::vector<int> centre;
  for (std::size_t i = 0; i < pts.size(); ++i) centre.push_back(b.vertex(pts[i], cols[i]));
  if (pts.size() == 1) {
    const int rim = b.vertex(pts[0] + Vec2{b.r, 0}, cols[0]);
    b.fan(centre[0], rim, rim, 0, 2 * kPi);
    return;
  }
  // Each segment is two quads, one either side of its centre line, so that no
  // join meets a segment in the middle of an edge. Its four corners, by segment:
  struct Corners {
    int left0, right0, left1, right1;
  };
  std::vector<Corners> seg(pts.size() - 1);
  std::vector<float> dir(pts.size() - 1);  // the angle of each segment
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const Vec2 d = pts[i + 1] - pts[i];
    dir[i] = std::atan2(d.y, d.x);
    const float len = std::hypot(d.x, d.y);
    const Vec2 n{-d.y / len * b.r, d.x / len * b.r};  // the left normal, half the width long
    seg[i] = {b.vertex(pts[i] + n, cols[i]), b.vertex(pts[i] - n, cols[i]), b.vertex(pts[i + 1] + n, cols[i + 1]),
              b.vertex(pts[i + 1] - n, cols[i + 1])};
    const int c0 = centre[i], c1 = centre[i + 1];
    b.triangle(seg[i].left0, c0, seg[i].left1);
    b.triangle(c0, c1, seg[i].left1);
    b.triangle(c0, seg[i].right0, c1);
    b.triangle(seg[i].right0, seg[i].right1, c1);
  }
  // Round ends: half discs facing away from the line.
  b.fan(centre.front(), seg.front().left0, seg.front().right0, dir.front() + kPi / 2, kPi);
  b.fan(centre.back(), seg.back().right1, seg.back().left1, dir.back() - kPi / 2, kPi);
  // Round joins: the wedge between the two segments' edges on the outer side of the bend.
  for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
    float turn = dir[i] - dir[i - 1];
    while (turn > kPi) turn -= 2 * kPi;
    while (turn < -kPi) turn += 2 * kPi;
    // Turning left (turn > 0) leaves a gap on the right, and the other way round;
    // even a slight turn gets its one triangle, or a sliver would stay open.
    if (turn > 0)
      b.fan(centre[i], seg[i - 1].right1, seg[i].right0, dir[i - 1] - kPi / 2, turn);
    else
      b.fan(centre[i], seg[i - 1].left1, seg[i].left0, dir[i - 1] + kPi / 2, turn);
  }
}

std::unique_ptr<Component> LineRenderer::clone() const {
  auto c = clone_declared(*this);
  c->m_points = m_points;
  return c;
}

void LineRenderer::fields(FieldVisitor& f) {
  f.value("start_width", start_width, kAtLeastZero);
  f.value("end_width", end_width, kAtLeastZero);
  f.value("start_color", start_color);
  f.value("end_color", end_color);
  f.value("outline_width", outline_width, kAtLeastZero);
  f.value("outline_color", outline_color);
  f.value("world_space", world_space);
  f.value("shown", shown);
}

std::vector<Vec2> LineRenderer::world_points() const {
  std::vector<Vec2> out;
  out.reserve(m_points.size());
  const Object* o = owner();
  if (world_space || !o) {
    for (const Vec3& p : m_points) out.push_back({p.x, p.y});
    return out;
  }
  const Vec3 origin = o->world_position();
  const Vec2 s = o->world_scale();
  const float r = o->world_rotation() * kPi / 180.0f;
  const float c = std::cos(r), si = std::sin(r);
  for (const Vec3& p : m_points) {
    const Vec2 v{p.x * s.x, p.y * s.y};
    out.push_back({origin.x + v.x * c - v.y * si, origin.y + v.x * si + v.y * c});
  }
  return out;
}

void LineRenderer::draw(DrawList& list) const {
  if (!shown || m_points.empty()) return;
  const Engine& e = list.engine();
  std::vector<Vec2> px = world_points();
  for (Vec2& p : px) p = e.world_to_screen(p);
  const float alpha = list.frame().alpha;
  auto fade = [alpha](Color c) {
    c.a = static_cast<std::uint8_t>(std::clamp(c.a * alpha, 0.0f, 255.0f));
    return c;
  };
  // The band's width in pixels: world units, and the object's scale for points in its own space.
  float scale = 1;
  if (!world_space && owner()) scale = std::abs(owner()->world_scale().y);
  const float k = scale * list.pixels_per_unit();
  const float width = (start_width + end_width) * 0.5f * k;
  const auto band = [&](float w, Color from, Color to) {
    build_line_mesh(px, w, from, to, m_mesh);
    m_corners.clear();
    for (std::size_t i = 0; i < m_mesh.points.size(); ++i) m_corners.push_back({m_mesh.points[i], m_mesh.colors[i]});
    list.triangles(m_corners, m_mesh.indices);
  };
  if (outline_width > 0 && outline_color.a > 0 && width > 0)
    band(width + 2 * outline_width * k, fade(outline_color), fade(outline_color));
  band(width, fade(start_color), fade(end_color));
}

}  // namespace eng

// The line's triangles cover the band around the polyline, its round joins
// and round ends, and nothing much beyond; the component's points follow its
// object when they are not world positions.
#include "engine/line_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/object.h"

namespace eng::test {
namespace {

bool in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  auto cross = [](Vec2 o, Vec2 u, Vec2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
  const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
  const bool neg = d1 < -1e-3f || d2 < -1e-3f || d3<-1e-3f, pos = d1> 1e-3f || d2 > 1e-3f || d3 > 1e-3f;
  return !(neg && pos);
}

bool covered(const LineMesh& m, Vec2 p) {
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
    if (in_triangle(p, m.points[static_cast<std::size_t>(m.indices[i])],
                    m.points[static_cast<std::size_t>(m.indices[i + 1])],
                    m.points[static_cast<std::size_t>(m.indices[i + 2])]))
      return true;
  return false;
}

float distance_to_line(Vec2 p, const std::vector<Vec2>& line) {
  float best = 1e9f;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Vec2 a = line[i], b = i + 1 < line.size() ? line[i + 1] : line[i];
    const Vec2 ab = b - a, ap = p - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0;
    const Vec2 q = a + ab * t;
    best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
  }
  return best;
}

TEST(LineMesh, CoversTheRoundedBandAroundThePolylineAndLittleElse) {
  const float width = 20, r = width / 2;
  const std::vector<std::vector<Vec2>> lines = {
      {{0, 0}},                                            // a dot
      {{0, 0}, {100, 0}},                                  // straight
      {{0, 0}, {100, 0}, {100, 100}},                      // a right-angle turn left
      {{0, 0}, {100, 0}, {100, -100}},                     // ... and right
      {{0, 0}, {100, 0}, {0, 5}},                          // nearly back on itself
      {{0, 0}, {50, 30}, {50, 30}, {90, -10}, {140, 60}},  // a zigzag with a repeated point
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.size());
    LineMesh m;
    build_line_mesh(line, width, {255, 0, 0, 255}, {255, 0, 0, 255}, m);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (int i : m.indices) ASSERT_LT(static_cast<std::size_t>(i), m.points.size());
    // Every vertex lies on the band's edge or inside it.
    for (Vec2 v : m.points) EXPECT_LE(distance_to_line(v, line), r + 1e-3f);
    // A grid over the area: inside the band (a little in from its edge) is
    // covered; well outside it is not (the round parts are polygons).
    for (float x = -20; x <= 160; x += 2.5f)
      for (float y = -120; y <= 120; y += 2.5f) {
        const float d = distance_to_line({x, y}, line);
        if (d < r * 0.95f) {
          EXPECT_TRUE(covered(m, {x, y})) << x << "," << y;
        } else if (d > r * 1.01f) {
          EXPECT_FALSE(covered(m, {x, y})) << x << "," << y;
        }
      }
  }
}

TEST(LineMesh, NothingWithoutPointsOrWidthAndTheColourRunsFromStartToEnd) {
  LineMesh m;
  const std::vector<Vec2> line{{0, 0}, {10, 0}, {20, 0}};
  build_line_mesh({}, 10, {}, {}, m);
  EXPECT_TRUE(m.indices.empty());
  build_line_mesh(line, 0, {}, {}, m);
  EXPECT_TRUE(m.indices.empty());
  build_line_mesh(line, -3, {}, {}, m);
  EXPECT_TRUE(m.points.empty());
  build_line_mesh(line, 4, {0, 0, 0, 255}, {200, 100, 0, 255}, m);
  ASSERT_EQ(m.points.size(), m.colors.size());
  for (std::size_t i = 0; i < m.points.size(); ++i) {
    const float t = m.points[i].x / 20;  // where along the line (the round ends keep their point's colour)
    EXPECT_NEAR(m.colors[i].r, 200 * std::clamp(t, 0.0f, 1.0f), 30) << i;
  }
}

TEST(LineRenderer, LocalPointsFollowTheirObjectAndWorldPointsStay) {
  Object parent("P");
  parent.set_local_position({100, 50, 0});
  parent.set_local_scale({2, 2});
  Object* o = parent.add_child(std::make_unique<Object>("L"));
  o->set_local_position({10, 0, 0});
  o->set_local_rotation(90);
  auto* l = o->add<LineRenderer>();
  l->set_points({{0, 0, 0}, {5, 0, 0}});
  l->world_space = false;
  const std::vector<Vec2> local = l->world_points();
  ASSERT_EQ(local.size(), 2u);
  EXPECT_NEAR(local[0].x, 120, 1e-3);
  EXPECT_NEAR(local[0].y, 50, 1e-3);
  EXPECT_NEAR(local[1].x, 120, 1e-3);  // turned a quarter, scaled twice
  EXPECT_NEAR(local[1].y, 60, 1e-3);
  l->world_space = true;
  EXPECT_EQ(l->world_points()[1], (Vec2{5, 0}));
  // Growing and shrinking keeps the earlier points.
  l->set_vertex_count(3);
  l->set_position(2, {7, 7, 0});
  l->set_vertex_count(2);
  EXPECT_EQ(l->points()[1], (Vec3{5, 0, 0}));
  auto copy = l->clone();
  EXPECT_EQ(static_cast<LineRenderer&>(*copy).points().size(), 2u);
}

}  // namespace
}  // namespace eng::test

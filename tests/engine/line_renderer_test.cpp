// The line's triangles cover the band around the polyline, its round joins
// and round ends, and nothing much beyond, and a rasteriser leaves no pixel
// of it out; the component's points follow its object when they are not world
// positions.
#include "engine/line_renderer.h"

#include <SDL.h>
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

// A finger's path: points every `step` pixels along the corners, as the frames give them.
std::vector<Vec2> sampled(const std::vector<Vec2>& corners, float step) {
  std::vector<Vec2> out{corners.front()};
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    const Vec2 d = corners[i + 1] - corners[i];
    const int n = std::max(1, static_cast<int>(std::hypot(d.x, d.y) / step));
    for (int k = 1; k <= n; ++k) out.push_back(corners[i] + d * (static_cast<float>(k) / static_cast<float>(n)));
  }
  return out;
}

struct RasterCase {
  const char* what;
  std::vector<Vec2> line;
  float width;
};

void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.what; }

class LineRaster : public testing::TestWithParam<RasterCase> {};

// Drawn by SDL's software rasteriser, every pixel whose centre lies inside the
// band (a little in from its edge) is painted: the pieces of the mesh meet
// without a crack, at the joins and the ends as along the segments.
TEST_P(LineRaster, LeavesNoPixelOfTheBandUnpainted) {
  const RasterCase& c = GetParam();
  constexpr int kSize = 240;
  LineMesh m;
  build_line_mesh(c.line, c.width, {0, 40, 250, 255}, {0, 40, 250, 255}, m);
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(canvas, nullptr);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(canvas);
  ASSERT_NE(sdl, nullptr);
  SDL_SetRenderDrawColor(sdl, 255, 255, 255, 255);
  SDL_RenderClear(sdl);
  std::vector<SDL_Vertex> vertices;
  for (std::size_t i = 0; i < m.points.size(); ++i)
    vertices.push_back(
        {{m.points[i].x, m.points[i].y}, {m.colors[i].r, m.colors[i].g, m.colors[i].b, m.colors[i].a}, {0, 0}});
  ASSERT_EQ(SDL_RenderGeometry(sdl, nullptr, vertices.data(), static_cast<int>(vertices.size()), m.indices.data(),
                               static_cast<int>(m.indices.size())),
            0)
      << SDL_GetError();
  SDL_RenderFlush(sdl);
  int holes = 0;
  std::string first;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      if (distance_to_line(centre, c.line) > c.width / 2 - 1.5f) continue;  // SDL snaps the corners to whole pixels
      const auto* p = static_cast<const std::uint8_t*>(canvas->pixels) + y * canvas->pitch + x * 4;
      if (p[0] > 100 && holes++ < 4)
        first += std::to_string(x) + "," + std::to_string(y) + " (" + std::to_string(distance_to_line(centre, c.line)) +
                 " from the line) ";
    }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(canvas);
  EXPECT_EQ(holes, 0) << "unpainted: " << first;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LineRaster,
    testing::Values(
        RasterCase{"hook", sampled({{40.3f, 60.7f}, {190.1f, 62.2f}, {182.6f, 75.9f}, {60.2f, 200.4f}}, 6), 31},
        RasterCase{"hairpin", sampled({{30.5f, 40.5f}, {200.2f, 52.7f}, {40.1f, 70.3f}}, 5.5f), 27.5f},
        RasterCase{"arc", sampled({{60, 30}, {120.4f, 40.2f}, {170.7f, 90.1f}, {185.3f, 150.8f}, {150.2f, 210.6f}}, 4),
                   33},
        RasterCase{"zigzag", {{20.2f, 30.1f}, {90.7f, 200.3f}, {120.4f, 40.6f}, {160.1f, 210.2f}, {220.5f, 25.3f}}, 24},
        RasterCase{"wobble",
                   sampled({{30, 120.3f}, {70.5f, 110.1f}, {110.2f, 131.7f}, {150.8f, 108.4f}, {210.6f, 126.2f}}, 3),
                   36}),
    [](const testing::TestParamInfo<RasterCase>& info) { return std::string(info.param.what); });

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

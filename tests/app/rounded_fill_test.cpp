// A translucent rounded fill covers its shape once: every pixel well inside it
// is blended exactly once (no seam between the pieces it is drawn in is
// blended twice or left out) and nothing well outside its rounded corners is touched.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/sdl/renderer.h"
#include "platform/text_raster.h"
#include "tests/engine/engine_rig.h"

namespace talvesh::test {
namespace {

struct Row {
  const char* what;
  float x, y, w, h, radius;
  int alpha;
};

class RoundedFill : public ::testing::TestWithParam<Row> {};

// How far the point lies outside the rounded rectangle (negative inside).
float outside(float px, float py, eng::ScreenRect r, float radius) {
  const float cx = std::clamp(px, r.x + radius, r.x + r.w - radius);
  const float cy = std::clamp(py, r.y + radius, r.y + r.h - radius);
  return std::hypot(px - cx, py - cy) - radius;
}

bool near_a_corner_centre(float px, float py, eng::ScreenRect r, float radius) {
  for (const float cx : {r.x + radius, r.x + r.w - radius})
    for (const float cy : {r.y + radius, r.y + r.h - radius})
      if (std::hypot(px - cx, py - cy) < 1.5f) return true;
  return false;
}

TEST_P(RoundedFill, BlendsEachPixelOfItsShapeOnceAndNothingAroundIt) {
  const Row& row = GetParam();
  eng::test::EngineRig rig;
  // The rig maps one world unit to one pixel, y up from the screen's centre.
  const float cx = row.x + row.w / 2 - 800, cy = 540 - (row.y + row.h / 2);
  rig.load("f", R"({"format": 1, "scene": "f", "objects": [{"name": "P", "pos": [)" + std::to_string(cx) + ", " +
                    std::to_string(cy) + R"(], "size": [)" + std::to_string(row.w) + ", " + std::to_string(row.h) +
                    R"(], "image": {"fill": true, "radius": )" + std::to_string(row.radius) +
                    R"(, "color": [20, 60, 200, )" + std::to_string(row.alpha) + "]}}]}");
  const eng::DrawList& list = rig.engine().build_draw_list();
  ASSERT_EQ(list.items().size(), 1u);
  const eng::ScreenRect r = list.items()[0].rect;
  const float radius = std::min({row.radius, r.w / 2, r.h / 2});
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 1600, 1080, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(canvas);
  ASSERT_NE(sdl, nullptr);
  {
    platform::FontSet fonts;
    eng::sdl::Renderer renderer(sdl, fonts);
    renderer.draw(list);
  }
  SDL_RenderFlush(sdl);
  const float a = static_cast<float>(row.alpha) / 255;
  const int clear[3] = {250, 244, 228}, colour[3] = {20, 60, 200};
  int inside = 0, wrong = 0;
  std::string first;
  for (int y = static_cast<int>(r.y) - 3; y <= static_cast<int>(r.y + r.h) + 3; ++y)
    for (int x = static_cast<int>(r.x) - 3; x <= static_cast<int>(r.x + r.w) + 3; ++x) {
      const float d = outside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, r, radius);
      if (std::abs(d) < 1.5f) continue;  // the edge itself may be partly covered
      if (near_a_corner_centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, r, radius))
        continue;  // where a corner's thin triangles meet, a software rasteriser rounds
      const auto* p = static_cast<const std::uint8_t*>(canvas->pixels) + y * canvas->pitch + x * 4;
      for (int c = 0; c < 3; ++c) {
        const float want = d < 0 ? static_cast<float>(clear[c]) * (1 - a) + static_cast<float>(colour[c]) * a
                                 : static_cast<float>(clear[c]);
        if (std::abs(static_cast<float>(p[c]) - want) > 2.5f) {
          if (wrong++ == 0)
            first = std::to_string(x) + "," + std::to_string(y) + " channel " + std::to_string(c) + " is " +
                    std::to_string(p[c]) + ", not " + std::to_string(want);
        }
      }
      inside += d < 0;
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(wrong, 0) << row.what << ": first at " << first;
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(canvas);
}

INSTANTIATE_TEST_SUITE_P(Rows, RoundedFill,
                         ::testing::Values(Row{"a wide panel", 100, 500, 780, 135, 30, 140},
                                           Row{"a pill", 300, 200, 240, 60, 200, 128},
                                           Row{"a round one", 600, 100, 90, 90, 45, 200},
                                           Row{"between pixels", 40.5f, 60.25f, 301.5f, 99.75f, 18.5f, 100},
                                           Row{"a small radius", 900, 700, 300, 200, 2, 90}));

}  // namespace
}  // namespace talvesh::test

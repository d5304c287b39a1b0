// Damaged tiles turned into rectangles: none overlap, together they cover
// every damaged pixel on the screen and nothing outside the damaged tiles.
#include "engine/sdl/damage.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng::sdl {
namespace {

// Each case feeds its rectangles to a fresh grid, then a walk over every pixel compares the grid's
// output with an answer worked out straight from the input. The number of rectangles is checked as
// well, so a correct cover cut into more pieces than expected still fails.
constexpr int kW = 200, kH = 120, kT = DamageGrid::kTile;

struct GridCase {
  const char* what;
  std::vector<SDL_Rect> damaged;
  std::size_t rects;  // how many rectangles they make
};

class Grid : public ::testing::TestWithParam<GridCase> {};

TEST_P(Grid, RectanglesCoverTheDamagedTilesOnceEach) {
  const GridCase& c = GetParam();
  DamageGrid grid(kW, kH);
  for (const SDL_Rect& r : c.damaged) grid.add(r);
  const std::vector<SDL_Rect> out = grid.rects();
  EXPECT_EQ(out.size(), c.rects) << c.what;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const SDL_Point p{x, y};
      int covering = 0;
      // SDL leaves a rectangle's right and bottom edges out, so neighbours that share an edge
      // never both count a pixel.
      for (const SDL_Rect& r : out) covering += SDL_PointInRect(&p, &r) ? 1 : 0;
      // Damaged: some rectangle of the input touches the pixel's tile.
      const SDL_Rect tile{x / kT * kT, y / kT * kT, kT, kT};
      bool damaged = false;
      // An empty rectangle intersects nothing in SDL, so the 0 wide case expects no damage.
      for (const SDL_Rect& r : c.damaged) damaged = damaged || SDL_HasIntersection(&r, &tile);
      // A count of 0 on a damaged tile is a gap, 2 an overlap. ASSERT stops at the first bad pixel
      // instead of reporting up to 24000.
      ASSERT_EQ(covering, damaged ? 1 : 0) << c.what << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rects, Grid,
    ::testing::Values(GridCase{"nothing", {}, 0}, GridCase{"an empty rectangle", {{50, 50, 0, 10}}, 0},
                      GridCase{"one inside a tile", {{3, 3, 4, 4}}, 1},
                      GridCase{"one across tiles", {{10, 10, 40, 40}}, 1},
                      GridCase{"two apart in a row", {{0, 0, 5, 5}, {120, 2, 5, 5}}, 2},
                      GridCase{"an L", {{0, 0, 60, 10}, {0, 0, 10, 60}}, 2},
                      GridCase{"overlapping", {{10, 10, 50, 50}, {30, 30, 50, 50}}, 3},
                      GridCase{"off the screen's edges", {{-20, -20, 30, 30}, {190, 110, 40, 40}}, 2},
                      GridCase{"wholly off the screen", {{-50, 10, 20, 20}, {300, 10, 20, 20}}, 0},
                      GridCase{"the whole screen", {{-5, -5, 300, 300}}, 1}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores here, and names must stay unique after
      // the replacement.
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ' || ch == '\'') ch = '_';
      return name;
    });

}  // namespace
}  // namespace eng::sdl

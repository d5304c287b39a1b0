/*
 * Tests the geometry that cuts strokes into convex pieces, shares a glyph's ink among stages and
 * draws guide lines. The band tests sample a grid of points and compare piece coverage with the
 * distance to the line. The ink tests use one picture, an L with a separate dot: assign_ink yields
 * an owner per pixel, and part_pixels turns those owners into one mask per stage, widened where
 * traced parts meet. The guide tests measure ink in the drawn image instead of comparing exact
 * pixels.
 */
#include "stroke_geometry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using respack::point;
using respack::polygon;
using respack::polyline;

// Walks every corner and requires all turns to have the same sign. Corners with almost no turn are
// skipped, so points along a straight edge are allowed, but a polygon with no real turn at all
// returns false.
bool convex(const polygon& poly) {
  int sign = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const point a = poly[i], b = poly[(i + 1) % poly.size()], c = poly[(i + 2) % poly.size()];
    // Cross product of the edges a-b and b-c; its sign tells which way the outline turns at b.
    const double turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (std::fabs(turn) < 1e-9) continue;
    const int s = turn > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return sign != 0;
}

// Even-odd test: a ray towards larger x flips the result at each edge it crosses. Comparing with >
// at both ends counts a vertex shared by two edges consistently, and also means that the divisor
// is never zero, because horizontal edges are skipped.
bool inside(const polygon& poly, point p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}

bool covered(const std::vector<polygon>& pieces, point p) {
  return std::any_of(pieces.begin(), pieces.end(), [&](const polygon& poly) { return inside(poly, p); });
}

struct band_case {
  std::string name;
  polyline line;
};

class band : public testing::TestWithParam<band_case> {};

TEST_P(band, pieces_are_convex_small_and_cover_exactly_the_band) {
  constexpr double w = 20.0;
  const polyline& line = GetParam().line;
  const std::vector<polygon> pieces = respack::band_pieces(line, w);
  ASSERT_FALSE(pieces.empty());
  for (const polygon& poly : pieces) {
    EXPECT_GE(poly.size(), 3u);
    EXPECT_LE(poly.size(), 8u);
    EXPECT_TRUE(convex(poly));
    // One winding for every piece: counter-clockwise on a y-down screen.
    double area = 0;
    // Shoelace sum, twice the signed area. The corners (0,0), (0,1), (1,1) run down and then right
    // on the screen and give -1, so a negative sum is the expected winding.
    for (std::size_t i = 0; i < poly.size(); ++i)
      area += poly[i].x * poly[(i + 1) % poly.size()].y - poly[(i + 1) % poly.size()].x * poly[i].y;
    EXPECT_LT(area, 0);
  }
  // Counts covered points that lie clearly beyond the band. With w = 20 an octagon's corners reach
  // 20 / cos(22.5 degrees), about 21.65, which is still under the limit of 21.8.
  int far_inside = 0;
  // The lines' coordinates run from 20 to 180, so the grid extends 60 past them on each side, far
  // more than the band's 20.
  for (double y = -40; y <= 240; y += 1.7)
    for (double x = -40; x <= 240; x += 1.7) {
      const double d = respack::distance_to_polyline({x, y}, line);
      // Points within 0.15 of the rim are left out, so a piece may cut the round outline slightly
      // short.
      if (d < w - 0.15) {
        EXPECT_TRUE(covered(pieces, {x, y})) << x << ", " << y << " at " << d;
      }
      // Octagons stand out of the disc by at most 1/cos(22.5 degrees).
      if (d > w * 1.09) far_inside += covered(pieces, {x, y});
    }
  EXPECT_EQ(far_inside, 0);
}

// The cases include a line of one point, a sharp reversal and a repeated point, whose first
// segment has zero length and so no direction. The lambda uses each case's name as the test's
// suffix, so names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(lines, band,
                         testing::Values(band_case{"dot", {{100, 100}}}, band_case{"straight", {{20, 100}, {180, 110}}},
                                         band_case{"right_angle", {{30, 30}, {30, 170}, {170, 170}}},
                                         band_case{"hairpin", {{40, 40}, {160, 50}, {45, 70}}},
                                         band_case{"gentle_curve",
                                                   {{20, 100}, {60, 96}, {100, 94}, {140, 96}, {180, 100}}},
                                         band_case{"repeated_point", {{50, 50}, {50, 50}, {150, 150}}}),
                         [](const testing::TestParamInfo<band_case>& info) { return info.param.name; });

// A bar with a bend (an L) and a round dot apart from it.
respack::grey_image l_and_dot() {
  respack::grey_image img(64, 64);
  for (int y = 4; y < 44; ++y)
    for (int x = 8; x < 16; ++x) img.at(x, y) = 1.0f;
  for (int y = 36; y < 44; ++y)
    for (int x = 8; x < 56; ++x) img.at(x, y) = 1.0f;
  // The dot ends near y = 19 and the foot starts at y = 36, so blank rows separate them. Its value
  // of 0.6 makes partial coverage count as ink in the tests below.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (std::hypot(x + 0.5 - 48, y + 0.5 - 14) < 5) img.at(x, y) = 0.6f;
  return img;
}

TEST(assign_ink, gives_every_inked_pixel_to_one_stage_and_a_dot_its_whole_part) {
  const respack::grey_image img = l_and_dot();
  // The stages are the stem, the foot and the dot, in that order, and their positions here are the
  // owner numbers expected below. The dot's point is slightly off the drawn centre (48, 14).
  const std::vector<respack::stage_shape> stages{
      {{{12, 6}, {12, 40}}, false}, {{{12, 40}, {54, 40}}, false}, {{{48.2, 13.6}}, true}};
  const std::vector<int> owner = respack::assign_ink(img, stages);
  int counts[3] = {0, 0, 0};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int o = owner[static_cast<std::size_t>(y * 64 + x)];
      // Exact comparison works because blank pixels are never written and keep the 0 they were
      // created with.
      if (img.at(x, y) == 0.0f) {
        EXPECT_EQ(o, -1);
        continue;
      }
      // This must be an ASSERT, not an EXPECT: o indexes counts on the next line, and a negative
      // value would write outside the array.
      ASSERT_GE(o, 0) << x << ", " << y;
      ++counts[o];
      // The dot's part is the dot's, wholly; the bar's pixels go to the nearer line.
      if (std::hypot(x + 0.5 - 48, y + 0.5 - 14) < 6) {
        EXPECT_EQ(o, 2);
      }
    }
  EXPECT_EQ(owner[static_cast<std::size_t>(10 * 64 + 12)], 0);  // up the stem
  EXPECT_EQ(owner[static_cast<std::size_t>(40 * 64 + 40)], 1);  // along the foot
  EXPECT_GT(counts[0], 0);
  EXPECT_GT(counts[1], 0);
  EXPECT_GT(counts[2], 0);
}

TEST(assign_ink, a_stroke_that_runs_back_over_the_one_before_leaves_it_whole) {
  const respack::grey_image img = l_and_dot();
  // Stage 1 starts at the top of the stem, runs down it again and along the foot.
  const std::vector<respack::stage_shape> stages{{{{12, 40}, {12, 6}}, false},
                                                 {{{12, 6}, {12.4, 40}, {54, 40}}, false}};
  const std::vector<int> owner = respack::assign_ink(img, stages);
  // The rows stop at 34, short of the foot's top at 36, so ownership in the corner is left open.
  for (int y = 4; y < 34; ++y)
    for (int x = 8; x < 16; ++x) EXPECT_EQ(owner[static_cast<std::size_t>(y * 64 + x)], 0) << x << ", " << y;
  EXPECT_EQ(owner[static_cast<std::size_t>(40 * 64 + 40)], 1);
}

TEST(part_pixels, two_traced_parts_run_on_into_each_other_at_their_cut_and_a_dot_stays_its_own) {
  const respack::grey_image img = l_and_dot();
  const std::vector<respack::stage_shape> stages{
      {{{12, 6}, {12, 40}}, false}, {{{12, 40}, {54, 40}}, false}, {{{48.2, 13.6}}, true}};
  const std::vector<int> owner = respack::assign_ink(img, stages);
  constexpr int overlap = 2;
  std::vector<std::vector<bool>> drawn;
  // drawn[k] is the mask of stage k, indexed by the same row-major position as owner.
  for (int k = 0; k < 3; ++k) drawn.push_back(respack::part_pixels(owner, 64, 64, stages, k, overlap));
  // Each traced part takes the other's pixels up to `overlap` from its own
  // (across or diagonally) and no further: a band along the cut, in both.
  auto reach = [&](int x, int y, int of) {
    // Starts above 63, the largest possible distance in a 64 x 64 image, so a stage that owns
    // nothing is never within reach.
    int best = 64;
    for (int v = 0; v < 64; ++v)
      for (int u = 0; u < 64; ++u)
        if (owner[static_cast<std::size_t>(v * 64 + u)] == of)
          best = std::min(best, std::max(std::abs(u - x), std::abs(v - y)));
    return best;
  };
  int shared = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const auto p = static_cast<std::size_t>(y * 64 + x);
      // Leaves only pixels of the two traced parts, which makes 1 - owner[p] a valid way to name
      // the other one.
      if (owner[p] != 0 && owner[p] != 1) continue;
      const int other = 1 - owner[p];
      // Equality checks both directions: a pixel within the overlap must be taken, and one beyond
      // it must not.
      EXPECT_EQ(drawn[static_cast<std::size_t>(other)][p], reach(x, y, other) <= overlap) << x << ", " << y;
      shared += drawn[static_cast<std::size_t>(other)][p];
    }
  // The least expected is 8 pixels across, 2 deep, on both sides of the cut: 32 in total.
  EXPECT_GE(shared, 8 * 2 * overlap);  // the bar is 8 pixels wide
  for (std::size_t p = 0; p < owner.size(); ++p) {
    // A part keeps all it owns and takes no blank pixel.
    if (owner[p] >= 0) {
      EXPECT_TRUE(drawn[static_cast<std::size_t>(owner[p])][p]) << p;
    } else {
      EXPECT_FALSE(drawn[0][p] || drawn[1][p] || drawn[2][p]) << p;
    }
    EXPECT_EQ(drawn[2][p], owner[p] == 2) << p;  // the dot is exactly its own
  }
}

TEST(draw_guide, puts_the_arrowhead_at_the_start_of_the_line) {
  const int size = 128;
  // Both guides use the same two end points in opposite order, so only the direction can move the
  // head.
  const respack::grey_image forward = respack::draw_guide({{{10, 64}, {118, 64}}, false}, size, 1.0);
  const respack::grey_image back = respack::draw_guide({{{118, 64}, {10, 64}}, false}, size, 1.0);
  // The widest column of ink: the head is much wider than a dash.
  auto widest = [&](const respack::grey_image& img, int x0, int x1) {
    double most = 0;
    for (int x = x0; x < x1; ++x) {
      double s = 0;
      for (int y = 0; y < size; ++y) s += img.at(x, y);
      most = std::max(most, s);
    }
    return most;
  };
  // Each window covers 30 columns at one end of the line. The second check swaps the windows,
  // which rules out a head that is fixed to one side of the image.
  EXPECT_GT(widest(forward, 10, 40), 2 * widest(forward, 88, 118));
  EXPECT_GT(widest(back, 88, 118), 2 * widest(back, 10, 40));
  // Dashes leave gaps along the line.
  int gaps = 0;
  // Starts 30 pixels after the line's beginning to stay clear of the arrowhead, and looks along
  // the line's own row.
  for (int x = 40; x < 110; ++x) gaps += forward.at(x, 64) < 0.1f;
  EXPECT_GT(gaps, 10);
}

TEST(draw_guide, rings_a_dot) {
  const respack::grey_image ring = respack::draw_guide({{{64, 64}}, true}, 128, 1.0);
  // An empty centre alone would also hold for a blank image, so the ink sum below shows that
  // something was drawn around it.
  EXPECT_EQ(ring.at(64, 64), 0.0f);
  double s = 0;
  for (float v : ring.pixels) s += v;
  EXPECT_GT(s, 50.0);
}

}  // namespace

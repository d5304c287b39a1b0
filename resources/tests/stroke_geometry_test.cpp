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

// The arrowhead as a child sees it: one solid shape, much longer than wide,
// whose point lies ahead along the stroke, its long axis following the first
// stretch of the line, straight or bending. Measured on the shape's pixels:
// its principal axes, and how far its point and its back lie from its centre.
TEST(draw_guide, the_arrowhead_is_a_long_narrow_head_pointing_along_the_first_stretch) {
  const struct {
    const char* what;
    polyline line;  // tile pixels
  } cases[] = {
      {"straight, to the right", {{20, 128}, {220, 128}}},
      {"straight, down to the left", {{200, 40}, {60, 200}}},
      // The first stretches of three letters whose lines bend at once.
      {"a loop going up then left",
       {{194.5, 99.5},
        {193.1, 89.5},
        {189.7, 81.5},
        {185.5, 76.6},
        {177.5, 73.5},
        {163.5, 75.6},
        {150, 82},
        {140, 95}}},
      {"a loop over the top",
       {{178.5, 115.5},
        {174.7, 103.5},
        {170.5, 98.5},
        {166.5, 95.9},
        {156.5, 94.6},
        {147.5, 97},
        {135, 106},
        {128, 120}}},
      {"a round head",
       {{149.5, 126.5},
        {149.1, 121.5},
        {146.7, 115.5},
        {140.5, 106.9},
        {130.5, 103.7},
        {119.5, 106.5},
        {110, 115},
        {106, 130}}},
  };
  constexpr double k = 4;  // guide pixels per tile pixel
  const int size = static_cast<int>(256 * k);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const respack::grey_image g = respack::draw_guide({c.line, false}, size, k);
    // The line point at arc length s (tile pixels), in guide pixels.
    auto at = [&](double s) {
      for (std::size_t i = 0; i + 1 < c.line.size(); ++i) {
        const double l = std::hypot(c.line[i + 1].x - c.line[i].x, c.line[i + 1].y - c.line[i].y);
        if (s <= l) {
          const double t = s / l;
          return point{(c.line[i].x + (c.line[i + 1].x - c.line[i].x) * t) * k,
                       (c.line[i].y + (c.line[i + 1].y - c.line[i].y) * t) * k};
        }
        s -= l;
      }
      return point{c.line.back().x * k, c.line.back().y * k};
    };
    // The head: the ink connected to the line a little past the start circle.
    const point seed = at(20);
    std::vector<char> seen(g.pixels.size(), 0);
    std::vector<std::pair<int, int>> stack{{static_cast<int>(seed.x), static_cast<int>(seed.y)}}, head;
    while (!stack.empty()) {
      const auto [x, y] = stack.back();
      stack.pop_back();
      if (x < 0 || y < 0 || x >= size || y >= size) continue;
      const auto i = static_cast<std::size_t>(y * size + x);
      if (seen[i] || g.pixels[i] < 0.5f) continue;
      seen[i] = 1;
      head.push_back({x, y});
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
        stack.push_back({x + dx, y + dy});
    }
    ASSERT_GT(head.size(), 100u) << "no head at the start of the line";
    double mx = 0, my = 0;
    for (const auto& [x, y] : head) mx += x, my += y;
    mx /= static_cast<double>(head.size());
    my /= static_cast<double>(head.size());
    double sxx = 0, syy = 0, sxy = 0;
    for (const auto& [x, y] : head) {
      sxx += (x - mx) * (x - mx);
      syy += (y - my) * (y - my);
      sxy += (x - mx) * (y - my);
    }
    const double tr = sxx + syy, det = sxx * syy - sxy * sxy;
    const double l1 = tr / 2 + std::sqrt(tr * tr / 4 - det), l2 = tr / 2 - std::sqrt(tr * tr / 4 - det);
    // Long and narrow: an equilateral head (ratio near 1) reads either way.
    EXPECT_GT(std::sqrt(l1 / l2), 1.6);
    // The long axis, turned the way the line goes on.
    point axis = std::fabs(sxy) > 1e-9 ? point{l1 - syy, sxy} : (sxx >= syy ? point{1, 0} : point{0, 1});
    const double len = std::hypot(axis.x, axis.y);
    axis = {axis.x / len, axis.y / len};
    const point on = at(60);
    if (axis.x * (on.x - mx) + axis.y * (on.y - my) < 0) axis = {-axis.x, -axis.y};
    double ahead = 0, behind = 0;
    for (const auto& [x, y] : head) {
      const double p = (x - mx) * axis.x + (y - my) * axis.y;
      ahead = std::max(ahead, p);
      behind = std::max(behind, -p);
    }
    // The point lies ahead, the broad back behind.
    EXPECT_GT(ahead, 1.2 * behind);
    // Along the stretch of line it covers: from the line beside its back to the line at its point.
    auto nearest = [&](point q) {
      point best = at(0);
      for (double s = 0; s < 80; s += 0.25) {
        const point p = at(s);
        if (std::hypot(p.x - q.x, p.y - q.y) < std::hypot(best.x - q.x, best.y - q.y)) best = p;
      }
      return best;
    };
    const point back = nearest({mx - axis.x * behind, my - axis.y * behind});
    const point tip = nearest({mx + axis.x * ahead, my + axis.y * ahead});
    const double angle = std::acos(
        std::clamp(((tip.x - back.x) * axis.x + (tip.y - back.y) * axis.y) / std::hypot(tip.x - back.x, tip.y - back.y),
                   -1.0, 1.0));
    EXPECT_LT(angle * 180 / 3.14159265358979, 15.0);
  }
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

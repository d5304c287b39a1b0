// The stage check of one frame of a stroke, the rejoin distance, how much of
// a stage's centre line a stroke covers, and the line width on every shape of
// screen (a portrait screen once got no line at all).
#include "games/tracing/stage_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace talvesh::tracing {
namespace {

struct WidthCase {
  int w, h;
  float width;
};

TEST(LineWidth, FollowsTheScreenShapeAndNeverDropsBelowATraceableMinimum) {
  const WidthCase cases[] = {
      {1920, 1080, 18.0f},                                          // 16:9
      {1280, 720, 18.0f},                                           // 16:9, another size
      {1024, 768, 18.0f - 19.7f * (1.7777778f - 4.0f / 3)},         // 4:3: thinner
      {2560, 1080, 18.0f + 19.7f * (2560.0f / 1080 - 1.7777778f)},  // 21:9: thicker
      {1080, 1920, kMinLineWidth},                                  // portrait: the formula gives less than nothing
      {1000, 1000, kMinLineWidth},                                  // square: the formula gives a hair line
      {768, 1024, kMinLineWidth},
      {0, 0, kMinLineWidth},  // no screen yet
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_NEAR(line_width(c.w, c.h), c.width, 1e-4);
    EXPECT_GE(line_width(c.w, c.h), kMinLineWidth);
  }
  // An upright phone's line is at least half as wide as a 16:9 screen's.
  EXPECT_GE(line_width(1080, 1920), line_width(1920, 1080) / 2);
  EXPECT_LT(kMinLineWidth, line_width(1024, 768));  // 4:3 keeps its own, thinner line
}

TEST(Rejoin, OnlyCloserThanTheRejoinDistanceToTheLastAcceptedPoint) {
  const eng::Vec2 q{100, 50};
  const float r = static_cast<float>(kRejoinDistance);
  struct Case {
    eng::Vec2 p;
    bool rejoins;
  } cases[] = {
      {q, true},
      {{100 + r - 0.01f, 50}, true},
      {{100 + r, 50}, false},
      {{100, 50 - r - 1}, false},
      {{100 + r * 0.7f, 50 + r * 0.7f}, true},     // 0.99 r along the diagonal
      {{100 + r * 0.71f, 50 - r * 0.71f}, false},  // just past it
  };
  for (const Case& c : cases) EXPECT_EQ(rejoins(c.p, q), c.rejoins) << c.p.x << "," << c.p.y;
}

// A letter shown larger (a portrait box, a small letter enlarged) has its
// rejoin distance grown with it: the same points, judged against it.
TEST(Rejoin, TheDistanceForTheLetterAsShownDecides) {
  const std::vector<eng::Vec2> pts{{0, 0}, {10, 0}};
  const double d = kRejoinDistance * 2.5;
  struct Case {
    float off;
    double distance;
    bool rejoins;
  } cases[] = {
      {static_cast<float>(kRejoinDistance) * 1.5f, kRejoinDistance, false},
      {static_cast<float>(kRejoinDistance) * 1.5f, d, true},
      {static_cast<float>(d) - 0.5f, d, true},
      {static_cast<float>(d) + 0.5f, d, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.off) + " at " + std::to_string(c.distance));
    const eng::Vec2 p{10 + c.off, 0};
    EXPECT_EQ(rejoins(p, pts.back(), c.distance), c.rejoins);
    const StrokeStep s = stroke_step(p, Under::part, pts, true, true, c.distance);
    EXPECT_EQ(s.add, c.rejoins);
    EXPECT_EQ(s.left, !c.rejoins);
    EXPECT_FALSE(s.move_tip);
  }
}

struct StepCase {
  const char* what;
  eng::Vec2 p;
  Under under;
  bool left;
  // expected
  bool add, move_tip, finish, left_after;
};

TEST(StrokeStep, DecidesFromWhatLiesUnderTheFinger) {
  const std::vector<eng::Vec2> pts{{0, 0}, {10, 0}, {20, 0}};
  const float near = static_cast<float>(kRejoinDistance) - 1, far = static_cast<float>(kRejoinDistance) + 1;
  const StepCase cases[] = {
      {"on the part: the point joins and the tip follows", {30, 0}, Under::part, false, true, true, false, false},
      {"on the start circle: the same", {30, 0}, Under::start, false, true, true, false, false},
      {"over nothing: the finger has left", {30, 0}, Under::nothing, false, false, false, false, true},
      {"a point already accepted: nothing, not even leaving",
       {10, 0},
       Under::nothing,
       false,
       false,
       false,
       false,
       false},
      {"held still after leaving: still left", {20, 0}, Under::part, true, false, false, false, true},
      {"back on the part near the last point: rejoined, the tip stays",
       {20 + near, 0},
       Under::part,
       true,
       true,
       false,
       false,
       false},
      {"back on the part far from it: nothing", {20 + far, 0}, Under::part, true, false, false, false, true},
      {"back on the start circle near it: rejoined", {20, near}, Under::start, true, true, false, false, false},
      {"the end circle on the path: finished", {30, 0}, Under::end, false, false, false, true, false},
      {"the end circle after leaving: not finished", {30, 0}, Under::end, true, false, false, false, true},
      {"another collider: nothing", {30, 0}, Under::other, false, false, false, false, false},
      {"another collider after leaving: still left", {30, 0}, Under::other, true, false, false, false, true},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    const StrokeStep s = stroke_step(c.p, c.under, pts, c.left);
    EXPECT_EQ(s.add, c.add);
    EXPECT_EQ(s.move_tip, c.move_tip);
    EXPECT_EQ(s.finish, c.finish);
    EXPECT_EQ(s.left, c.left_after);
  }
}

// A loop like the head of a letter: from its start round nearly the whole
// circle, so its start and end lie close together (a tenth of the way apart).
std::vector<eng::Vec2> loop_line() {
  std::vector<eng::Vec2> l;
  for (int i = 0; i <= 30; ++i) {
    const double a = 2 * std::numbers::pi * 0.9 * i / 30;
    l.push_back({static_cast<float>(100 * std::cos(a)), static_cast<float>(100 * std::sin(a))});
  }
  return l;
}

// The loop's centre line at u (0 to 1 of its turn), off it by `off` outwards.
eng::Vec2 on_loop(double u, double off = 0) {
  const double a = 2 * std::numbers::pi * 0.9 * u, r = 100 + off;
  return {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
}

std::vector<eng::Vec2> drawn(int count, const std::function<eng::Vec2(double)>& at) {
  std::vector<eng::Vec2> out;
  for (int i = 0; i <= count; ++i) out.push_back(at(static_cast<double>(i) / count));
  return out;
}

TEST(Coverage, AShortcutBetweenCloseEndsIsNotTheStrokeButAWobblyOrFastTraceIs) {
  constexpr float kReach = 20;
  const std::vector<eng::Vec2> centre = loop_line();
  struct Case {
    const char* what;
    std::vector<eng::Vec2> points;
    bool enough;
  } cases[] = {
      {"the shortcut from start to end", {on_loop(0), on_loop(1)}, false},
      {"the shortcut with many points", drawn(40, [](double u) { return on_loop(0) + (on_loop(1) - on_loop(0)) * u; }),
       false},
      {"the whole loop", drawn(200, [](double u) { return on_loop(u); }), true},
      {"the whole loop, wobbling within the band",
       drawn(200, [](double u) { return on_loop(u, 0.8 * kReach * std::sin(u * 40)); }), true},
      {"the whole loop, a fast finger: points far apart", drawn(9, [](double u) { return on_loop(u); }), true},
      {"four fifths of it", drawn(160, [](double u) { return on_loop(u * 0.8); }), true},
      {"three fifths of it, then straight to the end",
       [] {
         std::vector<eng::Vec2> v = drawn(120, [](double u) { return on_loop(u * 0.6); });
         v.push_back(on_loop(1));
         return v;
       }(),
       false},
      {"round it beside the band", drawn(200, [](double u) { return on_loop(u, 1.5 * kReach); }), false},
      {"round it inside the loop, beside the band", drawn(200, [](double u) { return on_loop(u, -1.5 * kReach); }),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    coverage cov(centre, kReach);
    ASSERT_GT(cov.samples(), 40u);  // about every half reach along the line's 565 units
    cov.add(c.points.front(), c.points.front());
    for (std::size_t i = 0; i + 2 < c.points.size(); ++i) cov.add(c.points[i], c.points[i + 1]);
    // The last segment is the finger reaching the end: asked for, not kept.
    const eng::Vec2 a = c.points[c.points.size() - 2], b = c.points.back();
    const double before = cov.share(), with = cov.share_with(a, b);
    EXPECT_GE(with, before);
    EXPECT_EQ(cov.share(), before);
    EXPECT_EQ(with >= kMinCoverage, c.enough) << with;
    cov.add(a, b);
    EXPECT_EQ(cov.share(), with);
  }
}

TEST(Coverage, OnlyTheStrokeBetweenItsCirclesIsSampled) {
  EXPECT_EQ(coverage().share(), 1);  // no centre line: nothing to miss
  EXPECT_EQ(coverage().share_with({0, 0}, {1, 1}), 1);
  const std::vector<eng::Vec2> dot{{5, 5}};
  EXPECT_EQ(coverage(dot, 10).samples(), 0u);
  const std::vector<eng::Vec2> short_stroke{{0, 0}, {30, 0}};  // both circles cover it all
  EXPECT_EQ(coverage(short_stroke, 15).samples(), 0u);
  EXPECT_EQ(coverage(short_stroke, 15).share(), 1);
  // Every half reach along the 40 units, across the segments' joins, but not
  // within 4 of either end: 6 to 34 along it.
  const std::vector<eng::Vec2> bent{{0, 0}, {7, 0}, {7, 33}};
  coverage b(bent, 4);
  EXPECT_EQ(b.samples(), 15u);
  EXPECT_EQ(b.share_with({7, 20}, {7, 20}), 4.0 / 15);  // 24 to 30 along it lie within 4 of (7, 20)
  EXPECT_EQ(b.share_with({7, 40}, {7, 40}), 0);
  const std::vector<eng::Vec2> repeated{{0, 0}, {0, 0}, {0, 20}};
  EXPECT_EQ(coverage(repeated, 4).samples(), 5u);  // 6 to 14
}

TEST(StrokeStep, TheEndCircleFinishesOnlyAStrokeThatCoveredTheStage) {
  const std::vector<eng::Vec2> pts{{0, 0}, {10, 0}};
  for (bool covered : {true, false}) {
    const StrokeStep s = stroke_step({20, 0}, Under::end, pts, false, covered);
    EXPECT_EQ(s.finish, covered);
    EXPECT_FALSE(s.left);  // still drawing: the child may go on and cover the rest
    EXPECT_FALSE(s.add);
  }
}

}  // namespace
}  // namespace talvesh::tracing

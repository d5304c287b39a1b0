// The stage check of one frame of a stroke, the rejoin distance, and the line
// width on every shape of screen (a portrait screen once got no line at all).
#include "games/tracing/stage_check.h"

#include <gtest/gtest.h>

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
  EXPECT_GT(kMinLineWidth, 0);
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

}  // namespace
}  // namespace talvesh::tracing

// Physics layer: polygon splitting, touches handed out after the step,
// switched-off colliders, point queries, destruction from a touch handler,
// the fixed step on the frame clock, determinism and definition errors.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/physics/defs.h"
#include "engine/physics/shapes.h"
#include "engine/physics/world.h"

namespace eng::physics {
namespace {

using Outline = std::vector<Vec2>;

// Even-odd point in polygon, for checking the pieces against their outline.
bool inside_outline(const Outline& poly, Vec2 p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

Outline regular(int n, float r, float phase = 0) {
  Outline o;
  for (int i = 0; i < n; ++i) {
    const float a = phase + 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    o.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return o;
}

Outline star(int spikes, float outer, float inner) {
  Outline o;
  for (int i = 0; i < 2 * spikes; ++i) {
    const float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(spikes);
    const float r = i % 2 ? inner : outer;
    o.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return o;
}

// A U opening upwards: arms at x -100..-40 and 40..100, base y -100..-40, notch above the base.
const Outline kU = {{-100, -100}, {100, -100}, {100, 100}, {40, 100}, {40, -40}, {-40, -40}, {-40, 100}, {-100, 100}};

struct SplitCase {
  const char* name;
  Outline outline;
  std::size_t min_pieces, max_pieces;
};

class SplitGood : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitGood, PiecesAreConvexSmallAndCoverTheOutlineExactly) {
  const SplitCase& c = GetParam();
  std::vector<Piece> pieces;
  std::string error;
  ASSERT_TRUE(split_convex(c.outline, pieces, error)) << error;
  EXPECT_GE(pieces.size(), c.min_pieces);
  EXPECT_LE(pieces.size(), c.max_pieces);
  double area = 0;
  for (const Piece& p : pieces) {
    ASSERT_GE(p.size(), 3u);
    ASSERT_LE(p.size(), static_cast<std::size_t>(kMaxPieceVertices));
    for (std::size_t i = 0; i < p.size(); ++i) {
      const Vec2 a = p[i], b = p[(i + 1) % p.size()], d = p[(i + 2) % p.size()];
      EXPECT_GT((b.x - a.x) * (d.y - b.y) - (b.y - a.y) * (d.x - b.x), 0) << "piece not strictly convex";
    }
    area += twice_area(p) * 0.5;
  }
  EXPECT_NEAR(area, std::fabs(twice_area(c.outline)) * 0.5, 1e-3 * area);
  // Every sample point is in the outline exactly when it is in a piece.
  for (float x = -205; x <= 205; x += 7.3f) {
    for (float y = -205; y <= 205; y += 6.1f) {
      int hits = 0;
      for (const Piece& p : pieces) hits += piece_contains(p, {x, y});
      EXPECT_EQ(hits > 0, inside_outline(c.outline, {x, y})) << x << "," << y;
    }
  }
}

Outline reversed(Outline o) { return Outline(o.rbegin(), o.rend()); }

INSTANTIATE_TEST_SUITE_P(
    Outlines, SplitGood,
    ::testing::Values(SplitCase{"square", {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, 1, 1},
                      SplitCase{"u_shape", kU, 3, 4}, SplitCase{"u_clockwise", reversed(kU), 3, 4},
                      SplitCase{"star", star(5, 200, 80), 3, 6}, SplitCase{"twenty_gon", regular(20, 200), 3, 3},
                      // A repeated point, a point half a unit away and a straight-through point.
                      SplitCase{"untidy_square",
                                {{-50, -50}, {-50, -50}, {0, -50}, {50, -50}, {50, 50}, {50.2f, 50.1f}, {-50, 50}},
                                1,
                                1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitBad, OutlinesThatAreNotSimplePolygonsAreRefusedWithAReason) {
  struct Row {
    Outline outline;
    const char* says;
  } rows[] = {
      {{{0, 0}, {10, 0}}, "at least 3 points"},
      {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}, "cross or touch"},           // bow tie
      {{{0, 0}, {50, 0}, {100, 0}}, "do not enclose an area"},                // a line
      {{{0, 0}, {100, 0}, {100, 100}, {50, 0}, {0, 100}}, "cross or touch"},  // a point on another edge
      {{{0, 0}, {NAN, 0}, {0, 10}}, "finite"},
      {Outline(300, Vec2{1, 1}), "at most 256"},
  };
  for (const Row& r : rows) {
    std::vector<Piece> pieces;
    std::string error;
    EXPECT_FALSE(split_convex(r.outline, pieces, error)) << r.says;
    EXPECT_NE(error.find(r.says), std::string::npos) << error;
    EXPECT_TRUE(pieces.empty());
  }
}

ColliderDef circle(float r, bool trigger = false) {
  ColliderDef c;
  c.shape = ShapeKind::Circle;
  c.radius = r;
  c.trigger = trigger;
  return c;
}
ColliderDef polygon(Outline pts, bool trigger = false) {
  ColliderDef c;
  c.shape = ShapeKind::Polygon;
  c.points = std::move(pts);
  c.trigger = trigger;
  return c;
}
BodyDef body(BodyType t, Vec2 v = {}) {
  BodyDef b;
  b.type = t;
  b.velocity = v;
  b.gravity_scale = t == BodyType::Dynamic ? 1.0f : 0.0f;
  return b;
}

// A still trigger and a dynamic ball that flies through it from the left.
class Touches : public ::testing::Test {
 protected:
  void SetUp() override {
    trigger_body = w.create_body(body(BodyType::Static), {0, 0}, 0, 1);
    trigger = w.add_collider(trigger_body, circle(60, true), 11);
    ball_body = w.create_body(body(BodyType::Dynamic, {600, 0}), {-400, 0}, 0, 2);
    ball = w.add_collider(ball_body, circle(20), 22);
    ASSERT_TRUE(trigger.valid() && ball.valid());
  }
  std::vector<Contact> drain() {
    std::vector<Contact> got;
    w.deliver([&](const Contact& c) { got.push_back(c); });
    return got;
  }
  // Steps n times, handing out after each step.
  std::vector<Contact> run(int n) {
    std::vector<Contact> all;
    for (int i = 0; i < n; ++i) {
      w.step();
      for (const Contact& c : drain()) all.push_back(c);
    }
    return all;
  }
  World w;  // no gravity
  BodyId trigger_body, ball_body;
  ColliderId trigger, ball;
};

TEST_F(Touches, BeginAndEndAreQueuedByTheStepAndHandedOutOnlyByDeliver) {
  int calls = 0;
  // Until the ball reaches the trigger (about 0.45 s) nothing is queued.
  for (int i = 0; i < 20; ++i) w.step();
  EXPECT_EQ(w.pending(), 0u);
  int begin_step = -1;
  for (int i = 0; i < 20 && begin_step < 0; ++i) {
    w.step();
    if (w.pending() > 0) begin_step = i;
  }
  ASSERT_GE(begin_step, 0) << "the ball never reached the trigger";
  EXPECT_TRUE(w.touching(trigger, ball));
  EXPECT_EQ(calls, 0);  // queued, not called
  w.deliver([&](const Contact& c) {
    ++calls;
    EXPECT_EQ(c.phase, Contact::Phase::Begin);
    EXPECT_EQ(c.a, trigger);  // the trigger comes first
    EXPECT_EQ(c.b, ball);
    EXPECT_TRUE(c.trigger);
    EXPECT_EQ(w.user(c.a), 11u);
    EXPECT_EQ(w.user(w.body_of(c.b)), 2u);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w.pending(), 0u);
  // The trigger neither stops nor slows the ball.
  EXPECT_FLOAT_EQ(w.velocity(ball_body).x, 600);
  // Through and out: one end, nothing more.
  std::vector<Contact> rest = run(60);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].phase, Contact::Phase::End);
  EXPECT_FALSE(w.touching(trigger, ball));
  EXPECT_GT(w.position(ball_body).x, 100);
}

TEST_F(Touches, APolygonOfSeveralPiecesTouchesOnceWithManyPiecesOverlapping) {
  w.destroy_body(trigger_body);
  trigger_body = w.create_body(body(BodyType::Static), {0, 0}, 0);
  trigger = w.add_collider(trigger_body, polygon(kU, true));
  ASSERT_GE(w.piece_count(trigger), 3u);
  w.destroy_body(ball_body);
  // A big ball over the whole U, rising through it.
  ball_body = w.create_body(body(BodyType::Dynamic, {0, 500}), {0, -400}, 0);
  ball = w.add_collider(ball_body, circle(120));
  std::vector<Contact> all = run(120);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].phase, Contact::Phase::Begin);
  EXPECT_EQ(all[1].phase, Contact::Phase::End);
  EXPECT_EQ(all[0].a, trigger);
}

TEST_F(Touches, SwitchedOffCollidersNeitherTouchNorAreHit) {
  w.set_enabled(trigger, false);
  EXPECT_TRUE(run(90).empty()) << "a switched-off trigger reported a touch";
  EXPECT_TRUE(w.query_point({0, 0}).empty());

  // Back on while the ball sits inside: begin after the next step; off again: end.
  w.set_transform(ball_body, {0, 0}, 0);
  w.set_velocity(ball_body, {});
  w.set_enabled(trigger, true);
  EXPECT_EQ(w.pending(), 0u);
  std::vector<Contact> on = run(1);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].phase, Contact::Phase::Begin);
  EXPECT_EQ(w.query_point({0, 0}).size(), 2u);
  w.set_enabled(trigger, false);
  std::vector<Contact> off = run(3);
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].phase, Contact::Phase::End);
  EXPECT_FALSE(w.touching(trigger, ball));
  ASSERT_EQ(w.query_point({0, 0}).size(), 1u);
  EXPECT_EQ(w.query_point({0, 0})[0], ball);
}

TEST_F(Touches, ATriggerSwitchedOnOrAddedUnderASleepingBodyTouchesIt) {
  // The ball comes to rest inside the switched-off trigger and falls asleep there.
  w.set_enabled(trigger, false);
  w.set_transform(ball_body, {0, 0}, 0);
  w.set_velocity(ball_body, {});
  run(90);
  w.set_enabled(trigger, true);
  std::vector<Contact> on = run(1);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].phase, Contact::Phase::Begin);
  run(90);
  ColliderId second = w.add_collider(w.create_body(body(BodyType::Static), {10, 0}, 0), circle(30, true));
  std::vector<Contact> added = run(1);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].a, second);
}

TEST(Solid, ASwitchedOffFloorLetsABallFallThrough) {
  for (bool floor_on : {true, false}) {
    World w({.gravity = {0, -980}});
    BodyId floor = w.create_body(body(BodyType::Static), {0, -200}, 0);
    ColliderId fc = w.add_collider(floor, polygon({{-500, -20}, {500, -20}, {500, 20}, {-500, 20}}));
    w.set_enabled(fc, floor_on);
    BodyId ball = w.create_body(body(BodyType::Dynamic), {0, 0}, 0);
    w.add_collider(ball, circle(20));
    for (int i = 0; i < 120; ++i) w.step();
    if (floor_on)
      EXPECT_NEAR(w.position(ball).y, -160, 2);  // resting on top of the floor
    else
      EXPECT_LT(w.position(ball).y, -1000);
  }
}

TEST(PointQuery, HitsCirclesAndTheArmsOfAConcavePolygonButNotItsNotch) {
  World w;
  BodyId cb = w.create_body(body(BodyType::Static), {300, 0}, 0);
  ColliderDef off_centre = circle(50);
  off_centre.offset = {0, 100};
  ColliderId c = w.add_collider(cb, off_centre);
  BodyId ub = w.create_body(body(BodyType::Static), {0, 0}, 0);
  ColliderId u = w.add_collider(ub, polygon(kU));
  ASSERT_GE(w.piece_count(u), 2u);
  struct Row {
    Vec2 at;
    ColliderId want;  // invalid: nothing there
  } rows[] = {
      {{300, 100}, c},       {{340, 100}, c}, {{300, 40}, {}}, {{300, 0}, {}},  // circle centre, inside, outside
      {{-70, 80}, u},        {{70, 80}, u},   {{0, -70}, u},                    // arms and base
      {{0, 30}, {}},         {{0, 95}, {}},                                     // the notch
      {{-40.5f, -40.5f}, u}, {{-90, -90}, u},                                   // inner corner, outer corner
      {{150, 0}, {}},
  };
  for (const Row& r : rows) {
    std::vector<ColliderId> hits = w.query_point(r.at);
    if (r.want.valid()) {
      ASSERT_EQ(hits.size(), 1u) << r.at.x << "," << r.at.y;  // one collider, however many pieces
      EXPECT_EQ(hits[0], r.want);
    } else {
      EXPECT_TRUE(hits.empty()) << r.at.x << "," << r.at.y;
    }
  }
  // Moved and turned a quarter: the notch now opens to the left of (0, 500).
  w.set_transform(ub, {0, 500}, 90);
  EXPECT_TRUE(w.query_point({-30, 500}).empty());
  EXPECT_EQ(w.query_point({0, 430}).size(), 1u);
  EXPECT_EQ(w.query_point({70, 500}).size(), 1u);
  EXPECT_TRUE(w.query_point({0, 0}).empty());
}

TEST(PointQuery, OverlappingCollidersComeOldestFirst) {
  World w;
  std::vector<ColliderId> made;
  for (int i = 0; i < 4; ++i) {
    BodyId b = w.create_body(body(BodyType::Static), {static_cast<float>(i), 0}, 0);
    made.push_back(w.add_collider(b, circle(30, i % 2 == 1)));
  }
  // Free a slot and fill it again: the newest collider reuses an old slot but comes last.
  w.destroy_body(w.body_of(made[1]));
  made.erase(made.begin() + 1);
  made.push_back(w.add_collider(w.create_body(body(BodyType::Static), {0, 0}, 0), circle(30)));
  EXPECT_EQ(w.query_point({0, 0}), made);
}

TEST_F(Touches, DestroyingBodiesFromTheHandlerIsSafeAndEndsTheirTouchesQuietly) {
  // A second ball entering from the right in the same step as the first.
  BodyId ball2_body = w.create_body(body(BodyType::Dynamic, {-600, 0}), {400, 0}, 0, 3);
  ColliderId ball2 = w.add_collider(ball2_body, circle(20));
  int begins = 0;
  for (int i = 0; i < 60 && w.pending() < 2; ++i) w.step();
  ASSERT_EQ(w.pending(), 2u);
  w.deliver([&](const Contact& c) {
    ++begins;
    // The first handler call removes both balls; the second touch must not come.
    w.destroy_body(w.body_of(c.b));
    w.destroy_body(ball2_body);
    w.destroy_body(ball2_body);  // twice: harmless
  });
  EXPECT_EQ(begins, 1);
  EXPECT_FALSE(w.alive(ball_body));
  EXPECT_FALSE(w.alive(ball) || w.alive(ball2));
  EXPECT_FALSE(w.touching(trigger, ball));
  EXPECT_EQ(w.position(ball_body).x, 0);  // a stale handle reads as nothing
  // No end of touching is reported for them, now or later.
  EXPECT_TRUE(run(30).empty());

  // A new body may take the freed slot; the old handles stay dead.
  BodyId again = w.create_body(body(BodyType::Dynamic), {0, 0}, 0);
  EXPECT_TRUE(again.index == ball_body.index || again.index == ball2_body.index);
  EXPECT_FALSE(w.alive(ball_body) && w.alive(ball2_body));
  ColliderId inside = w.add_collider(again, circle(10));
  std::vector<Contact> fresh = run(1);
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].b, inside);
  EXPECT_NE(fresh[0].b, ball);

  // Removing the trigger itself while touching, from the handler of a step's touches.
  w.set_transform(again, {-200, 0}, 0);
  run(2);
  w.set_transform(again, {0, 0}, 0);
  w.step();
  w.set_transform(again, {-200, 0}, 0);
  w.step();  // begin and end both queued
  ASSERT_EQ(w.pending(), 2u);
  int seen = 0;
  w.deliver([&](const Contact&) {
    ++seen;
    w.destroy_body(trigger_body);
  });
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(w.body_count(), 1u);
}

TEST(FixedStep, FrameTimeTurnsIntoWholeStepsExactly) {
  struct Row {
    std::int64_t frame_us;
    int frames;
    std::uint64_t steps;
  } rows[] = {
      {16667, 60, 60},  // 60 fps
      {8333, 120, 59},  // 120 fps: 0.99996 s
      {33333, 30, 59},  // 30 fps: 0.99999 s
      {50000, 20, 60},  // 20 fps: three steps a frame
      {1000000, 1, 8},  // a stall: at most eight steps, the rest dropped
      {0, 10, 0},      {-5000, 10, 0},
  };
  for (const Row& r : rows) {
    World w;
    for (int i = 0; i < r.frames; ++i) w.advance(r.frame_us);
    EXPECT_EQ(w.steps(), r.steps) << r.frame_us;
  }
  World w;
  w.advance(1000000);
  w.advance(16667);  // nothing carried over from the stall beyond this frame
  EXPECT_EQ(w.steps(), 9u);
}

TEST(BadValues, NonFiniteNumbersFromCodeAreIgnoredAndOddMaterialsClamped) {
  const float nan = NAN, inf = INFINITY;
  World w({.gravity = {0, nan}});
  BodyDef d = body(BodyType::Dynamic, {inf, 0});
  d.damping = -3;
  BodyId b = w.create_body(d, {nan, 5}, inf);
  EXPECT_EQ(w.position(b), (Vec2{0, 0}));
  ColliderDef c = circle(20);
  c.density = -1;
  c.bounce = 7;
  ASSERT_TRUE(w.add_collider(b, c).valid());
  c.offset = {nan, 0};
  EXPECT_FALSE(w.add_collider(b, c).valid());
  w.set_transform(b, {100, 50}, 0);
  w.set_transform(b, {nan, 0}, 0);
  w.set_transform(b, {0, 0}, inf);
  w.set_velocity(b, {10, 0});
  w.set_velocity(b, {0, inf});
  w.set_spin(b, nan);
  for (int i = 0; i < 60; ++i) w.step();
  EXPECT_NEAR(w.position(b).x, 110, 0.5);  // the good values held, no gravity
  EXPECT_EQ(w.position(b).y, 50);
  EXPECT_EQ(w.query_point({110, 50}).size(), 1u);
}

// Times of impact are found only while something could pass through a shape
// between two steps; each case flies a body at a wall (20 units thick unless
// given) and checks the step's choice and that the body stays on its side.
struct ImpactCase {
  const char* what;
  BodyType type;
  Vec2 velocity;
  float spin;  // degrees a second
  ColliderDef shape;
  float wall_half;  // half the wall's thickness, units
  bool continuous;
  friend void PrintTo(const ImpactCase& c, std::ostream* os) { *os << c.what; }
};

class Impact : public ::testing::TestWithParam<ImpactCase> {};

TEST_P(Impact, FoundOnlyWhereABodyCouldPassThroughAndNothingTunnels) {
  const ImpactCase& c = GetParam();
  World w;
  BodyId wall = w.create_body(body(BodyType::Static), {300, 0}, 0);
  w.add_collider(wall,
                 polygon({{-c.wall_half, -4000}, {c.wall_half, -4000}, {c.wall_half, 4000}, {-c.wall_half, 4000}}));
  BodyDef d = body(c.type, c.velocity);
  d.gravity_scale = 0;
  d.spin = c.spin;
  BodyId b = w.create_body(d, {0, 0}, 0);
  ColliderDef shape = c.shape;
  shape.bounce = 1;
  shape.friction = 0;
  w.add_collider(b, shape);
  // Just placed, then as it flies on.
  w.step();
  EXPECT_TRUE(w.continuous()) << c.what;
  for (int i = 0; i < 30; ++i) w.step();
  EXPECT_EQ(w.continuous(), c.continuous) << c.what;
  if (c.type == BodyType::Dynamic) {
    EXPECT_LT(w.position(b).x, 300) << c.what << ": went through the wall";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Impact,
    ::testing::Values(
        ImpactCase{"a drifting balloon", BodyType::Dynamic, {100, 0}, 0, circle(58), 150, false},
        ImpactCase{"a balloon knocked spinning", BodyType::Dynamic, {300, 0}, 720, circle(58), 150, false},
        ImpactCase{"a flying craft", BodyType::Dynamic, {0, 210}, 0, circle(90), 150, false},
        ImpactCase{"a dragged letter, still between moves", BodyType::Dynamic, {}, 0, circle(105), 10, false},
        ImpactCase{"a thrown pebble at a thin wall", BodyType::Dynamic, {30000, 0}, 0, circle(8), 10, true},
        ImpactCase{"a long stick spinning fast",
                   BodyType::Dynamic,
                   {},
                   20000,
                   polygon({{-200, -4}, {200, -4}, {200, 4}, {-200, 4}}),
                   10,
                   true},
        ImpactCase{"a fast kinematic body with nothing dynamic to hit",
                   BodyType::Kinematic,
                   {30000, 0},
                   0,
                   circle(8),
                   10,
                   false}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ' || ch == ',') ch = '_';
      return name;
    });

TEST(Impact, AFastKinematicBodyMakesTheStepFindTimesOfImpactForThoseItMayHit) {
  World w;
  // Moving away from the ball, so that only its speed counts.
  BodyId paddle = w.create_body(body(BodyType::Kinematic, {-20000, 0}), {-400, 0}, 0);
  w.add_collider(paddle, polygon({{-10, -300}, {10, -300}, {10, 300}, {-10, 300}}));
  BodyId ball = w.create_body(body(BodyType::Dynamic), {0, 0}, 0);
  w.add_collider(ball, circle(10));
  for (int i = 0; i < 40; ++i) w.step();
  EXPECT_TRUE(w.continuous());
  // Once the paddle stops there is nothing fast left.
  w.set_velocity(paddle, {0, 0});
  w.step();
  EXPECT_FALSE(w.continuous());
}

TEST(Impact, ABodyPlacedInAWallIsPushedOutWithinAFewSteps) {
  // A slow ball put by code partly inside a wall: out of it within a sixth of a second.
  World w;
  BodyId wall = w.create_body(body(BodyType::Static), {0, 0}, 0);
  w.add_collider(wall, polygon({{-10, -500}, {10, -500}, {10, 500}, {-10, 500}}));
  BodyId ball = w.create_body(body(BodyType::Dynamic), {-400, 0}, 0);
  w.add_collider(ball, circle(58));
  for (int i = 0; i < 60; ++i) w.step();
  EXPECT_FALSE(w.continuous()) << "nothing placed for a second, nothing fast";
  w.set_transform(ball, {-60, 0}, 0);  // 8 units into the wall's face
  for (int i = 0; i < 10; ++i) {
    w.step();
    EXPECT_TRUE(w.continuous());
  }
  EXPECT_LE(w.position(ball).x, -68 + 1);
}

// Twenty bodies of both shapes falling into a box, one removed and one added midway.
std::vector<std::uint32_t> simulate() {
  World w({.gravity = {0, -980}});
  BodyId box = w.create_body(body(BodyType::Static), {0, 0}, 0);
  w.add_collider(box, polygon({{-800, -540}, {800, -540}, {800, -500}, {-800, -500}}));
  w.add_collider(box, polygon({{-800, -540}, {-760, -540}, {-760, 540}, {-800, 540}}));
  w.add_collider(box, polygon({{760, -540}, {800, -540}, {800, 540}, {760, 540}}));
  std::vector<BodyId> bodies;
  for (int i = 0; i < 20; ++i) {
    BodyDef d = body(BodyType::Dynamic, {static_cast<float>((i * 37) % 200 - 100), 0});
    BodyId b = w.create_body(d, {static_cast<float>(i * 70 - 700), static_cast<float>(200 + (i % 3) * 90)},
                             static_cast<float>(i * 13));
    ColliderDef c = i % 2 ? circle(25 + i % 4 * 5) : polygon(star(5, 40, 18));
    c.bounce = 0.3f;
    w.add_collider(b, c);
    bodies.push_back(b);
  }
  for (int f = 0; f < 240; ++f) {
    w.advance(16667);
    w.deliver([](const Contact&) {});
    if (f == 100) {
      w.destroy_body(bodies[7]);
      bodies[7] = w.create_body(body(BodyType::Dynamic), {0, 300}, 0);
      w.add_collider(bodies[7], circle(30));
    }
  }
  std::vector<std::uint32_t> bits;
  for (BodyId b : bodies) {
    bits.push_back(std::bit_cast<std::uint32_t>(w.position(b).x));
    bits.push_back(std::bit_cast<std::uint32_t>(w.position(b).y));
    bits.push_back(std::bit_cast<std::uint32_t>(w.rotation(b)));
  }
  return bits;
}

TEST(Determinism, TheSameInputsGiveTheSamePositionsBitForBit) {
  const std::vector<std::uint32_t> a = simulate(), b = simulate();
  EXPECT_EQ(a, b);
}

TEST(Definitions, BodiesAndCollidersReadFromJson) {
  std::vector<std::string> errors;
  BodyDef b;
  ASSERT_TRUE(parse_body(nlohmann::json::parse(R"({"type": "kinematic", "velocity": [10, -5], "spin": 90,
      "gravity_scale": 0, "fixed_rotation": true})"),
                         "body", b, errors));
  EXPECT_EQ(b.type, BodyType::Kinematic);
  EXPECT_EQ(b.velocity, (Vec2{10, -5}));
  EXPECT_EQ(b.spin, 90);
  EXPECT_TRUE(b.fixed_rotation);
  ColliderDef c;
  ASSERT_TRUE(
      parse_collider(nlohmann::json::parse(R"({"shape": "polygon", "points": [[-100,-100],[100,-100],[100,100],[40,100],
          [40,-40],[-40,-40],[-40,100],[-100,100]], "trigger": true, "enabled": false})"),
                     "collider", c, errors));
  EXPECT_EQ(c.points.size(), 8u);
  EXPECT_TRUE(c.trigger);
  EXPECT_FALSE(c.enabled);
  EXPECT_TRUE(errors.empty());
}

TEST(Definitions, AWrongShapeIsAnErrorNamingTheKey) {
  struct Row {
    const char* json;
    const char* says;
  } rows[] = {
      {R"({"radius": 10})", "c.shape: is missing"},
      {R"({"shape": "triangle"})", "c.shape: must be one of \"circle\", \"polygon\""},
      {R"({"shape": "circle", "radius": -4})", "c.radius: must be a number"},
      {R"({"shape": "circle", "radius": "big"})", "c.radius: must be a number"},
      {R"({"shape": "polygon"})", "c.points: a polygon needs its points"},
      {R"({"shape": "polygon", "points": [[0,0],[100,100],[100,0],[0,100]]})", "c.points: the polygon's edges cross"},
      {R"({"shape": "polygon", "points": [[0,0],[10,0],[5]]})", "c.points[2]: must be [x, y]"},
      {R"({"shape": "polygon", "points": [[0,0],[10,0],[5,1e300]]})", "c.points[2]: must be [x, y]"},
      {R"({"shape": "circle", "points": [[0,0],[10,0],[5,5]]})", "c.points: only a polygon has points"},
      {R"({"shape": "circle", "trigger": 1})", "c.trigger: must be true or false"},
      {R"({"shape": "circle", "bounce": 2})", "c.bounce: must be a number from 0 to 1"},
      {R"({"shape": "circle", "colour": "red"})", "c.colour: unknown key"},
      {R"([1, 2])", "c: must be an object"},
  };
  for (const Row& r : rows) {
    std::vector<std::string> errors;
    ColliderDef c;
    EXPECT_FALSE(parse_collider(nlohmann::json::parse(r.json), "c", c, errors)) << r.json;
    ASSERT_FALSE(errors.empty()) << r.json;
    EXPECT_NE(errors[0].find(r.says), std::string::npos) << errors[0];
  }
  std::vector<std::string> errors;
  BodyDef b;
  EXPECT_FALSE(parse_body(nlohmann::json::parse(R"({"type": "floaty", "velocity": [1]})"), "b", b, errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("b.type: must be one of \"static\", \"kinematic\", \"dynamic\""), std::string::npos);
  EXPECT_NE(errors[1].find("b.velocity: must be [x, y]"), std::string::npos);
  EXPECT_EQ(b.type, BodyType::Dynamic);  // defaults kept
}

TEST(Definitions, TheWorldRefusesABadShapeWithoutMakingACollider) {
  World w;
  BodyId b = w.create_body(body(BodyType::Static), {0, 0}, 0);
  std::string error;
  EXPECT_FALSE(w.add_collider(b, polygon({{0, 0}, {100, 100}, {100, 0}, {0, 100}}), 0, &error).valid());
  EXPECT_NE(error.find("cross"), std::string::npos);
  EXPECT_FALSE(w.add_collider(b, circle(0), 0, &error).valid());
  EXPECT_FALSE(w.add_collider(BodyId{5, 1}, circle(10), 0, &error).valid());
  EXPECT_TRUE(w.colliders(b).empty());
  // Scaling a template's collider: a flipped polygon is still a good outline.
  ColliderId flipped = w.add_collider(b, scaled(polygon(kU), {-0.5f, 2}), 0, &error);
  ASSERT_TRUE(flipped.valid()) << error;
  EXPECT_EQ(w.query_point({35, 150}).size(), 1u);
  EXPECT_TRUE(w.query_point({0, 0}).empty());
}

}  // namespace
}  // namespace eng::physics

// Bodies and colliders in scenes: read from scene files (a wrong shape names
// the file, object and key), moved by code or by their velocity, switched on
// and off, touches handed to the controllers of both objects after the step,
// the point query, and bodies that go with their objects and their scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/body.h"
#include "engine/circle_collider.h"
#include "engine/invariants.h"
#include "engine/polygon_collider.h"
#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

// World units = pixels; the origin is the screen's centre.
constexpr const char* kScene = R"({
  "format": 1, "scene": "p",
  "objects": [
    {"name": "Holder", "children": [
      {"name": "Place", "pos": [300, 0], "size": [100, 100],
       "circle_collider": {"radius": 50, "trigger": true},
       "controllers": [{"kind": "spy", "fields": {"label": "place"}}]}
    ]},
    {"name": "Ell", "pos": [-400, 0],
     "polygon_collider": {"points": [[0, 0], [200, 0], [200, 50], [50, 50], [50, 200], [0, 200]]}},
    {"name": "Ball", "size": [60, 60],
     "body": {"type": "dynamic", "gravity_scale": 0},
     "circle_collider": {"radius": 30},
     "controllers": [{"kind": "spy", "fields": {"label": "ball"}}]}
  ],
  "templates": [
    {"name": "Drop", "scale": [2, 2],
     "body": {"type": "kinematic", "velocity": [0, -120]},
     "circle_collider": {"radius": 10}}
  ]
})";

struct PhysicsRig : EngineRig {
  PhysicsRig() {
    load("p", kScene);
    frames(1);
    spy_calls().clear();
  }
  Object& obj(const std::string& name) { return *scene().find_any(name); }
  void put(const std::string& name, Vec2 p) { obj(name).set_world_position({p.x, p.y, 0}); }
  std::vector<std::string> touches() {
    std::vector<std::string> out;
    for (const auto& c : spy_calls())
      if (c.find(".enter ") != std::string::npos || c.find(".exit ") != std::string::npos) out.push_back(c);
    return out;
  }
  std::size_t bodies() { return scene().physics().body_count(); }
};

using Calls = std::vector<std::string>;

TEST(ScenePhysics, ATouchReachesBothControllersAfterTheStepOfTheFrameThatMovedTheBody) {
  PhysicsRig w;
  w.put("Ball", {280, 10});  // moved by code: the body follows before the step
  w.frames(1);
  // Both objects hear of it, after every update of the frame (the step runs after them).
  const Calls& all = spy_calls();
  EXPECT_EQ(w.touches(), (Calls{"place.enter Ball", "ball.enter Place"}));
  const auto last_update = std::find(all.begin(), all.end(), "ball.update");
  const auto first_touch = std::find(all.begin(), all.end(), "place.enter Ball");
  EXPECT_LT(last_update, first_touch);

  // Staying on it tells nothing new; leaving ends the touch on both.
  spy_calls().clear();
  w.frames(3);
  EXPECT_TRUE(w.touches().empty());
  w.put("Ball", {0, 0});
  w.frames(1);
  EXPECT_EQ(w.touches(), (Calls{"place.exit Ball", "ball.exit Place"}));
}

TEST(ScenePhysics, ABodyMovedByItsVelocityCarriesItsObjectOntoTheTrigger) {
  PhysicsRig w;
  w.obj("Ball").get<Body>()->set_velocity({300, 0});
  w.frames(30);
  // Half a second at 300 units a second: the object stands where the body went.
  EXPECT_NEAR(w.obj("Ball").world_position().x, 150, 1);
  EXPECT_TRUE(w.touches().empty());
  w.frames(30);
  EXPECT_NEAR(w.obj("Ball").world_position().x, 300, 1);
  EXPECT_EQ(w.touches(), (Calls{"place.enter Ball", "ball.enter Place"}));
}

struct SwitchCase {
  const char* name;
  void (*off)(PhysicsRig&);
  void (*on)(PhysicsRig&);
};

class ScenePhysicsSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ScenePhysicsSwitch, ASwitchedOffColliderEndsItsTouchesAndIsNotHitUntilSwitchedOn) {
  PhysicsRig w;
  w.put("Ball", {300, 0});
  w.frames(1);
  spy_calls().clear();
  GetParam().off(w);
  // The point query sees the change at once, away from the ball that still lies on the place.
  EXPECT_EQ(w.engine().collider_object_at({340, 0}), nullptr);
  w.frames(1);
  // An inactive object's controller hears nothing; the ball hears the end.
  const Calls ends = w.touches();
  EXPECT_NE(std::find(ends.begin(), ends.end(), "ball.exit Place"), ends.end());
  spy_calls().clear();
  w.frames(5);
  EXPECT_TRUE(w.touches().empty());
  GetParam().on(w);
  EXPECT_EQ(w.engine().collider_object_at({340, 0}), &w.obj("Place"));
  w.frames(1);
  EXPECT_EQ(w.touches(), (Calls{"place.enter Ball", "ball.enter Place"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ScenePhysicsSwitch,
    ::testing::Values(SwitchCase{"collider",
                                 [](PhysicsRig& w) { w.obj("Place").get<CircleCollider>()->set_enabled(false); },
                                 [](PhysicsRig& w) { w.obj("Place").get<CircleCollider>()->set_enabled(true); }},
                      SwitchCase{"object", [](PhysicsRig& w) { w.obj("Place").set_active(false); },
                                 [](PhysicsRig& w) { w.obj("Place").set_active(true); }},
                      SwitchCase{"parent", [](PhysicsRig& w) { w.obj("Holder").set_active(false); },
                                 [](PhysicsRig& w) { w.obj("Holder").set_active(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScenePhysics, ThePointQueryFindsTheTopmostColliderAndKnowsConcaveShapes) {
  PhysicsRig w;
  struct Row {
    Vec2 at;
    const char* want;  // "" for nothing
  };
  w.put("Ball", {320, 0});  // drawn after the place, overlapping it
  const Row rows[] = {
      {{340, 0}, "Ball"},    // both contain it: the one drawn later
      {{260, 0}, "Place"},   // the place only
      {{-390, 150}, "Ell"},  // the upright arm of the L
      {{-250, 20}, "Ell"},   // its lying arm
      {{-250, 150}, ""},     // the notch between them
      {{0, 0}, ""},          // the ball's old place: the query follows the move at once
  };
  for (const Row& r : rows) {
    Object* o = w.engine().collider_object_at(r.at);
    EXPECT_EQ(o ? o->name() : std::string(), r.want) << r.at.x << "," << r.at.y;
  }
  w.obj("Ball").get<CircleCollider>()->set_enabled(false);
  EXPECT_EQ(w.engine().collider_object_at({340, 0}), &w.obj("Place"));
}

// A collider keeps the size it was made with while its object is scaled (an
// animation's swell does not push its neighbours); a refit, after the screen's
// layout grew or shrank the objects, gives it its object's size, also through
// a parent's scale, keeping its handle; a touch the new size makes or ends is
// reported with the next step.
TEST(ScenePhysics, ARefitGivesCollidersTheSizeOfTheirObjectsAsTheyAreNow) {
  PhysicsRig w;
  w.put("Ball", {0, 200});
  w.frames(1);
  const physics::ColliderId place = w.obj("Place").get<CircleCollider>()->id();
  w.obj("Holder").set_local_scale({2, 2});  // the place moves to (600, 0), its radius 100 when refitted
  w.obj("Ball").set_local_scale({3, 3});    // radius 90 when refitted
  w.frames(1);
  EXPECT_EQ(w.engine().collider_object_at({670, 0}), nullptr);
  EXPECT_EQ(w.engine().collider_object_at({0, 270}), nullptr);
  EXPECT_TRUE(w.touches().empty());

  spy_calls().clear();
  w.put("Ball", {560, 140});  // 150 from the place's centre: only the refitted sizes (100 + 90) touch
  w.frames(1);
  EXPECT_TRUE(w.touches().empty());
  w.scene().physics().refit(w.scene());
  EXPECT_EQ(w.engine().collider_object_at({690, 0}), &w.obj("Place"));
  EXPECT_EQ(w.engine().collider_object_at({560, 220}), &w.obj("Ball"));
  EXPECT_EQ(w.obj("Place").get<CircleCollider>()->id(), place);
  w.frames(1);
  EXPECT_EQ(w.touches(), (Calls{"place.enter Ball", "ball.enter Place"}));

  // Back to their first size: the touch ends with the next step.
  spy_calls().clear();
  w.obj("Holder").set_local_scale({1, 1});
  w.obj("Ball").set_local_scale({1, 1});
  w.scene().physics().refit(w.scene());
  w.frames(1);
  EXPECT_EQ(w.touches(), (Calls{"place.exit Ball", "ball.exit Place"}));
  EXPECT_EQ(w.engine().collider_object_at({340, 0}), &w.obj("Place"));
  EXPECT_EQ(w.engine().collider_object_at({360, 0}), nullptr);
}

TEST(ScenePhysics, CopiesGetTheirOwnBodiesWhichGoWithTheirObjectsAndTheScene) {
  PhysicsRig w;
  const std::size_t before = w.bodies();  // the place, the L, the ball
  EXPECT_EQ(before, 3u);
  Scene& s = w.scene();
  Object* a = s.instantiate(*s.template_object("Drop"), nullptr, {-200, 300, 0}, 0);
  Object* b = s.instantiate(*s.template_object("Drop"), nullptr, {200, 300, 0}, 0);
  EXPECT_EQ(w.bodies(), before + 2);
  // Each copy's collider is scaled with it (radius 10 at scale 2) and stands where it was put.
  EXPECT_EQ(w.engine().collider_object_at({-185, 300}), a);
  EXPECT_EQ(w.engine().collider_object_at({215, 300}), b);
  // Each moves by its own body.
  a->get<Body>()->set_velocity({0, 0});
  w.frames(60);
  EXPECT_NEAR(a->world_position().y, 300, 0.5);
  EXPECT_NEAR(b->world_position().y, 180, 1);
  // A removed copy's body goes with it at the frame's end; the other moves on.
  s.remove(a);
  w.frames(1);
  EXPECT_EQ(w.bodies(), before + 1);
  EXPECT_EQ(check_invariants(w.engine()), std::nullopt);
  EXPECT_EQ(w.engine().collider_object_at({-200, 300}), nullptr);
  w.frames(59);
  EXPECT_NEAR(b->world_position().y, 60, 1);
  // A new scene starts with its own bodies only.
  w.load("q", R"({"format": 1, "scene": "q", "objects": [{"name": "Lone", "circle_collider": {"radius": 5}}]})");
  EXPECT_EQ(w.bodies(), 1u);
}

struct BadShape {
  const char* name;
  const char* object;  // the object's JSON
  const char* key;     // what the error must name
};

class ScenePhysicsBadShape : public ::testing::TestWithParam<BadShape> {};

TEST_P(ScenePhysicsBadShape, IsALoadErrorNamingTheFileTheObjectAndTheKey) {
  EngineRig rig;
  const std::string text = std::string(R"({"format": 1, "scene": "bad", "objects": [{"name": "Board", "children": [)") +
                           GetParam().object + "]}]}";
  rig.write_scene("bad", text);
  EXPECT_FALSE(rig.engine().load_scene_now("bad"));
  std::string all;
  for (const auto& e : rig.engine().load_errors()) all += e + "\n";
  EXPECT_NE(all.find("bad.json"), std::string::npos) << all;
  EXPECT_NE(all.find("Board/Thing"), std::string::npos) << all;
  EXPECT_NE(all.find(GetParam().key), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScenePhysicsBadShape,
    ::testing::Values(
        BadShape{"crossing_outline",
                 R"({"name": "Thing", "polygon_collider": {"points": [[0, 0], [100, 100], [100, 0], [0, 100]]}})",
                 "polygon_collider: points"},
        BadShape{"two_points", R"({"name": "Thing", "polygon_collider": {"points": [[0, 0], [100, 100]]}})",
                 "polygon_collider: points"},
        BadShape{"no_points", R"({"name": "Thing", "polygon_collider": {"trigger": true}})",
                 "polygon_collider: points"},
        BadShape{"radius_text", R"({"name": "Thing", "circle_collider": {"radius": "big"}})",
                 "circle_collider: radius"},
        BadShape{"radius_nothing", R"({"name": "Thing", "circle_collider": {"radius": 0}})", "circle_collider: radius"},
        BadShape{"points_on_circle", R"({"name": "Thing", "circle_collider": {"points": [[0, 0]]}})",
                 "circle_collider: points"},
        BadShape{"shape_given", R"({"name": "Thing", "circle_collider": {"shape": "polygon"}})",
                 "circle_collider: \"shape\""},
        BadShape{"unknown_key", R"({"name": "Thing", "circle_collider": {"radius": 4, "sticky": true}})",
                 "circle_collider: sticky"},
        BadShape{"body_type", R"({"name": "Thing", "body": {"type": "floaty"}})", "body: type"},
        BadShape{"body_not_object", R"({"name": "Thing", "body": "dynamic"})", "body: must be an object"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eng::test

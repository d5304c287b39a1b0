// The frame function: controller steps, scene changes, copies and removals.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

// Four spies: a with its child b, the inactive off, and c. Both extras are pasted in unchecked,
// extra_objects inside the object list and extra_keys after it, so each must start with its own
// comma. The "next" field of a is what its go op loads.
std::string spies(const char* extra_objects = "", const char* extra_keys = "") {
  return std::string(R"({"format": 1, "scene": "main", "objects": [
    {"name": "A", "controllers": [{"kind": "spy", "fields": {"label": "a", "next": "second"}}],
     "children": [{"name": "B", "controllers": [{"kind": "spy", "fields": {"label": "b"}}]}]},
    {"name": "Off", "active": false, "controllers": [{"kind": "spy", "fields": {"label": "off"}}]},
    {"name": "C", "controllers": [{"kind": "spy", "fields": {"label": "c"}}]})") +
         extra_objects + "]" + extra_keys + "}";
}

// Tests write this under the file name "second", the name that a's next field asks for.
const char* const kSecond = R"({"format": 1, "scene": "second", "objects": [
  {"name": "S", "controllers": [{"kind": "spy", "fields": {"label": "s"}}]}]})";

// Order is depth first, so b comes between a and off. The inactive object's controller is created
// and started as well; being inactive only keeps it from updates. The rig clears the call list
// when built, so the list holds this load alone.
TEST(Engine, CreatesEveryControllerBeforeStartingAnyInHierarchyOrder) {
  EngineRig rig;
  rig.load("main", spies());
  EXPECT_EQ(spy_calls(), (std::vector<std::string>{"a.create", "b.create", "off.create", "c.create", "a.start",
                                                   "b.start", "off.start", "c.start"}));
}

TEST(Engine, UpdatesActiveObjectsEveryFrameInHierarchyOrder) {
  EngineRig rig;
  rig.load("main", spies());
  spy_calls().clear();
  rig.frames(3);
  const std::vector<std::string> one{"a.update", "b.update", "c.update"};
  std::vector<std::string> want;
  for (int i = 0; i < 3; ++i) want.insert(want.end(), one.begin(), one.end());
  EXPECT_EQ(spy_calls(), want);

  spy_calls().clear();
  rig.scene().find_any("A")->set_active(false);  // B goes with its parent
  rig.scene().find_any("Off")->set_active(true);
  rig.frames();
  // No "off.start" appears when off is switched on, since it was already started at load.
  EXPECT_EQ(spy_calls(), (std::vector<std::string>{"off.update", "c.update"}));
}

// The controllers a frame updates (and the components it looks through) are kept between frames: each change to the
// tree's structure must show in the next frame's updates, in hierarchy order.
TEST(Engine, UpdatesFollowEveryChangeToTheTreesStructure) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    std::vector<std::string> updates;
  };
  // Makes an object outside any tree, with a spy whose label equals the object's name. The caller
  // owns it until add_child takes it over.
  const auto added = [](const char* label) {
    auto o = std::make_unique<Object>(label);
    o->add<spy>()->label = label;
    return o;
  };
  const std::vector<Case> cases{
      {"a child added",
       [&](Scene& sc) { sc.find_any("B")->add_child(added("d")); },
       {"a.update", "b.update", "d.update", "c.update"}},
      {"a controller added to an object",
       [](Scene& sc) { sc.find_any("C")->add<spy>()->label = "c2"; },
       {"a.update", "b.update", "c.update", "c2.update"}},
      {"an object removed", [](Scene& sc) { sc.remove(sc.find_any("A")); }, {"c.update"}},
      {"siblings reordered",
       [](Scene& sc) { sc.find_any("C")->set_sibling_index(0); },
       {"c.update", "a.update", "b.update"}},
  };
  // Each case gets a fresh rig, so changes do not add up from one to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineRig rig;
    rig.load("main", spies());
    rig.frames();  // the list is gathered once before the change
    // Asking before the change makes sure a list has been gathered that could go stale. The four
    // include the inactive off.
    EXPECT_EQ(rig.scene().all<spy>().size(), 4u);
    c.change(rig.scene());
    // Checked before another frame runs: the scene's list must agree at once with a fresh walk of
    // the tree, in content and in order.
    EXPECT_EQ(rig.scene().all<spy>(), rig.scene().root().get_in_children<spy>());
    rig.frames();  // a controller added is started here, then updated
    // Drops what the frame of the change recorded, such as an added controller's create and start,
    // so that only a settled frame is compared.
    spy_calls().clear();
    rig.frames();
    EXPECT_EQ(spy_calls(), c.updates);
  }
}

TEST(Engine, LoadSceneAppliesAtTheEndOfTheFrameAfterTheOpRanToItsEnd) {
  EngineRig rig;
  rig.write_scene("second", kSecond);
  rig.load("main", spies());
  // The frame count limits the request to the second frame. Calling go records "a.go" and so
  // enters this hook again, where the test for "update" stops it.
  spy::hook = [](spy& s, const std::string& what) {
    if (s.label == "a" && what == "update" && s.engine().frame_count() == 2) s.call("go");
  };
  rig.frames();
  spy_calls().clear();
  rig.frames();
  // After a asks for the new scene, b and c of the old one still get their update; only then is s
  // created and started. It has no update yet, because its first frame is the next one.
  EXPECT_EQ(spy_calls(), (std::vector<std::string>{"a.update", "a.go", "b.update", "c.update", "s.create", "s.start"}));
  EXPECT_EQ(rig.engine().scene_name(), "second");
  EXPECT_EQ(rig.scene().find_any("A"), nullptr);
}

TEST(Engine, AFailedLoadKeepsTheSceneAndLogsWhy) {
  EngineRig rig;
  rig.write_scene("broken", R"({"format": 1, "scene": "broken", "objects": [{"name": "X", "colour": 1}]})");
  rig.load("main", spies());
  // The pointer is kept to show that the same object survives, not an equal one from a reload.
  Object* a = rig.scene().find("A");
  rig.engine().load_scene("broken");
  rig.frames();
  EXPECT_EQ(rig.engine().scene_name(), "main");
  EXPECT_EQ(rig.scene().find("A"), a);
  ASSERT_EQ(rig.engine().load_errors().size(), 1u);
  EXPECT_EQ(rig.engine().load_errors()[0], "broken.json: X: unknown key \"colour\"");
  EXPECT_TRUE(log_has("scene: broken.json: X: unknown key"));
  EXPECT_TRUE(log_has("staying on \"main\""));
  // The scene goes on running.
  spy_calls().clear();
  rig.frames();
  // One update each for a, b and c; off is inactive.
  EXPECT_EQ(calls_of("update").size(), 3u);
}

TEST(Engine, RefusesSceneNamesThatAreNotPlainNames) {
  EngineRig rig;
  rig.load("main", spies());
  // Names with a slash, a leading dot or nothing in them are refused, and the current scene must
  // stay after each attempt.
  for (const char* bad : {"../main", "sub/main", "", ".hidden", "/etc/passwd"}) {
    EXPECT_FALSE(rig.engine().load_scene_now(bad)) << bad;
    EXPECT_EQ(rig.engine().scene_name(), "main");
  }
  // A plain name with no scene file behind it fails in the same way.
  EXPECT_FALSE(rig.engine().load_scene_now("absent"));
  EXPECT_EQ(rig.engine().scene_name(), "main");
}

// Placed away from the origin so that world and local positions of its children differ.
const char* const kHolder = R"(, {"name": "Holder", "pos": [100, 0]})";
const char* const kTemplates = R"(,
  "templates": [{"name": "Ball", "active": false, "size": [40, 40], "image": {"fill": true, "color": "#ff000080"},
                 "text": {"text": "7"}, "button": {"on_click": "spy.ping"},
                 "children": [{"name": "Shine", "pos": [5, 5], "text": {"text": "*"}}]}])";

TEST(Engine, InstantiateCopiesATemplateIntoTheTree) {
  EngineRig rig;
  rig.load("main", spies(kHolder, kTemplates));
  Scene& sc = rig.scene();
  EXPECT_EQ(sc.find_any("Ball"), nullptr);  // templates are not part of the tree
  const Object* pattern = sc.template_object("Ball");
  ASSERT_NE(pattern, nullptr);

  // The position is in world units even with a parent: Holder stands at x 100, so the copy sits
  // 200 to its right. Taken as local, 300 would have come out as 400.
  Object* copy = sc.instantiate(*pattern, sc.find("Holder"), {300, 200, 0}, 30);
  ASSERT_NE(copy, nullptr);
  // The template is inactive, but its copy starts active.
  EXPECT_TRUE(copy->active_self());
  EXPECT_EQ(copy->path(), "Holder/Ball");
  EXPECT_EQ(copy->world_position(), (Vec3{300, 200, 0}));
  EXPECT_FLOAT_EQ(copy->world_rotation(), 30);
  ASSERT_NE(copy->get<Image>(), nullptr);
  EXPECT_EQ(copy->get<Image>()->color, (Color{255, 0, 0, 128}));
  EXPECT_EQ(copy->get<Text>()->text, "7");
  ASSERT_NE(copy->find_child("Shine"), nullptr);
  EXPECT_EQ(copy->find_child("Shine")->get<Text>()->text, "*");
  // Ids lead to the copy's children too, not only to its top object.
  EXPECT_EQ(sc.by_id(copy->id()), copy);
  EXPECT_EQ(sc.by_id(copy->find_child("Shine")->id()), copy->find_child("Shine"));
  EXPECT_FALSE(pattern->active_self());  // the pattern itself is left as it was

  // The copy's button is bound like the pattern's.
  spy_calls().clear();
  rig.tap({300, 200});
  EXPECT_EQ(calls_of("ping").size(), 1u);

  Object* second = sc.instantiate(*pattern, nullptr, {0, 0, 0}, 0);
  EXPECT_NE(second->id(), copy->id());
  EXPECT_EQ(second->parent(), &sc.root());
}

TEST(Engine, RemoveTakesEffectAtTheEndOfTheFrame) {
  EngineRig rig;
  rig.load("main", spies());
  Scene& sc = rig.scene();
  // Ids are kept instead of pointers, because they can still be looked up after the objects are
  // gone.
  const std::uint64_t a = sc.find("A")->id(), b = sc.find("B")->id();
  bool seen_in_frame = false;
  // Here a removes itself during its own update, and c, updated later in the same frame, checks
  // that a can still be found.
  spy::hook = [&](spy& s, const std::string& what) {
    if (what != "update") return;
    if (s.label == "a") s.engine().scene().remove(s.engine().scene().by_id(a));
    if (s.label == "c") seen_in_frame = s.engine().scene().by_id(a) != nullptr;
  };
  rig.frames();
  spy::hook = nullptr;
  EXPECT_TRUE(seen_in_frame);
  EXPECT_EQ(sc.by_id(a), nullptr);
  EXPECT_EQ(sc.by_id(b), nullptr);  // children go with their parent
  EXPECT_EQ(sc.find_any("A"), nullptr);
  spy_calls().clear();
  rig.frames();
  EXPECT_EQ(spy_calls(), (std::vector<std::string>{"c.update"}));
}

TEST(Engine, RemoveAfterSecondsWaitsThatLongOnTheFrameClock) {
  EngineRig rig;
  rig.load("main", spies());
  rig.frames();
  Scene& sc = rig.scene();
  Object* c = sc.find("C");
  const std::uint64_t id = c->id();
  const Ticks asked = rig.engine().now();
  sc.remove(c, 2.0);
  // The earlier of the two times wins. Had the second request replaced the first, the count below
  // would be 300 frames instead of 120.
  sc.remove(c, 5.0);  // a later second request does not keep it longer
  int frames = 0;
  // The limit ends the loop if the object is never removed; it lies above the 300 frames that five
  // seconds take, so a wrong wait shows up as a number.
  while (sc.by_id(id) && frames < 400) {
    rig.frames();
    ++frames;
  }
  // After 119 frames 1,983,373 us have passed, still short of two seconds; after 120 it is
  // 2,000,040.
  EXPECT_EQ(frames, 120);  // 120 * 16667 us is the first frame time at or past 2 s
  EXPECT_GE(rig.engine().now() - asked, seconds_to_ticks(2.0));
  EXPECT_EQ(sc.find_any("C"), nullptr);
}

// Never finishes by itself, so a routine count of zero can only come from its being stopped.
Routine every_frame() {
  for (;;) co_await next_frame();
}

TEST(Engine, RemovingAControllersObjectStopsItsRoutines) {
  EngineRig rig;
  rig.load("main", spies());
  Scene& sc = rig.scene();
  auto* c = sc.find("C")->get<spy>();
  c->start_routine("r", every_frame());
  // With an owner given, count covers that controller's routines; without one, as below, it covers
  // them all.
  EXPECT_EQ(rig.engine().routines().count(c), 1u);
  sc.remove(sc.find("C"));
  // Removal is applied at the end of a frame, so one has to run before the routine can be gone.
  rig.frames();
  EXPECT_EQ(rig.engine().routines().count(), 0u);
}

}  // namespace
}  // namespace eng::test

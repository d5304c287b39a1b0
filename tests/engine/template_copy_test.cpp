// Copies of template objects carry their controllers: plain fields copied,
// references into the template moved to the copy, references elsewhere kept,
// controls bound to the copy's own controller, created at once, started next frame.
#include <gtest/gtest.h>

#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

constexpr const char* kScene = R"({
  "format": 1, "scene": "t",
  "objects": [
    {"name": "Board", "size": [400, 400],
     "controllers": [{"kind": "spy", "fields": {"label": "board"}}]}
  ],
  "templates": [
    {"name": "Balloon", "size": [100, 100],
     "controllers": [{"kind": "spy", "fields": {"label": "balloon", "number": 7, "target": "./Face"}}],
     "children": [
       {"name": "Face", "size": [100, 100], "image": {"color": "#ff0000"},
        "button": {"on_click": [".:spy.ping"]}}
     ]},
    {"name": "Pointer", "size": [10, 10],
     "controllers": [{"kind": "spy", "fields": {"label": "pointer", "target": "Board"}}]}
  ]
})";

TEST(TemplateCopy, CopiesControllersAndMovesTheirReferencesIntoTheCopy) {
  EngineRig rig;
  rig.load("t", kScene);
  Scene& s = rig.scene();
  Object* pattern = s.template_object("Balloon");
  ASSERT_NE(pattern, nullptr);
  // The pattern's controller is inert: never created.
  spy_calls().clear();
  Object* a = s.instantiate(*pattern, s.find("Board"), {-100, 0, 0}, 0);
  Object* b = s.instantiate(*pattern, s.find("Board"), {100, 0, 0}, 0);
  EXPECT_EQ(calls_of("create").size(), 2u);  // created at once
  EXPECT_TRUE(calls_of("start").empty());
  auto* sa = a->get<spy>();
  auto* sb = b->get<spy>();
  ASSERT_TRUE(sa && sb);
  EXPECT_EQ(sa->number, 7);
  EXPECT_EQ(sa->target, a->find_child("Face"));
  EXPECT_EQ(sb->target, b->find_child("Face"));
  rig.frames(1);
  EXPECT_EQ(calls_of("start").size(), 2u);  // started before their first update
  // The copy's button reaches the copy's own controller.
  spy_calls().clear();
  rig.press({100, 0});
  rig.frames(1);
  rig.release({100, 0});
  rig.frames(1);
  EXPECT_EQ(calls_of("ping"), std::vector<std::string>{"balloon.ping"});
  sa->label = "left";
  sb->label = "right";
  spy_calls().clear();
  rig.press({-100, 0});
  rig.frames(1);
  rig.release({-100, 0});
  rig.frames(1);
  EXPECT_EQ(calls_of("ping"), std::vector<std::string>{"left.ping"});
}

TEST(TemplateCopy, ReferencesOutsideTheTemplateStay) {
  EngineRig rig;
  rig.load("t", kScene);
  Scene& s = rig.scene();
  Object* p = s.instantiate(*s.template_object("Pointer"), nullptr, {0, 0, 0}, 0);
  EXPECT_EQ(p->get<spy>()->target, s.find("Board"));
}

TEST(TemplateCopy, RemovingACopyEndsItsRoutines) {
  EngineRig rig;
  rig.load("t", kScene);
  Scene& s = rig.scene();
  Object* a = s.instantiate(*s.template_object("Balloon"), nullptr, {0, 0, 0}, 0);
  auto* c = a->get<spy>();
  c->start_routine("wait", []() -> Routine { co_await wait_seconds(10); }());
  EXPECT_EQ(rig.engine().routines().count(c), 1u);
  const std::uint64_t id = a->id();
  s.remove(a);
  rig.frames(1);
  EXPECT_EQ(rig.engine().routines().count(), 0u);
  EXPECT_EQ(s.by_id(id), nullptr);
}

}  // namespace
}  // namespace eng::test

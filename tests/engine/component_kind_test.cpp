// Component kinds are described once: the loader reads their declared fields,
// a copy of a template carries exactly those (references moved into the copy),
// and the dump shows them, controllers' included.
#include "engine/component_kind.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/animator.h"
#include "engine/field_dump.h"
#include "engine/ui.h"
#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

using nlohmann::json;

// Each kind's part of a template object, every field away from its default.
struct KindRow {
  // Key under which scene_with_template writes the row into the template, and the one
  // component_kind_by_key is asked for.
  std::string_view key;
  // Pasted into the scene text as it stands, so it must be one whole JSON value. The audio row is
  // a list, and the copy test compares its first entry.
  const char* data;
};
// References in the rows lean on what scene_with_template puts around them: "Mark" is the
// template's child, which has a text, and ".:spy.ping" names an op of the spy on the template
// itself.
const KindRow kRows[] = {
    {"image", R"({"color": [1, 2, 3, 4], "shown": false, "fill": true, "radius": 7, "preserve_aspect": false,
                  "raycast": false, "cover": true})"},
    {"text", R"({"text": "hello", "px": 33, "color": "#102030", "align": "right", "bold": false, "shown": false,
                 "raycast": true})"},
    {"button", R"({"on_click": ".:spy.ping", "on_down": [".:spy.down"], "on_up": ".:spy.up", "interactable": false})"},
    {"toggle", R"({"on": true, "on_change": ".:spy.pong", "checkmark": "Mark", "interactable": false})"},
    {"dropdown", R"({"options": ["a", "b", "c"], "value": 2, "on_change": ".:spy.ping", "caption": "Mark",
                     "item_px": 30})"},
    {"audio", R"([{"loop": true, "volume": 0.25, "play_on_awake": true, "mute": true}])"},
    {"animator", R"({"params": {"open": true}, "clips": {"in": {"duration": 1, "tracks": [{"prop": "x",
                     "keys": [[0, 0], [1, 5]]}], "events": [{"t": 0.5, "call": ".:spy.ping"}]}},
                     "states": [{"name": "shown", "when": {"open": true}, "clip": "in"}]})"},
    {"particles", R"({"effect": "pop", "z": 3})"},
    {"body", R"({"type": "kinematic", "velocity": [5, 6], "spin": 10, "gravity_scale": 0.5, "damping": 1,
                 "angular_damping": 2, "fixed_rotation": true, "awake": false})"},
    {"circle_collider", R"({"radius": 12, "offset": [1, 2], "trigger": true, "enabled": false, "density": 2,
                            "friction": 0.5, "bounce": 0.25})"},
    {"polygon_collider", R"({"points": [[0, 0], [10, 0], [0, 10]], "trigger": true, "enabled": false,
                             "density": 2, "friction": 0.5, "bounce": 0.25})"},
    {"line", R"({"start_width": 4, "end_width": 6, "start_color": [16, 32, 48, 255], "end_color": [1, 2, 3, 4],
                 "world_space": false, "shown": false})"},
    {"layout", R"({"role": "play", "target": true, "upright": {"pos": [1, 2], "size": [3, 4], "anchor": "top",
                   "role": "hud"}})"},
};

// Builds a scene whose template T carries a spy, the row's component and a child Mark. The first
// raw string ends with the key's opening quote, and the escaped quote after the key closes it, so
// the image row gives "image": {...} between the controllers and the children.
std::string scene_with_template(const KindRow& row) {
  return std::string(R"({"format": 1, "scene": "t", "objects": [{"name": "Board", "size": [10, 10]}], "templates": [
    {"name": "T", "size": [100, 100], "controllers": [{"kind": "spy", "fields": {"label": "t", "target": "./Mark"}}],
     ")") +
         std::string(row.key) + "\": " + row.data + R"(,
     "children": [{"name": "Mark", "text": {"text": "m"}}]}]})";
}

// Looks through the object's own components only, so for the text row it finds T's text and not
// Mark's. Returns null when there is none; the object keeps ownership.
Component* first_of_kind(const Object& o, std::string_view kind) {
  for (const auto& c : o.components())
    if (c->kind() == kind) return c.get();
  return nullptr;
}

// Goes through the registered kinds rather than the rows, so a new kind without a row fails by
// name. Lookups by key and by name must lead to the same description, since the copy test finds
// the kind by key and then its component by name.
TEST(ComponentKinds, EveryKindHasARowHere) {
  std::set<std::string_view> keys;
  for (const KindRow& r : kRows) keys.insert(r.key);
  for (const ComponentKind* k : component_kinds()) {
    EXPECT_TRUE(keys.count(k->key)) << k->name << ": add a row to kRows";
    EXPECT_EQ(component_kind_by_key(k->key), k);
    EXPECT_EQ(component_kind_by_name(k->name), k);
    EXPECT_EQ(k->make()->kind(), k->name);
  }
}

// For each row, the template's component is dumped and held against the row's data, then the
// template is instantiated and the copy's dump is held against the first one. Pointers are checked
// separately, because a dump shows references only as paths.
TEST(ComponentKinds, ACopyCarriesEveryDeclaredFieldWithReferencesMovedIntoIt) {
  for (const KindRow& row : kRows) {
    SCOPED_TRACE(row.key);
    EngineRig rig;
    rig.load("t", scene_with_template(row));
    // The ASSERT inside EngineRig::load leaves only load itself, so the failure has to be asked
    // for here before the scene is used. This ends the whole test, not just the row.
    if (::testing::Test::HasFatalFailure()) return;
    Scene& s = rig.scene();
    const Object& pattern = *s.template_object("T");
    const ComponentKind& kind = *component_kind_by_key(row.key);
    Component* original = first_of_kind(pattern, kind.name);
    ASSERT_NE(original, nullptr);

    // What the data set is what the dump shows (the data's own keys).
    json binds = json::array();
    // What the dump puts into binds is kept, to be compared with the copy's further down.
    const json loaded = dump_fields(*original, binds);
    const json data = json::parse(row.data);
    const json& given = data.is_array() ? data[0] : data;
    // A kind with its own load is not compared key by key with its data; the comparison of copy
    // and original below still covers it.
    if (kind.load == nullptr)
      for (auto it = given.begin(); it != given.end(); ++it) {
        if (it.key() == "checkmark" || it.key() == "caption") {
          EXPECT_EQ(loaded[it.key()], "Mark");  // a template's parts have paths of their own
        } else if (it.value().is_string() && it.key().rfind("on_", 0) == 0) {
          // A binding may be written as a single string but is dumped as a list: ".:spy.ping"
          // becomes [".:spy.ping"]. The button's on_down is a list already and goes to the last
          // branch, as does the toggle's boolean "on", which lacks the underscore.
          EXPECT_EQ(loaded[it.key()], json::array({it.value()})) << it.key();
        } else if (it.key() == "color" && it.value().is_string()) {
          // Only the text row writes its colour as a string: "#102030" gives 16, 32, 48, and alpha
          // 255 because none is written.
          EXPECT_EQ(loaded[it.key()], json::array({0x10, 0x20, 0x30, 255}));
        } else if (it.value().is_number_float()) {
          EXPECT_FLOAT_EQ(loaded[it.key()].get<float>(), it.value().get<float>()) << it.key();
        } else {
          // The JSON library compares numbers by value across integer and float, so a 33 in the
          // data matches a dumped 33.0.
          EXPECT_EQ(loaded[it.key()], it.value()) << it.key();
        }
      }

    // With no parent given the copy lands directly under the root, which is why its part's path is
    // "T/Mark" below.
    Object* a = s.instantiate(pattern, nullptr, {0, 0, 0}, 0);
    Component* copy = first_of_kind(*a, kind.name);
    ASSERT_NE(copy, nullptr);
    // The same fields; references to the pattern's parts now name the copy's.
    json expected = loaded;
    // The contains check matters: operator[] would add a missing key to expected and make the
    // comparison fail for kinds without that reference.
    for (const char* k : {"checkmark", "caption"})
      if (expected.contains(k)) expected[k] = "T/Mark";
    json copy_binds = json::array();
    // The whole dumps are compared, so a field the row leaves out, or one present on one side
    // only, counts too.
    EXPECT_EQ(dump_fields(*copy, copy_binds), expected);
    EXPECT_EQ(copy_binds, binds);
    if (auto* t = dynamic_cast<Toggle*>(copy)) {
      EXPECT_EQ(t->checkmark, a->find_child("Mark"));
    }
    if (auto* d = dynamic_cast<Dropdown*>(copy)) {
      // The data names the object, but the field points to the text on it.
      EXPECT_EQ(d->caption, a->find_child("Mark")->get<Text>());
    }

    // Bindings written ".:" reach the copy's own controller.
    auto* own = a->get<spy>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->target, a->find_child("Mark"));
    std::size_t relative = 0;
    // Tallies the bindings written ".:" and requires each to target the copy's spy; one still
    // aimed at the template's spy fails here.
    auto count = [&](const Bindings& list) {
      for (const Binding& b : list)
        if (b.text.rfind(".:", 0) == 0) {
          EXPECT_EQ(b.target, own) << b.text;
          ++relative;
        }
    };
    if (auto* b = dynamic_cast<Button*>(copy)) count(b->on_click);
    if (auto* t = dynamic_cast<Toggle*>(copy)) count(t->on_change);
    if (auto* d = dynamic_cast<Dropdown*>(copy)) count(d->on_change);
    // An animation event holds a single binding, so it is wrapped in a list of one for count.
    if (auto* an = dynamic_cast<Animator*>(copy)) count({an->clips.at("in").events[0].call});
    const bool has_relative = std::string(row.data).find(".:") != std::string::npos;
    // Keeps the check above from passing on empty lists: a row with ".:" in its data must have
    // yielded at least one such binding, and a row without it, such as image, none.
    EXPECT_EQ(relative > 0, has_relative);
  }
}

// A controller's copy is made from its declaration: undeclared pointers and
// callbacks (which would still point at the template) start empty.
TEST(ComponentKinds, ACopiedControllerKeepsNothingItDidNotDeclare) {
  EngineRig rig;
  rig.load("t", scene_with_template(kRows[0]));
  Scene& s = rig.scene();
  Object& pattern = *s.template_object("T");
  auto* original = pattern.get<spy>();
  // Number and speed are set on the live template after loading, so finding them in the copy shows
  // that it is made from the object's present state, not from the scene's text.
  original->number = 41;
  original->speed = 2.5f;
  // Set to something other than the default, so that null in the copy means it was left behind.
  original->scratch = pattern.find_child("Mark");
  bool called_original = false;
  original->callback = [&called_original] { called_original = true; };
  Object* a = s.instantiate(pattern, nullptr, {0, 0, 0}, 0);
  auto* copy = a->get<spy>();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->label, "t");
  EXPECT_EQ(copy->number, 41);
  EXPECT_FLOAT_EQ(copy->speed, 2.5f);
  EXPECT_EQ(copy->target, a->find_child("Mark"));
  EXPECT_EQ(copy->scratch, nullptr);
  EXPECT_FALSE(copy->callback);
  // The engine is not among the spy's declared fields, yet a copy must be attached to it like any
  // loaded controller.
  EXPECT_EQ(&copy->engine(), &rig.engine());
  EXPECT_FALSE(called_original);
}

TEST(ComponentKinds, TheDumpShowsEveryComponentsDeclaredFieldsControllersIncluded) {
  EngineRig rig;
  rig.load("t", R"({"format": 1, "scene": "t", "objects": [
    {"name": "Box", "size": [10, 10], "image": {"color": "#ff0000"}, "button": {"on_click": "spy.ping"},
     "controllers": [{"kind": "spy", "fields": {"label": "box", "number": 3, "target": "Box/Label"}}],
     "children": [{"name": "Label", "text": {"text": "hi"}}]}]})");
  json j;
  dump_components(*rig.scene().find("Box"), j);
  EXPECT_EQ(j["components"], json::array({"Image", "Button", "spy"}));
  // Entries in "fields" stand in the same order as the names in "components", so the indexes below
  // rely on there being exactly three.
  ASSERT_EQ(j["fields"].size(), 3u);
  EXPECT_EQ(j["fields"][0]["color"], json::array({255, 0, 0, 255}));
  EXPECT_EQ(j["fields"][1]["on_click"], json::array({"spy.ping"}));
  const json& ctl = j["fields"][2];
  EXPECT_EQ(ctl["label"], "box");
  EXPECT_EQ(ctl["number"], 3);
  EXPECT_EQ(ctl["target"], "Box/Label");
  // The scene does not set next; it is listed all the same, because the dump follows the
  // declaration and not the data.
  EXPECT_EQ(ctl["next"], "");
  // The kinds' summaries stay on the object, as scripts read them.
  EXPECT_EQ(j["color"], json::array({255, 0, 0, 255}));
  EXPECT_EQ(j["binds"], json::array({"spy.ping"}));
}

}  // namespace
}  // namespace eng::test

// Scene files: every broken text gives one clear error naming the file and the
// place; valid texts resolve their fields and bindings in two phases.
#include "engine/scene_loader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/ui.h"
#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

// Feeds scene texts straight to parse_scene under the name "t.json" and checks either the exact
// error or the objects that come out. The broken rows pass through document(), which wraps bare
// objects in a small scene holding a spy controller. The valid scene kValid serves three tests:
// one reads back its fields and bindings, one swaps its values for other JSON types, and one cuts
// it off at each length. Nesting limits and unreadable files have tests of their own.
SceneLoadResult parse(const std::string& text) { return parse_scene(text, "t.json", test_registry(), nullptr); }

/// A scene with a spy controller on "Ctl" followed by the given objects.
std::string with_objects(const std::string& objects) {
  // Ctl gives bindings such as "spy.ping" something to resolve to, so a row about a bad binding
  // fails for its own reason. The objects must not be empty: the comma after Ctl would then be
  // left dangling and the text would not be JSON.
  return R"({"format": 1, "scene": "t", "objects": [{"name": "Ctl", "controllers": [{"kind": "spy"}]}, )" + objects +
         "]}";
}

// One broken text with its whole error message, compared letter for letter. The name becomes part
// of the test's name.
struct BrokenCase {
  const char* name;
  std::string text;  // a whole document ({"format"..., {"scene"... or [...), else objects for with_objects()
  std::string error;
  friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

// Tells whole documents from bare objects by how the text starts. rfind at position 0 is a prefix
// test, so {"format"... and {"scene"... pass as they are, while {"name": "A"} is wrapped. A bare
// object must therefore not start with either key, and the text must not be empty, because front()
// needs a character.
std::string document(const BrokenCase& c) {
  const bool whole = c.text.rfind("{\"format\"", 0) == 0 || c.text.rfind("{\"scene\"", 0) == 0 || c.text.front() == '[';
  return whole ? c.text : with_objects(c.text);
}

class BrokenScene : public ::testing::TestWithParam<BrokenCase> {};

// Compares the entire error list: one fault must give one error, with no follow-on complaints, and
// its text must match in full.
TEST_P(BrokenScene, GivesOneErrorNamingTheFileAndThePlace) {
  const BrokenCase& c = GetParam();
  // Declared outside the macro because ASSERT_NO_THROW runs its statement in a scope of its own.
  SceneLoadResult r;
  ASSERT_NO_THROW(r = parse(document(c)));
  EXPECT_EQ(r.scene, nullptr);
  // The message is built when the size is wrong, which includes zero, so it must check for an
  // empty list before reading the first error. Stopping here also protects the index below.
  ASSERT_EQ(r.errors.size(), 1u) << (r.errors.empty() ? "" : r.errors[0] + " ...");
  EXPECT_EQ(r.errors[0], c.error);
}

// The common end of the colour rows' errors, whichever way the colour is wrong: five hex digits,
// letters that are not hex, a part of 300, or a fraction. 0.5 lies between 0 and 255 and is still
// refused, so parts must be whole numbers.
const std::string kColourRule = "a colour must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] with 0..255";

// Each row breaks one thing, and its error reads from the outside in: file, object path,
// component, then key or binding. A nameless object stands as "?" in its path, so a child of A
// becomes "A/?". Ctl from the wrapper also serves as an object that exists but has no text, for
// the caption that lacks its component. The lambda turns the row names into test names, so they
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, BrokenScene,
    ::testing::Values(
        BrokenCase{"not_an_object", "[1, 2]", "t.json: the file must hold a JSON object"},
        BrokenCase{"unknown_top_key", R"({"format": 1, "scene": "t", "objectz": []})",
                   "t.json: unknown key \"objectz\""},
        BrokenCase{"format_missing", R"({"scene": "t"})", "t.json: \"format\" must be 1"},
        BrokenCase{"format_two", R"({"format": 2, "scene": "t"})", "t.json: \"format\" must be 1"},
        BrokenCase{"format_text", R"({"format": "1", "scene": "t"})", "t.json: \"format\" must be 1"},
        BrokenCase{"scene_missing", R"({"format": 1})", "t.json: \"scene\" must name the scene"},
        BrokenCase{"scene_a_number", R"({"format": 1, "scene": 5})", "t.json: \"scene\" must name the scene"},
        BrokenCase{"scene_a_list", R"({"format": 1, "scene": ["t"]})", "t.json: \"scene\" must name the scene"},
        BrokenCase{"objects_not_a_list", R"({"format": 1, "scene": "t", "objects": {}})",
                   "t.json: \"objects\" must be a list"},
        BrokenCase{"object_without_name", R"({"pos": [0, 0]})", "t.json: ?: an object needs a \"name\" text"},
        BrokenCase{"child_without_name", R"({"name": "A", "children": [{"name": 3}]})",
                   "t.json: A/?: an object needs a \"name\" text"},
        BrokenCase{"unknown_object_key", R"({"name": "A", "children": [{"name": "B", "colour": 1}]})",
                   "t.json: A/B: unknown key \"colour\""},
        BrokenCase{"active_not_bool", R"({"name": "A", "active": "yes"})",
                   "t.json: A: \"active\" must be true or false"},
        BrokenCase{"pos_not_pair", R"({"name": "A", "pos": "left"})", "t.json: A: \"pos\" must be [x, y]"},
        BrokenCase{"rot_not_number", R"({"name": "A", "rot": [1]})", "t.json: A: \"rot\" must be a number of degrees"},
        BrokenCase{"children_not_list", R"({"name": "A", "children": {"name": "B"}})",
                   "t.json: A: \"children\" must be a list"},
        BrokenCase{"slash_in_name", R"({"name": "A/B"})", "t.json: A/B: object names cannot hold '/'"},
        BrokenCase{"bad_anchor", R"({"name": "A", "anchor": "middle"})", "t.json: A: unknown anchor \"middle\""},
        BrokenCase{"colour_short", R"({"name": "A", "image": {"color": "#12345"}})",
                   "t.json: A: image: " + kColourRule},
        BrokenCase{"colour_not_hex", R"({"name": "A", "image": {"color": "#gg0000"}})",
                   "t.json: A: image: " + kColourRule},
        BrokenCase{"colour_over_255", R"({"name": "A", "text": {"color": [255, 0, 0, 300]}})",
                   "t.json: A: text: " + kColourRule},
        BrokenCase{"colour_fraction", R"({"name": "A", "image": {"color": [0.5, 0, 0]}})",
                   "t.json: A: image: " + kColourRule},
        BrokenCase{"text_px_too_large", R"({"name": "A", "text": {"px": 1000}})",
                   "t.json: A: text: \"px\" must be 4..400"},
        BrokenCase{"unknown_image_key", R"({"name": "A", "image": {"sprit": "x"}})",
                   "t.json: A: image: unknown key \"sprit\""},
        BrokenCase{"unknown_kind", R"({"name": "A", "controllers": [{"kind": "nope"}]})",
                   "t.json: A: unknown controller kind \"nope\""},
        BrokenCase{"controller_without_kind", R"({"name": "A", "controllers": [{"fields": {}}]})",
                   "t.json: A: a controller needs a \"kind\""},
        BrokenCase{"unknown_field", R"({"name": "A", "controllers": [{"kind": "spy", "fields": {"lable": "x"}}]})",
                   "t.json: A: spy: unknown field \"lable\""},
        BrokenCase{"field_wrong_type", R"({"name": "A", "controllers": [{"kind": "spy", "fields": {"number": "3"}}]})",
                   "t.json: A: spy: field number must be an integer"},
        BrokenCase{"fields_not_object", R"({"name": "A", "controllers": [{"kind": "spy", "fields": [1]}]})",
                   "t.json: A: spy: \"fields\" must be an object"},
        BrokenCase{"required_field_unset", R"({"name": "A", "controllers": [{"kind": "needy"}]})",
                   "t.json: A: needy: field target is not set"},
        BrokenCase{"field_missing_object",
                   R"({"name": "A", "controllers": [{"kind": "needy", "fields": {"target": "A/Nope"}}]})",
                   "t.json: A: needy: field target: no object \"A/Nope\""},
        BrokenCase{"field_object_lacks_component",
                   R"({"name": "A", "controllers": [{"kind": "needy", "fields": {"target": "A", "caption": "Ctl"}}]})",
                   "t.json: A: needy: field caption: object Ctl lacks the needed component"},
        BrokenCase{"binding_missing_controller", R"({"name": "A", "button": {"on_click": "ghost.ping"}})",
                   "t.json: A: button: on_click: binding \"ghost.ping\": no controller ghost in the scene"},
        BrokenCase{"binding_missing_op", R"({"name": "A", "button": {"on_click": ["spy.ping", "spy.fly"]}})",
                   "t.json: A: button: on_click: binding \"spy.fly\": controller spy has no operation fly"},
        BrokenCase{"binding_without_dot", R"({"name": "A", "toggle": {"on_change": "spyping"}})",
                   "t.json: A: toggle: on_change: binding \"spyping\" must read controller.operation"},
        BrokenCase{"binding_missing_target", R"({"name": "A", "button": {"on_up": "Nowhere:spy.ping"}})",
                   "t.json: A: button: on_up: binding \"Nowhere:spy.ping\": no object \"Nowhere\""},
        BrokenCase{"binding_not_text", R"({"name": "A", "button": {"on_click": 5}})",
                   "t.json: A: button: \"on_click\" must be a list of \"controller.operation\""},
        BrokenCase{"missing_checkmark_child", R"({"name": "A", "toggle": {"checkmark": "Mark"}})",
                   "t.json: A: toggle: no child \"Mark\""},
        BrokenCase{"caption_without_text",
                   R"({"name": "A", "dropdown": {"caption": "C"}, "children": [{"name": "C"}]})",
                   "t.json: A: dropdown: the caption object has no text"},
        BrokenCase{
            "key_times_not_rising",
            R"({"name": "A", "animator": {"clips": {"c": {"duration": 1, "tracks": [{"prop": "x", "keys": [[0.5, 0], [0.2, 1]]}]}}}})",
            "t.json: A: animator: clip c: key times must rise"},
        BrokenCase{"unknown_track_prop",
                   R"({"name": "A", "animator": {"clips": {"c": {"tracks": [{"prop": "z", "keys": []}]}}}})",
                   "t.json: A: animator: clip c: a track needs \"prop\": x, y, dx, dy, scale, sx, sy, rot, alpha, r, "
                   "g, b or a"},
        BrokenCase{"state_not_object", R"({"name": "A", "animator": {"states": [{"name": "s"}, "s"]}})",
                   "t.json: A: animator: a state must be an object"},
        BrokenCase{"state_unknown_clip", R"({"name": "A", "animator": {"states": [{"name": "s", "clip": "c"}]}})",
                   "t.json: A: animator: state s names the unknown clip \"c\""},
        BrokenCase{
            "event_missing_op",
            R"({"name": "A", "animator": {"clips": {"c": {"duration": 1, "events": [{"t": 0.5, "call": "spy.fly"}]}}}})",
            "t.json: A: animator: clip c: binding \"spy.fly\": controller spy has no operation fly"},
        BrokenCase{"layout_unknown_role", R"({"name": "A", "layout": {"role": "corner"}})",
                   "t.json: A: layout: \"role\" must be one of none, hud, bar, panel, play"},
        BrokenCase{"layout_upright_unknown_key", R"({"name": "A", "layout": {"upright": {"scale": 2}}})",
                   "t.json: A: layout: upright: unknown key \"scale\""},
        BrokenCase{"layout_upright_size_below_zero", R"({"name": "A", "layout": {"upright": {"size": [10, -1]}}})",
                   "t.json: A: layout: upright: \"size\" must be [x, y] of at least 0"},
        BrokenCase{"layout_upright_bad_anchor", R"({"name": "A", "layout": {"upright": {"anchor": "middle"}}})",
                   "t.json: A: layout: upright: unknown anchor \"middle\""},
        BrokenCase{"template_unknown_key",
                   R"({"format": 1, "scene": "t", "templates": [{"name": "T", "sise": [1, 1]}]})",
                   "t.json: templates/T: unknown key \"sise\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The stray comma sits on the fourth line of the text, and the error must carry that number after
// the file name. The rest of the message is the JSON library's wording, so the test looks for
// "parse error" in it rather than comparing the whole.
TEST(SceneLoader, BadJsonNamesItsLine) {
  const std::string text = "{\n  \"format\": 1,\n  \"scene\": \"t\",\n  \"objects\": [,]\n}\n";
  SceneLoadResult r = parse(text);
  EXPECT_EQ(r.scene, nullptr);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].rfind("t.json:4: ", 0), 0u) << r.errors[0];
  EXPECT_NE(r.errors[0].find("parse error"), std::string::npos) << r.errors[0];
}

// Builds the path of the object at the given depth in a tower, where each object is named A: depth
// 3 gives "A/A/A". A depth of 1 or less gives "A".
std::string path_of_a(int depth) {
  std::string s = "A";
  for (int i = 1; i < depth; ++i) s += "/A";
  return s;
}

// Checks both sides of the boundary: a tower exactly at the limit loads, one object more is
// refused. The limit comes from the loader's constant, so the texts and messages follow it if it
// changes.
TEST(SceneLoader, ObjectsNestAtMostTheLimitAndDeeperFilesAreAnErrorNamingThem) {
  const int limit = kMaxObjectNesting;
  const SceneLoadResult deepest = parse(R"({"format": 1, "scene": "t", "objects": [)" + tower(limit) + "]}");
  ASSERT_TRUE(deepest.errors.empty()) << deepest.errors[0];
  // Looks up the innermost object by its full path, which shows that the levels were built and not
  // cut short.
  EXPECT_NE(deepest.scene->find(path_of_a(limit)), nullptr);

  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  // The error names the object at the limit, the last one allowed, whose child is too deep: for
  // limit 32 the path has 32 names though the tower has 33. The other limit counts JSON levels,
  // where each object costs two, itself and its list of children. A 33-object tower needs about 67
  // levels and stays under 100, so it meets the object limit first; 30000 objects run into the
  // JSON limit.
  const Case cases[] = {
      {"one too deep", R"({"format": 1, "scene": "t", "objects": [)" + tower(limit + 1) + "]}",
       "t.json: " + path_of_a(limit) + ": objects nest more than " + std::to_string(limit) + " deep"},
      {"template one too deep", R"({"format": 1, "scene": "t", "templates": [)" + tower(limit + 1) + "]}",
       "t.json: templates/" + path_of_a(limit) + ": objects nest more than " + std::to_string(limit) + " deep"},
      // Deeper than any scene: refused while it is read, before anything walks it.
      {"thirty thousand deep", R"({"format": 1, "scene": "t", "objects": [)" + tower(30000) + "]}",
       "t.json: arrays and objects nest more than 100 deep"},
  };
  for (const Case& c : cases) {
    const SceneLoadResult r = parse(c.text);
    EXPECT_EQ(r.scene, nullptr) << c.name;
    // Comparing the whole list also checks that there is exactly one error.
    EXPECT_EQ(r.errors, std::vector<std::string>{c.error}) << c.name;
  }
}

// The error starts with the path as it was given, without a line number, since no text was read.
TEST(SceneLoader, AMissingFileIsAnErrorNamingIt) {
  SceneLoadResult r = load_scene_file("/nonexistent/dir/x.json", test_registry(), nullptr);
  EXPECT_EQ(r.scene, nullptr);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0], "/nonexistent/dir/x.json: cannot read the scene file");
}

// A button bound to controllers declared after it; fields that point forwards and backwards.
const char* const kValid = R"({"format": 1, "scene": "valid", "comment": "test scene", "objects": [
  {"name": "Btn", "size": [10, 10], "button": {"on_click": ["spy.ping", "Second:spy.pong"]}},
  {"name": "First", "controllers": [{"kind": "spy", "fields": {"label": "first", "number": 5, "target": "Box/Inner"}}]},
  {"name": "Second", "controllers": [{"kind": "spy", "fields": {"label": "second", "target": "Btn"}},
                                     {"kind": "needy", "fields": {"target": "Box", "caption": "Box/Inner"}}]},
  {"name": "Box", "pos": [10, 20, 3], "rot": 45, "scale": [2, 3], "anchor": "top-left", "size": 50, "alpha": 0.5,
   "image": {"color": "#10203040", "fill": true, "raycast": false},
   "children": [{"name": "Inner", "active": false, "text": {"text": "hi", "px": 20, "align": "right", "color": [1, 2, 3]}}]},
  {"name": "Panel", "animator": {"params": {"open": false},
     "clips": {"in": {"duration": 0.5, "tracks": [{"prop": "x", "keys": [[0, 0], [0.5, 100]]}],
                      "events": [{"t": 0.5, "call": "First:spy.ping"}]}},
     "states": [{"name": "shown", "when": {"open": true}, "clip": "in"}, {"name": "rest"}]}}],
  "templates": [{"name": "Pattern", "button": {"on_click": "spy.pong"}}]})";

// Reads kValid back piece by piece. It brings its own controllers instead of Ctl, so the
// controller count and the targets below depend on that text alone.
TEST(SceneLoader, AValidSceneResolvesFieldsAndBindings) {
  SceneLoadResult r = parse(kValid);
  // The lines below follow r.scene, so a failed load must stop the test.
  ASSERT_TRUE(r.errors.empty()) << r.errors[0];
  ASSERT_NE(r.scene, nullptr);
  Scene& sc = *r.scene;
  EXPECT_EQ(sc.name(), "valid");
  auto* first = sc.find("First")->get<spy>();
  auto* second = sc.find("Second")->get<spy>();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->label, "first");
  EXPECT_EQ(first->number, 5);
  // Inner is inactive, and a field may still point at it; the test needs find_any to reach the
  // same object.
  EXPECT_EQ(first->target, sc.find_any("Box/Inner"));
  EXPECT_EQ(second->target, sc.find("Btn"));
  auto* n = sc.find("Second")->get<needy>();
  // The caption field holds the Text component of the named object, not the object itself.
  EXPECT_EQ(n->caption, sc.find_any("Inner")->get<Text>());

  // Bindings to controllers declared later in the file, by kind and by object.
  const Bindings& clicks = sc.find("Btn")->get<Button>()->on_click;
  ASSERT_EQ(clicks.size(), 2u);
  // "spy.ping" names no object, and both First and Second have a spy: the binding goes to First.
  // "Second:spy.pong" picks the other one by its object.
  EXPECT_EQ(clicks[0].target, first);
  EXPECT_EQ(clicks[0].op->name, "ping");
  EXPECT_EQ(clicks[1].target, second);
  EXPECT_EQ(clicks[1].op->name, "pong");
  // The binding keeps its text as written, object prefix included, next to the resolved target.
  EXPECT_EQ(clicks[1].text, "Second:spy.pong");

  const Object& box = *sc.find("Box");
  // "pos" takes an optional third number, which becomes z; the Rows above ask for [x, y].
  EXPECT_EQ(box.local_position(), (Vec3{10, 20, 3}));
  EXPECT_FLOAT_EQ(box.local_rotation(), 45);
  EXPECT_EQ(box.local_scale(), (Vec2{2, 3}));
  // Anchors run from -1 to 1 with y upwards, so "top-left" is x -1 and y 1.
  EXPECT_EQ(box.anchor(), (Vec2{-1, 1}));
  // A single number, 50 in the text, sets both axes.
  EXPECT_EQ(box.size(), (Vec2{50, 50}));
  EXPECT_FLOAT_EQ(box.alpha(), 0.5f);
  // Eight hex digits are read in pairs as red, green, blue and alpha.
  EXPECT_EQ(box.get<Image>()->color, (Color{0x10, 0x20, 0x30, 0x40}));
  EXPECT_FALSE(box.get<Image>()->raycast);
  const Text& t = *sc.find_any("Box/Inner")->get<Text>();
  EXPECT_EQ(t.px, 20);
  // "right" is stored as 1.
  EXPECT_EQ(t.align, 1);
  // A colour of three parts gets full alpha, 255.
  EXPECT_EQ(t.color, (Color{1, 2, 3, 255}));
  EXPECT_EQ(sc.find("Inner"), nullptr);  // inactive: only find_any sees it

  const Animator& an = *sc.find("Panel")->get<Animator>();
  ASSERT_EQ(an.states.size(), 2u);
  ASSERT_EQ(an.clips.at("in").events.size(), 1u);
  // The clip's event call is bound to a controller just as a button's click is.
  EXPECT_EQ(an.clips.at("in").events[0].call.target, first);

  // Templates stay out of the tree and out of the controller list.
  EXPECT_EQ(sc.find_any("Pattern"), nullptr);
  // A template is reached through template_object alone, yet its bindings are resolved against the
  // scene's controllers like those of placed objects.
  ASSERT_NE(sc.template_object("Pattern"), nullptr);
  EXPECT_EQ(sc.template_object("Pattern")->get<Button>()->on_click[0].target, first);
  // First's spy, and Second's spy and needy.
  EXPECT_EQ(sc.controllers().size(), 3u);
}

/// The JSON type, with every kind of number as one.
nlohmann::json::value_t type_of(const nlohmann::json& j) {
  // The library gives 7, -1 and 2.5 three different types. Folding them together makes swapping 5
  // for 2.5 a change of value and not of type, so the swap test below does not demand an error for
  // it.
  return j.is_number() ? nlohmann::json::value_t::number_float : j.type();
}

/// Whether the format takes `value` at `pointer` although its type differs
/// from the one the valid scene has there.
bool takes_other_type(const std::string& pointer, const nlohmann::json& value) {
  // The size check comes first because the subtraction would wrap around for a pointer shorter
  // than the key. Keys are passed with their slash, so "/size" matches a whole path step and not
  // the end of a longer name.
  auto ends_with = [&](std::string_view key) {
    return pointer.size() >= key.size() && pointer.compare(pointer.size() - key.size(), key.size(), key) == 0;
  };
  if (pointer == "/comment") return true;  // anything: the loader ignores it
  // One number for both axes; sizes are never negative.
  if (ends_with("/pos") || ends_with("/scale") || ends_with("/anchor")) return value.is_number();
  // Matters for Btn, whose size is a pair: 7 and 2.5 are taken, -1 is refused. Box's size is a
  // number already, so numbers there count as the same type.
  if (ends_with("/size")) return value.is_number() && value.get<double>() >= 0;
  // A binding list may hold one binding or none.
  if (ends_with("/on_click")) return value.is_array() && value.empty();
  return false;
}

// Every value of a valid scene swapped for every other JSON type: the loader
// never throws, gives either a scene or errors naming the file, and a value of
// a type the place does not take is always an error.
TEST(SceneLoader, AValueOfTheWrongTypeIsAnErrorAndNeverThrows) {
  // Makes one swap at a time in a fresh copy, turns it back into text and parses that, so each
  // swap goes through the whole loader. Null is among the values and counts as a wrong type, not
  // as a missing key.
  const nlohmann::json doc = nlohmann::json::parse(kValid);
  // Three numbers cover a negative and a fraction; the last list has the right outer type for a
  // pair but a text inside.
  const nlohmann::json kinds[] = {nullptr,
                                  true,
                                  7,
                                  -1,
                                  2.5,
                                  "s",
                                  nlohmann::json::array(),
                                  nlohmann::json::object(),
                                  nlohmann::json::array({1, "x"})};
  // flatten() gives one entry per leaf, keyed by its JSON pointer. The containers have no entries
  // of their own, so the loop below derives them.
  const nlohmann::json flat = doc.flatten();
  std::set<std::string> pointers;
  for (auto it = flat.begin(); it != flat.end(); ++it) {
    // Every container on the way to a leaf, and the leaf itself.
    std::string p = it.key();
    // Cuts off the last step until nothing is left: "/objects/0/size/1" also yields
    // "/objects/0/size", "/objects/0" and "/objects". The root, an empty pointer, is left out.
    // Siblings share their containers, which the set keeps once.
    while (!p.empty()) {
      pointers.insert(p);
      p = p.substr(0, p.rfind('/'));
    }
  }
  std::size_t wrong_type = 0;
  for (const std::string& p : pointers) {
    const nlohmann::json::json_pointer at(p);
    for (const auto& k : kinds) {
      nlohmann::json changed = doc;
      changed[at] = k;
      SceneLoadResult r;
      ASSERT_NO_THROW(r = parse(changed.dump())) << p << " = " << k.dump();
      // A scene and errors exclude each other, and one of them must be there, whatever the swap.
      EXPECT_EQ(r.scene == nullptr, !r.errors.empty()) << p << " = " << k.dump();
      for (const std::string& e : r.errors)
        EXPECT_EQ(e.rfind("t.json: ", 0), 0u) << p << " = " << k.dump() << ": " << e;
      // The checks above still ran for this swap. A different text, for example, may load as a
      // comment but break a binding, so no outcome can be demanded here.
      if (type_of(k) == type_of(doc[at])) continue;  // same type: whether it loads depends on the value
      ++wrong_type;
      if (takes_other_type(p, k))
        EXPECT_TRUE(r.scene != nullptr) << p << " = " << k.dump() << ": " << (r.errors.empty() ? "" : r.errors[0]);
      else
        EXPECT_TRUE(r.scene == nullptr) << p << " = " << k.dump() << " loaded";
    }
  }
  // Guards the test itself: with few or no pointers the loops would pass without checking much. A
  // much smaller kValid would fail here.
  EXPECT_GT(wrong_type, 600u);
}

// The text ends with the brace that closes the document, so each shorter piece leaves it open.
// Length 0, the empty text, is included; the full length is not, since that one loads. The number
// of errors is left free here, unlike in the broken rows.
TEST(SceneLoader, EveryCutOffTextIsAnError) {
  const std::string text = kValid;
  for (std::size_t n = 0; n < text.size(); ++n) {
    SceneLoadResult r;
    ASSERT_NO_THROW(r = parse(text.substr(0, n))) << n;
    // These checks do not stop the loop, so one run reports each failing length.
    EXPECT_EQ(r.scene, nullptr) << n;
    EXPECT_FALSE(r.errors.empty()) << n;
  }
}

}  // namespace
}  // namespace eng::test

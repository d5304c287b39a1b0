// Scene inclusion: included objects are spliced where the include stands,
// overrides change or remove objects of the included subtree, and every broken
// include (missing file, cycle, bad path or override) is a load error naming
// the including file and the key.
#include "engine/scene_include.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/scene_loader.h"
#include "engine/ui.h"
#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

using nlohmann::json;

// Drives scene inclusion at two depths, over small part files that write_parts puts in a scratch
// folder. The splicing cases call expand_scene_includes on parsed JSON and inspect the resulting
// tree, so no object is built. The broken cases and the last test go through the loader, where
// errors from expansion and from building objects arrive in one list. part() and scene() wrap a
// comma-separated run of objects into a document; they differ in the "scene" key, which a part may
// not have.
std::string part(const std::string& objects) { return R"({"format": 1, "objects": [)" + objects + "]}"; }

// The objects come without their brackets, as for part(). Cases that need other top-level keys,
// such as "templates", write the whole document out instead.
std::string scene(const std::string& objects) { return R"({"format": 1, "scene": "s", "objects": [)" + objects + "]}"; }

// The part files every case can include.
void write_parts(const ScratchDir& dir) {
  // Two top-level objects, so that one include entry has to become several list entries. The
  // Panel's children give overrides a nested path to aim at.
  dir.write("parts/panel.json", part(R"(
      {"name": "Panel", "pos": [0, -1500], "text": {"text": "Menu", "px": 40},
       "children": [{"name": "Heading", "text": {"text": "Settings", "px": 60}},
                    {"name": "Close", "size": [100, 100], "button": {"on_click": []}}]},
      {"name": "Gear", "size": [120, 120]})"));
  // Includes another part, relative to its own folder.
  dir.write("parts/area.json", part(R"({"name": "Timer"}, {"include": "panel.json"})"));
  // A loop of two files. The names carry no "parts/" because each is looked up from the folder of
  // the file that holds it.
  dir.write("parts/loop_a.json", part(R"({"include": "loop_b.json"})"));
  dir.write("parts/loop_b.json", part(R"({"include": "loop_a.json"})"));
  dir.write("parts/self.json", part(R"({"include": "self.json"})"));
  // Well formed as a scene, yet refused as a part because of its "scene" key.
  dir.write("parts/not_a_part.json", R"({"format": 1, "scene": "x", "objects": []})");
  dir.write("parts/broken.json", "{\"format\": 1,\n \"objects\": [\n");
  // 20 objects deep, and far deeper than any file may be.
  dir.write("parts/tower.json", part(tower(20)));
  dir.write("parts/abyss.json", part(tower(30000)));
}

// Expands the includes of the given text in place and returns the changed document. "s.json" is
// just the name errors use for the including text: nothing of that name is written here, while the
// included files are looked up under the scratch folder. Malformed text throws from json::parse
// before any expansion.
json expanded(const ScratchDir& dir, const std::string& text, std::vector<std::string>& errors) {
  json doc = json::parse(text);
  expand_scene_includes(doc, dir.path(), "s.json", errors);
  return doc;
}

// Lists the names in order, so one comparison checks both which objects are there and where they
// stand. An entry without a name gives "?", which is how an include left unexpanded would show up.
std::vector<std::string> names(const json& list) {
  std::vector<std::string> out;
  for (const json& o : list) out.push_back(o.value("name", "?"));
  return out;
}

// Works through two levels: the area brings Timer and then its own include, which brings Panel and
// Gear. The overrides in the scene reach those last two by plain paths, as if the area had
// declared them itself.
TEST(SceneInclude, SplicesOverridesAndRemovesInOrder) {
  ScratchDir dir;
  write_parts(dir);
  std::vector<std::string> errors;
  const json doc = expanded(dir, scene(R"(
      {"name": "Canvas", "children": [
        {"name": "Fon"},
        {"include": "parts/area.json",
         "override": {"Panel": {"pos": [0, -3000], "text": {"px": 44}},
                      "Panel/Heading": {"text": {"text": "Options"}},
                      "Panel/Close": null,
                      "Gear": {"size": null}}},
        {"name": "Last"}]},
      {"include": "parts/panel.json"})"),
                            errors);
  // Must stop the test on failure: reading a missing key or index of a const json below is
  // undefined.
  ASSERT_TRUE(errors.empty()) << errors.front();
  const json& canvas = doc["objects"][0];
  EXPECT_EQ(names(canvas["children"]), (std::vector<std::string>{"Fon", "Timer", "Panel", "Gear", "Last"}));
  // Fon and Timer come first, so Panel is at 2 and Gear at 3.
  const json& panel = canvas["children"][2];
  EXPECT_EQ(panel["pos"], json::parse("[0, -3000]"));
  // Objects merge key by key: the text keeps what the override does not name.
  EXPECT_EQ(panel["text"], json::parse(R"({"text": "Menu", "px": 44})"));
  // A null at an object's path removes the whole object; a null inside an override, as for Gear's
  // size, removes just that key.
  EXPECT_EQ(names(panel["children"]), std::vector<std::string>{"Heading"});
  EXPECT_EQ(panel["children"][0]["text"]["text"], "Options");
  EXPECT_FALSE(canvas["children"][3].contains("size"));
  // The same part included again at the top level is untouched by the first include's overrides.
  EXPECT_EQ(names(doc["objects"]), (std::vector<std::string>{"Canvas", "Panel", "Gear"}));
  EXPECT_EQ(doc["objects"][1]["pos"], json::parse("[0, -1500]"));
  EXPECT_EQ(doc["objects"][1]["children"].size(), 2u);
}

// The override replaces Panel's children with an include, which must be expanded in its turn. Its
// name starts with "parts/" because it is looked up from the scene that wrote it, not from
// panel.json's folder. The area includes panel.json again, but that is no cycle, since the inner
// include belongs to the scene.
TEST(SceneInclude, OverrideChildrenAndTemplatesMayIncludeToo) {
  ScratchDir dir;
  write_parts(dir);
  std::vector<std::string> errors;
  const json doc = expanded(dir, R"({"format": 1, "scene": "s",
      "objects": [{"include": "parts/panel.json", "override": {"Panel": {"children": [{"include": "parts/area.json",
                   "override": {"Panel": null, "Gear": null}}]}}}],
      "templates": [{"include": "parts/panel.json", "override": {"Gear": null}}]})",
                            errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(names(doc["objects"][0]["children"]), std::vector<std::string>{"Timer"});
  EXPECT_EQ(names(doc["templates"]), std::vector<std::string>{"Panel"});
}

// One include that must fail. No name generator is given for these cases, so PrintTo is what puts
// the readable name in the test output; gtest would otherwise print the struct's bytes.
struct BrokenCase {
  const char* name;
  std::string objects;
  std::string error;  // the message must hold this
  friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenInclude : public ::testing::TestWithParam<BrokenCase> {};

// The scene is written to disk and loaded from there, which gives it a folder to include from and
// lets it include itself by name. The expected text is searched for in all errors joined together,
// so a row can state just the part that matters.
TEST_P(BrokenInclude, IsALoadErrorNamingFileAndKey) {
  ScratchDir dir;
  write_parts(dir);
  dir.write("s.json", scene(GetParam().objects));
  const SceneLoadResult r = load_scene_file(dir.path() / "s.json", test_registry(), nullptr);
  EXPECT_EQ(r.scene, nullptr);
  ASSERT_FALSE(r.errors.empty());
  std::string all;
  for (const std::string& e : r.errors) all += e + "\n";
  EXPECT_NE(all.find(GetParam().error), std::string::npos) << all;
}

// The file at the start of an error is the one holding the fault. A cycle is reported at the
// include that closes it, in loop_b.json, with the chain from the scene on; a stray key is
// reported in the part itself. In override_after_removal the JSON object sorts its keys, so
// "Panel" comes before "Panel/Heading" however they are written.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenInclude,
    ::testing::Values(
        BrokenCase{"missing", R"({"include": "parts/none.json"})", "s.json: include \"parts/none.json\": no such file"},
        BrokenCase{"cycle", R"({"include": "parts/loop_a.json"})",
                   "parts/loop_b.json: include \"loop_a.json\": include cycle: s.json -> parts/loop_a.json -> "
                   "parts/loop_b.json -> parts/loop_a.json"},
        BrokenCase{"self", R"({"include": "parts/self.json"})", "include \"self.json\": include cycle"},
        BrokenCase{"scene_itself", R"({"include": "s.json"})", "include cycle: s.json -> s.json"},
        BrokenCase{"bad_override_path", R"({"include": "parts/panel.json", "override": {"Panel/Nothing": {}}})",
                   "s.json: include \"parts/panel.json\": override \"Panel/Nothing\": no object at this path"},
        BrokenCase{"override_after_removal",
                   R"({"include": "parts/panel.json", "override": {"Panel": null, "Panel/Heading": {}}})",
                   "override \"Panel/Heading\": no object"},
        BrokenCase{"override_not_object", R"({"include": "parts/panel.json", "override": {"Gear": 3}})",
                   "override \"Gear\": must be an object of keys to change, or null"},
        BrokenCase{"override_not_map", R"({"include": "parts/panel.json", "override": ["Gear"]})",
                   "\"override\" must map object paths"},
        BrokenCase{"unknown_key", R"({"include": "parts/panel.json", "overide": {}})", "unknown key \"overide\""},
        BrokenCase{"not_text", R"({"include": 5})", "\"include\" must name a file"},
        BrokenCase{"absolute", R"({"include": "/etc/passwd"})", "must be relative"},
        BrokenCase{"leaves_folder", R"({"include": "parts/../../x.json"})", "must stay inside the scene folder"},
        BrokenCase{"not_a_part", R"({"include": "parts/not_a_part.json"})",
                   "parts/not_a_part.json: unknown key \"scene\""},
        BrokenCase{"broken_json", R"({"include": "parts/broken.json"})", "parts/broken.json:3: "},
        BrokenCase{"too_deep_a_part", R"({"include": "parts/abyss.json"})",
                   "parts/abyss.json: arrays and objects nest more than 100 deep"},
        // 20 objects here and 20 in the part: the objects nest 40 deep where they stand.
        BrokenCase{"objects_nest_too_deep_across_files", tower(20, R"({"include": "parts/tower.json"})"),
                   ": objects nest more than 32 deep"},
        // Errors of included objects are the loader's, at the object's place in the scene.
        BrokenCase{"bad_included_object", R"({"include": "parts/panel.json", "override": {"Gear": {"size": "big"}}})",
                   "s.json: Gear: "}));

// parse_scene gets text and a display name but no folder, so there is nothing to resolve the
// include against. Exactly one error is expected: the entry left in the list must not also be
// reported as an object without a name.
TEST(SceneInclude, TextWithoutFolderCannotInclude) {
  const SceneLoadResult r =
      parse_scene(scene(R"({"include": "parts/panel.json"})"), "t.json", test_registry(), nullptr);
  EXPECT_EQ(r.scene, nullptr);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("t.json: include \"parts/panel.json\": scene text read without its folder"),
            std::string::npos)
      << r.errors[0];
}

// Takes the include through the engine to live objects. Both parts must be written before the
// load, which reads them. The override's path starts at Panel, the included object, while find()
// needs the full path from Canvas.
TEST(SceneInclude, LoadedSceneHasTheIncludedObjects) {
  EngineRig rig;
  rig.write_scene("parts/area", part(R"({"name": "Timer"}, {"include": "panel.json"})"));
  rig.write_scene("parts/panel", part(R"({"name": "Panel", "children": [{"name": "Heading", "text": {"text": "Menu"}},
                                                                       {"name": "Close"}]})"));
  rig.load("s", scene(R"({"name": "Canvas", "children": [{"include": "parts/area.json",
                                     "override": {"Panel/Heading": {"text": {"text": "Options"}}}}]})"));
  Object* heading = rig.scene().find("Canvas/Panel/Heading");
  // Both pointers are followed afterwards, so a missing object or component has to end the test
  // here.
  ASSERT_NE(heading, nullptr);
  ASSERT_NE(heading->get<Text>(), nullptr);
  EXPECT_EQ(heading->get<Text>()->text, "Options");
  EXPECT_NE(rig.scene().find("Canvas/Timer"), nullptr);
  EXPECT_NE(rig.scene().find("Canvas/Panel/Close"), nullptr);
}

}  // namespace
}  // namespace eng::test

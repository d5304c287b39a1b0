// Scene text with a number beyond double range: the JSON reader reports it as
// out of range rather than as a syntax error, and that used to escape the
// loader as an exception and end the program.
#include <gtest/gtest.h>

#include <string>

#include "engine/registry.h"
#include "engine/scene_loader.h"

namespace {

// All four numbers exceed the largest double, about 1.8e308, so the failure comes while the text
// is being read, before the loader looks at keys or objects. The messages can therefore name the
// file but no object.
TEST(SceneLoaderNumbers, BeyondDoubleRangeIsAnErrorNamingTheFile) {
  // The last row is not even an object, yet it must report the overflow and not the wrong shape,
  // because reading fails first. The third is just past the limit.
  const char* rows[] = {
      R"({"format":1,"scene":"s","objects":[{"name":"a","pos":[1e400,0]}]})",
      R"({"format":1,"scene":"s","objects":[{"name":"a","alpha":-1e999}]})",
      R"({"format":1e309,"scene":"s"})",
      R"([1e400])",
  };
  // The rows use no controllers, so no kinds have to be registered for them.
  const eng::Registry registry;
  for (const char* text : rows) {
    // Adds the row's text to failures inside the loop, which would otherwise all point at the same
    // lines.
    SCOPED_TRACE(text);
    eng::SceneLoadResult result;
    ASSERT_NO_THROW(result = eng::parse_scene(text, "t.json", registry, nullptr));
    EXPECT_EQ(result.scene, nullptr);
    // Protects the index below. A failure here leaves the whole test, so the rows after it are not
    // run.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].rfind("t.json: ", 0), 0u) << result.errors[0];
    EXPECT_NE(result.errors[0].find("number overflow"), std::string::npos) << result.errors[0];
  }
}

// 1e38 is below the float limit of about 3.4e38 in both signs, so the refusal of huge numbers must
// not catch it.
TEST(SceneLoaderNumbers, LargeButRepresentableNumbersStillLoad) {
  const eng::Registry registry;
  const auto result = eng::parse_scene(R"({"format":1,"scene":"s","objects":[{"name":"a","pos":[1e38,-1e38]}]})",
                                       "t.json", registry, nullptr);
  EXPECT_TRUE(result.errors.empty());
  EXPECT_NE(result.scene, nullptr);
}

}  // namespace

namespace {

// Numbers beyond float range would become infinite positions and sizes.
TEST(SceneLoaderNumbers, NumbersBeyondFloatRangeAreErrors) {
  const eng::Registry registry;
  // 1e39 fits a double but not a float, so the text reads without trouble and the refusal is the
  // loader's own. The rows cover the first axis, the second with a negative sign, and the single
  // number that stands for both axes.
  for (const char* pos : {"[1e39, 0]", "[0, -1e39]", "1e39"}) {
    const std::string text = std::string(R"({"format":1,"scene":"s","objects":[{"name":"a","pos":)") + pos + "}]}";
    const auto result = eng::parse_scene(text, "t.json", registry, nullptr);
    EXPECT_EQ(result.scene, nullptr) << pos;
    ASSERT_EQ(result.errors.size(), 1u) << pos;
    // The same message as for a value of the wrong shape. Unlike an overflow while reading, it can
    // name the object and the key.
    EXPECT_EQ(result.errors[0], "t.json: a: \"pos\" must be [x, y]") << pos;
  }
}

}  // namespace

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/ui.h"
#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

// Each number is checked against the type and range it is stored in, before
// it is narrowed: nothing wraps (4294967300 is not a text size of 4), nothing
// becomes infinite, nothing is silently dropped.
struct RangeRow {
  // Shown through SCOPED_TRACE, as the rows run in a plain loop and not as separate tests.
  const char* name;
  const char* object;  // one object of the scene, beside a spy controller
  std::string error;   // the one error, after "t.json: "
};

// Puts the object beside a spy on "Ctl", so that rows calling "spy.ping" have a controller to bind
// to and fail only on their number. The object text must not be empty, or the comma before it
// would break the JSON.
std::string scene_with(const std::string& object) {
  return R"({"format": 1, "scene": "t", "objects": [{"name": "Ctl", "controllers": [{"kind": "spy"}]}, )" + object +
         "]}";
}

// Has to stand above kOutOfRange: both are filled at program start in the order of their
// definitions, and the colour rows append this string.
const std::string kColourRule = "a colour must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] with 0..255";

// The wrapping rows are chosen so that a plain cast to 32 bits would give a valid value.
// 4294967300 - 4294967296 is 4, the smallest text size; -4294967041 + 4294967296 is 255, a full
// channel; 4294967340 would become 44. The row past uint64 is too large for the reader's integer
// types and arrives as a floating number. For a dropdown the upper limit in the message is the
// option count less one, and 0 when there are no options.
const RangeRow kOutOfRange[] = {
    {"depth_beyond_float", R"({"name": "a", "pos": [0, 0, 1e39]})",
     "a: \"pos\" depth must be a number within float range"},
    {"depth_not_a_number", R"({"name": "a", "pos": [0, 0, "deep"]})",
     "a: \"pos\" depth must be a number within float range"},
    {"rotation_1e300", R"({"name": "a", "rot": 1e300})", "a: \"rot\" must be a number of degrees"},
    {"scale_1e300", R"({"name": "a", "scale": [1, 1e300]})", "a: \"scale\" must be [x, y]"},
    {"size_negative", R"({"name": "a", "size": [-5, 10]})", "a: \"size\" must be [x, y] of at least 0"},
    {"size_four_numbers", R"({"name": "a", "size": [5, 10, 1, 1]})", "a: \"size\" must be [x, y] of at least 0"},
    {"anchor_1e300", R"({"name": "a", "anchor": [1e300, 0]})", "a: \"anchor\" must be [x, y]"},
    {"alpha_above_one", R"({"name": "a", "alpha": 1.5})", "a: \"alpha\" must be a number from 0 to 1"},
    {"alpha_1e300", R"({"name": "a", "alpha": 1e300})", "a: \"alpha\" must be a number from 0 to 1"},
    {"radius_negative", R"({"name": "a", "image": {"radius": -1}})",
     "a: image: \"radius\" must be a number of at least 0"},
    {"radius_1e300", R"({"name": "a", "image": {"radius": 1e300}})",
     "a: image: \"radius\" must be a number of at least 0"},
    {"text_px_wraps_to_4", R"({"name": "a", "text": {"px": 4294967300}})", "a: text: \"px\" must be 4..400"},
    {"text_px_negative_wraps_to_4", R"({"name": "a", "text": {"px": -4294967292}})", "a: text: \"px\" must be 4..400"},
    {"text_px_past_uint64", R"({"name": "a", "text": {"px": 18446744073709551620}})", "a: text: \"px\" must be 4..400"},
    {"channel_wraps_to_0", R"({"name": "a", "image": {"color": [4294967296, 0, 0]}})", "a: image: " + kColourRule},
    {"channel_wraps_to_255", R"({"name": "a", "text": {"color": [0, 0, 0, -4294967041]}})", "a: text: " + kColourRule},
    {"dropdown_value_past_options", R"({"name": "a", "dropdown": {"options": ["x", "y"], "value": 99}})",
     "a: dropdown: \"value\" must be an integer 0..1, one of the options"},
    {"dropdown_value_negative", R"({"name": "a", "dropdown": {"options": ["x", "y"], "value": -1}})",
     "a: dropdown: \"value\" must be an integer 0..1, one of the options"},
    {"dropdown_value_wraps_to_0", R"({"name": "a", "dropdown": {"options": ["x", "y"], "value": 4294967296}})",
     "a: dropdown: \"value\" must be an integer 0..1, one of the options"},
    {"dropdown_value_without_options", R"({"name": "a", "dropdown": {"value": 1}})",
     "a: dropdown: \"value\" must be an integer 0..0, one of the options"},
    {"item_px_negative", R"({"name": "a", "dropdown": {"item_px": -5}})", "a: dropdown: \"item_px\" must be 4..400"},
    {"item_px_zero", R"({"name": "a", "dropdown": {"item_px": 0}})", "a: dropdown: \"item_px\" must be 4..400"},
    {"item_px_wraps_to_44", R"({"name": "a", "dropdown": {"item_px": 4294967340}})",
     "a: dropdown: \"item_px\" must be 4..400"},
    {"item_px_fraction", R"({"name": "a", "dropdown": {"item_px": 40.5}})", "a: dropdown: \"item_px\" must be 4..400"},
    {"volume_above_one", R"({"name": "a", "audio": [{"volume": 2}]})",
     "a: audio: \"volume\" must be a number from 0 to 1"},
    {"volume_1e300", R"({"name": "a", "audio": [{"volume": -1e300}]})",
     "a: audio: \"volume\" must be a number from 0 to 1"},
    {"clip_duration_negative", R"({"name": "a", "animator": {"clips": {"c": {"duration": -1}}}})",
     "a: animator: clip c: \"duration\" must be seconds, at least 0"},
    {"clip_duration_1e39", R"({"name": "a", "animator": {"clips": {"c": {"duration": 1e39}}}})",
     "a: animator: clip c: \"duration\" must be seconds, at least 0"},
    {"key_time_1e39",
     R"({"name": "a", "animator": {"clips": {"c": {"tracks": [{"prop": "x", "keys": [[1e39, 0]]}]}}}})",
     "a: animator: clip c: a key must be [time, value], the time at least 0"},
    {"key_value_1e300",
     R"({"name": "a", "animator": {"clips": {"c": {"tracks": [{"prop": "x", "keys": [[0, 1e300]]}]}}}})",
     "a: animator: clip c: a key must be [time, value], the time at least 0"},
    {"event_time_negative",
     R"({"name": "a", "animator": {"clips": {"c": {"events": [{"t": -0.5, "call": "spy.ping"}]}}}})",
     "a: animator: clip c: an event needs \"t\" in seconds, at least 0"},
    {"int_field_wraps_to_5", R"({"name": "a", "controllers": [{"kind": "spy", "fields": {"number": 4294967301}}]})",
     "a: spy: field number is beyond the integer range"},
    {"int_field_below_int", R"({"name": "a", "controllers": [{"kind": "spy", "fields": {"number": -2147483649}}]})",
     "a: spy: field number is beyond the integer range"},
    {"float_field_1e300", R"({"name": "a", "controllers": [{"kind": "spy", "fields": {"speed": 1e300}}]})",
     "a: spy: field speed is beyond the float range"},
};

// Each row must give exactly one message, compared in full. A second error caused by the same
// number would fail the row just as a missing one would.
TEST(SceneNumberRange, AValueBeyondItsTypeIsOneErrorNamingFileObjectAndKey) {
  for (const RangeRow& row : kOutOfRange) {
    SCOPED_TRACE(row.name);
    SceneLoadResult r;
    ASSERT_NO_THROW(r = parse_scene(scene_with(row.object), "t.json", test_registry(), nullptr));
    EXPECT_EQ(r.scene, nullptr);
    ASSERT_EQ(r.errors.size(), 1u) << (r.errors.empty() ? std::string() : r.errors[0]);
    EXPECT_EQ(r.errors[0], "t.json: " + row.error);
  }
}

TEST(SceneNumberRange, FormatNumbersThatWouldWrapToOneAreRefused) {
  // Cut to 32 or 64 bits the first three all become 1: 4294967297 - 4294967296, -4294967295 +
  // 4294967296, and the last one less 2 to the power 64. "1.0" does not wrap; it equals 1 but is
  // read as a floating number, and the format takes only an integer.
  for (const char* format : {"4294967297", "-4294967295", "18446744073709551617", "1.0"}) {
    SCOPED_TRACE(format);
    // The number is spliced in as text, so the JSON reader chooses its type just as it would for a
    // file.
    const auto r =
        parse_scene(std::string(R"({"format": )") + format + R"(, "scene": "t"})", "t.json", test_registry(), nullptr);
    EXPECT_EQ(r.scene, nullptr);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "t.json: \"format\" must be 1");
  }
}

// The edges of every range still load, with the value they name.
TEST(SceneNumberRange, TheEdgesOfEachRangeLoad) {
  // 3.4e38 is just inside the float limit of about 3.403e38. The smallest and largest text sizes
  // sit on separate objects, as do alpha 0 and 1. The clip has length 0 with a key and an event
  // both at time 0, so zero is accepted for all three times.
  const std::string text = scene_with(R"(
    {"name": "a", "pos": [0, 0, -3.4e38], "alpha": 0, "size": [0, 0], "image": {"color": [255, 0, 255, 0], "radius": 0},
     "children": [
       {"name": "small", "alpha": 1, "text": {"px": 4}},
       {"name": "large", "text": {"px": 400}},
       {"name": "list", "dropdown": {"options": ["x", "y", "z"], "value": 2, "item_px": 400}},
       {"name": "loud", "audio": [{"volume": 1}, {"volume": 0}]},
       {"name": "spy", "controllers": [{"kind": "spy", "fields": {"number": -2147483648, "speed": 3.4e38}},
                                       {"kind": "spy", "fields": {"number": 2147483647, "speed": -3.4e38}}]},
       {"name": "anim", "animator": {"clips": {"c": {"duration": 0, "tracks": [{"prop": "x", "keys": [[0, -3e38]]}],
                                                     "events": [{"t": 0, "call": "spy.ping"}]}}}}
     ]})");
  const auto r = parse_scene(text, "t.json", test_registry(), nullptr);
  // Needed before the dereference below, because a failed load has no scene.
  ASSERT_TRUE(r.errors.empty()) << r.errors[0];
  const Scene& s = *r.scene;
  EXPECT_FLOAT_EQ(s.find("a")->local_position().z, -3.4e38f);
  EXPECT_EQ(s.find("a")->get<Image>()->color, (Color{255, 0, 255, 0}));
  EXPECT_EQ(s.find("small")->get<Text>()->px, 4);
  EXPECT_EQ(s.find("large")->get<Text>()->px, 400);
  // Three options make the valid range 0..2, so this is the last of them.
  EXPECT_EQ(s.find("list")->get<Dropdown>()->value(), 2);
  EXPECT_EQ(s.find("list")->get<Dropdown>()->item_px, 400);
  // "loud" has no children: the call also returns the object's own components, in the order of the
  // file, which the indexes below rely on.
  const auto sources = s.find("loud")->get_in_children<AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_FLOAT_EQ(sources[0]->volume(), 1);
  EXPECT_FLOAT_EQ(sources[1]->volume(), 0);
  // Two spies on one object; get<spy>() returns a single one, so the list is needed to reach both.
  const auto spies = s.find("spy")->get_in_children<spy>();
  ASSERT_EQ(spies.size(), 2u);
  // Written as a subtraction because 2147483648 alone does not fit an int, and the minus sign
  // would be applied only afterwards.
  EXPECT_EQ(spies[0]->number, -2147483647 - 1);
  EXPECT_EQ(spies[1]->number, 2147483647);
  // Compares with a tolerance of a few float steps, since the decimal text has no exact float
  // value.
  EXPECT_FLOAT_EQ(spies[0]->speed, 3.4e38f);
  EXPECT_FLOAT_EQ(spies[1]->speed, -3.4e38f);
}

}  // namespace
}  // namespace eng::test

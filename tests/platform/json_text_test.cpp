// JSON from files: nesting bounded before anything walks the document, and
// failures as one message with the file and, for bad syntax, the line.
#include "platform/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::test {
namespace {

std::string nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

struct DepthCase {
  const char* name;
  std::string text;
  bool ok;
};

TEST(JsonText, RefusesNestingBeyondTheLimitWithoutWalkingIt) {
  const DepthCase cases[] = {
      {"arrays at the limit", nested(kMaxJsonDepth, "[", "1", "]"), true},
      {"arrays one past", nested(kMaxJsonDepth + 1, "[", "1", "]"), false},
      {"objects at the limit", nested(kMaxJsonDepth, R"({"a":)", "1", "}"), true},
      {"objects one past", nested(kMaxJsonDepth + 1, R"({"a":)", "1", "}"), false},
      // A scene nested 30,000 objects deep, and a megabyte of brackets.
      {"deep children", nested(30000, R"({"name":"x","children":[)", "", "]}"), false},
      {"a megabyte of arrays", nested(1 << 19, "[", "", "]"), false},
      {"deep inside a wide file", R"({"format": 1, "values": {"a": 1, "b": )" + nested(200, "[", "", "]") + "}}",
       false},
  };
  for (const DepthCase& c : cases) {
    JsonError error;
    const auto doc = parse_json(c.text, error);
    EXPECT_EQ(doc.has_value(), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(error.what, "") << c.name;
    } else {
      EXPECT_EQ(error.message("f.json"),
                "f.json: arrays and objects nest more than " + std::to_string(kMaxJsonDepth) + " deep")
          << c.name;
    }
  }
}

TEST(JsonText, NamesTheLineOfBadSyntaxAndNoLineWhereThereIsNone) {
  JsonError error;
  EXPECT_FALSE(parse_json("{\n  \"a\": 1,\n  \"b\": [,]\n}\n", error));
  EXPECT_EQ(error.line, 3u);
  EXPECT_EQ(error.message("f.json").rfind("f.json:3: parse error at line 3", 0), 0u) << error.message("f.json");

  EXPECT_FALSE(parse_json("[1e999]", error));  // beyond double range: no position
  EXPECT_EQ(error.line, 0u);
  EXPECT_EQ(error.message("f.json").rfind("f.json: number overflow", 0), 0u) << error.message("f.json");

  const auto doc = parse_json(R"({"a": [1, {"b": "c"}]})", error);
  ASSERT_TRUE(doc);
  EXPECT_EQ((*doc)["a"][1]["b"], "c");
  EXPECT_EQ(error.what, "");
}

// A stored file's envelope: its problem is worded for the log, and a format
// given as a list or an object is named by its type, never printed.
TEST(JsonText, AStoredFileNeedsAnObjectWithItsFormatVersion) {
  const struct {
    const char* text;
    const char* problem;  // "" when the file is accepted
  } cases[] = {
      {R"({"format": 3, "values": {}})", ""},
      {"{\"format\": 3,", "not valid JSON"},
      {"[3]", "the top level is not an object (array)"},
      {R"({"values": {}})", "no \"format\" version"},
      {R"({"format": 4})", "unknown \"format\" version 4"},
      {R"({"format": 3.0})", "unknown \"format\" version 3.0"},
      {R"({"format": [[[3]]]})", "unknown \"format\" version array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    const auto doc = parse_versioned(c.text, 3, problem);
    EXPECT_EQ(doc.has_value(), std::string(c.problem).empty());
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    if (doc) {
      EXPECT_TRUE(doc->contains("values"));
    }
  }
}

}  // namespace
}  // namespace platform::test

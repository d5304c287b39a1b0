// Scene text with a number beyond double range: the JSON reader reports it as
// out of range rather than as a syntax error, and that used to escape the
// loader as an exception and end the program.
#include <gtest/gtest.h>

#include <string>

#include "engine/registry.h"
#include "engine/scene_loader.h"

namespace {

TEST(SceneLoaderNumbers, BeyondDoubleRangeIsAnErrorNamingTheFile) {
  const char* rows[] = {
      R"({"format":1,"scene":"s","objects":[{"name":"a","pos":[1e400,0]}]})",
      R"({"format":1,"scene":"s","objects":[{"name":"a","alpha":-1e999}]})",
      R"({"format":1e309,"scene":"s"})",
      R"([1e400])",
  };
  const eng::Registry registry;
  for (const char* text : rows) {
    SCOPED_TRACE(text);
    eng::SceneLoadResult result;
    ASSERT_NO_THROW(result = eng::parse_scene(text, "t.json", registry, nullptr));
    EXPECT_EQ(result.scene, nullptr);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].rfind("t.json: ", 0), 0u) << result.errors[0];
    EXPECT_NE(result.errors[0].find("number overflow"), std::string::npos) << result.errors[0];
  }
}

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
  for (const char* pos : {"[1e39, 0]", "[0, -1e39]", "1e39"}) {
    const std::string text = std::string(R"({"format":1,"scene":"s","objects":[{"name":"a","pos":)") + pos + "}]}";
    const auto result = eng::parse_scene(text, "t.json", registry, nullptr);
    EXPECT_EQ(result.scene, nullptr) << pos;
    ASSERT_EQ(result.errors.size(), 1u) << pos;
    EXPECT_EQ(result.errors[0], "t.json: a: \"pos\" must be [x, y]") << pos;
  }
}

}  // namespace

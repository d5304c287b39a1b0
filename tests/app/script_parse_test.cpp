// Script coordinates must stay finite floats: a number beyond float range used
// to parse and turn into an infinite screen position.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "app/script.h"

namespace {

using talvesh::parse_script;
using talvesh::ScriptCommand;
using talvesh::ScriptError;

// Gives short scripts to parse_script, which returns either a ScriptError with a line and a
// message or the list of commands. Each test takes the alternative it expects with get_if and
// asserts that it is there before reading it. One bad line refuses the whole script, even after a
// good one, and lines are counted from 1.
TEST(ScriptCoordinates, OutOfFloatRangeIsRefusedOnItsLine) {
  const struct {
    const char* line;
    const char* message;
  } rows[] = {
      {"tap_at 1e39 0", "tap_at needs two numbers"},
      {"down 0 -1e39", "down needs two numbers"},
      {"move 1e300 1e300", "move needs two numbers"},
      {"drag go1 1e39 0 1", "drag needs X Y and a number of seconds"},
      {"drag go1 0 -1e39 1", "drag needs X Y and a number of seconds"},
  };
  // 1e39 and 1e300 fit a double but not a float, whose largest value is about 3.4028e38, so a
  // range check made in double alone would let them through.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const auto parsed = parse_script(std::string("wait 1\n") + row.line + "\n");
    const auto* error = std::get_if<ScriptError>(&parsed);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, 2);
    EXPECT_EQ(error->message, row.message);
  }
}

TEST(ScriptCoordinates, LargestFloatAndNegativesAreKept) {
  // 3.4e38 lies just below the largest float, so the limit is tried from the inside on both signs.
  const auto parsed = parse_script("tap_at 3.4e38 -3.4e38\ndrag go1 -5.5 1e6 0.25\n");
  const auto* commands = std::get_if<std::vector<ScriptCommand>>(&parsed);
  ASSERT_NE(commands, nullptr);
  ASSERT_EQ(commands->size(), 2u);
  EXPECT_FLOAT_EQ((*commands)[0].x, 3.4e38f);
  EXPECT_FLOAT_EQ((*commands)[0].y, -3.4e38f);
  EXPECT_EQ((*commands)[1].kind, ScriptCommand::Drag);
  EXPECT_FLOAT_EQ((*commands)[1].x, -5.5f);
  EXPECT_FLOAT_EQ((*commands)[1].y, 1e6f);
  EXPECT_DOUBLE_EQ((*commands)[1].seconds, 0.25);
}

}  // namespace

namespace {

// The number of words after drag picks the kind: three give DragTo with a target path, four give
// Drag with a point. Zero seconds is accepted.
TEST(ScriptDragForms, ThreeArgumentsNameATargetFourAPoint) {
  const auto parsed = parse_script("drag go1 Canvas/Ring/go3 1.5\ndrag go1 10 20 0\n");
  const auto* commands = std::get_if<std::vector<ScriptCommand>>(&parsed);
  ASSERT_NE(commands, nullptr);
  ASSERT_EQ(commands->size(), 2u);
  EXPECT_EQ((*commands)[0].kind, ScriptCommand::DragTo);
  EXPECT_EQ((*commands)[0].name, "go1");
  EXPECT_EQ((*commands)[0].target, "Canvas/Ring/go3");
  EXPECT_DOUBLE_EQ((*commands)[0].seconds, 1.5);
  EXPECT_EQ((*commands)[1].kind, ScriptCommand::Drag);
  EXPECT_TRUE((*commands)[1].target.empty());
}

TEST(ScriptDragForms, BadDragsAreRefusedWithTheirForm) {
  const struct {
    const char* line;
    const char* message;
  } rows[] = {
      {"drag go1 go2", "drag takes NAME X Y SECONDS or NAME TARGET SECONDS"},
      {"drag go1 1 2 3 4", "drag takes NAME X Y SECONDS or NAME TARGET SECONDS"},
      {"drag go1 100 200", "drag needs a TARGET object, or X Y, before the seconds"},
      {"drag go1 go2 soon", "drag needs a number of seconds"},
      {"drag go1 go2 -1", "drag needs a number of seconds"},
      {"drag go1 go2 1e300", "drag needs a number of seconds"},
  };
  // Two or five words match neither form. In "drag go1 100 200" the word in the target's place is
  // a number, so it is taken for X Y without seconds. A negative or huge duration gets the same
  // message as a word that is no number.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const auto parsed = parse_script(std::string(row.line) + "\n");
    const auto* error = std::get_if<ScriptError>(&parsed);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, 1);
    EXPECT_EQ(error->message, row.message);
  }
}

}  // namespace

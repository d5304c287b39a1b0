// The command line: what each run is asked to do, and the message a bad line gets.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvesh {
namespace {

// Fields after outcome have defaults, so a row names only what it needs: mute is compared for Run
// and Version, error for Bad.
struct Case {
  std::vector<std::string> args;
  enum { Run, Help, Version, Bad } outcome;
  bool mute = false;
  std::string error = "";  // part of the message for Bad
};

class ParseOptions : public ::testing::TestWithParam<Case> {};

// Help and a bad line both return no options; the help flag is what tells them apart, so each
// branch checks it.
TEST_P(ParseOptions, GivesTheRunOrTheMessage) {
  const Case& c = GetParam();
  std::string error;
  bool help = true;  // must be cleared when not asked for
  auto o = parse_options(c.args, error, help);
  // The empty line needs its own label, as front() on an empty vector is undefined.
  SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
  switch (c.outcome) {
    case Case::Run:
    // A version request still yields options, told from a normal run by show_version; a --mute
    // given before it is kept.
    case Case::Version:
      ASSERT_TRUE(o.has_value()) << error;
      EXPECT_FALSE(help);
      EXPECT_EQ(o->show_version, c.outcome == Case::Version);
      EXPECT_EQ(o->mute, c.mute);
      break;
    case Case::Help:
      EXPECT_FALSE(o.has_value());
      EXPECT_TRUE(help);
      break;
    case Case::Bad:
      EXPECT_FALSE(o.has_value());
      EXPECT_FALSE(help);
      // Looks for a fragment, leaving the rest of the message free to change.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      break;
  }
}

// Arguments take effect from left to right: --version before a bad --size wins, but after it the
// error comes first. 4294967296 is one more than 32 unsigned bits can hold. A scene list is
// refused for an empty name, in the middle or at the end, and for a name with a path in it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseOptions,
    ::testing::Values(Case{{}, Case::Run}, Case{{"--mute"}, Case::Run, true},
                      Case{{"--size", "1024x768", "--mute", "--fullscreen"}, Case::Run, true},
                      Case{{"--version"}, Case::Version},
                      // --version answers at once, like --help, whatever follows it.
                      Case{{"--version", "--size", "bad"}, Case::Version},
                      Case{{"--mute", "--version"}, Case::Version, true}, Case{{"--help", "--version"}, Case::Help},
                      Case{{"--size", "bad", "--version"}, Case::Bad, false, "--size needs WxH"},
                      Case{{"--mute=yes"}, Case::Bad, false, "unknown option --mute=yes"},
                      Case{{"--data"}, Case::Bad, false, "--data needs a value"},
                      Case{{"--seed", "4294967296"}, Case::Bad, false, "--seed needs a number"},
                      Case{{"--monkey", "10", "--monkey-scenes", "polet,shariki"}, Case::Run},
                      Case{{"--monkey-scenes", "polet,,shariki"}, Case::Bad, false, "--monkey-scenes needs"},
                      Case{{"--monkey-scenes", "polet,"}, Case::Bad, false, "--monkey-scenes needs"},
                      Case{{"--monkey-scenes", "../polet"}, Case::Bad, false, "--monkey-scenes needs"},
                      Case{{"--renderer", "software", "--mute"}, Case::Run, true},
                      Case{{"--renderer", "gl"}, Case::Bad, false, "--renderer needs auto, accelerated or software"},
                      Case{{"--renderer"}, Case::Bad, false, "--renderer needs a value"}));

// The default is checked with an empty line, since the table above never compares the renderer.
TEST(ParseOptions, RendererChoiceDefaultsToAutomatic) {
  std::string error;
  bool help = false;
  EXPECT_EQ(parse_options({}, error, help)->renderer, RendererChoice::automatic);
  EXPECT_EQ(parse_options({"--renderer", "accelerated"}, error, help)->renderer, RendererChoice::accelerated);
  EXPECT_EQ(parse_options({"--renderer", "software"}, error, help)->renderer, RendererChoice::software);
}

TEST(Version, NamesTheProgramAndTheProjectVersion) {
  const std::string v = version();
  // Searching backwards from position 0 can match only there, so this is a prefix test.
  ASSERT_EQ(v.rfind("talvesh ", 0), 0u) << v;
  // Skips the 8 characters of the prefix, its space included.
  const std::string number = v.substr(8);
  // Without this an empty number would pass, as the loop below would have nothing to check.
  ASSERT_FALSE(number.empty());
  for (char ch : number) EXPECT_TRUE((ch >= '0' && ch <= '9') || ch == '.') << v;
}

}  // namespace
}  // namespace talvesh

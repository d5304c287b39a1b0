// Where a program without --data looks for its pack: an installed program only
// beside itself, into whatever prefix it was installed; the build tree's
// program in the build tree.
#include "app/data_dir.h"

#include <gtest/gtest.h>

namespace talvesh {
namespace {

struct Case {
  const char* what;
  const char* given;
  const char* exe;
  const char* expected;
};

class DataDir : public ::testing::TestWithParam<Case> {};

TEST_P(DataDir, ChoosesThePackOfTheRunningProgram) {
  const Case& c = GetParam();
  EXPECT_EQ(data_dir_for(c.given, c.exe, "/src/build/release/data"), std::filesystem::path(c.expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataDir,
    ::testing::Values(Case{"--data wins", "/my/pack", "/usr/bin/talvesh", "/my/pack"},
                      Case{"the Debian package", "", "/usr/bin/talvesh", "/usr/share/talvesh"},
                      Case{"any prefix", "", "/tmp/x y/opt/bin/talvesh", "/tmp/x y/opt/share/talvesh"},
                      // A broken install names its own pack rather than running on the build tree's.
                      Case{"prefix of a copied program", "", "/home/a/bin/talvesh", "/home/a/share/talvesh"},
                      Case{"the build tree's program", "", "/src/build/release/app/talvesh", "/src/build/release/data"},
                      Case{"no known path", "", "", "/src/build/release/data"}));

}  // namespace
}  // namespace talvesh

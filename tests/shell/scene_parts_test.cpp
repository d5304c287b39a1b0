// The shared parts of the scene files: every scene carries the same parents'
// area, whose settings menu lists the levels of the level table, and every game
// scene the navigation bar without its own game's button.
#include <gtest/gtest.h>

#include <string>

#include "alphabet/bukvi.h"
#include "shell/navigatsiya.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

class SceneParts : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneParts, ParentsAreaFollowsTheLevelTable) {
  AppRun run;
  run.load(GetParam());
  for (const char* name : {"Canvas/Nastroiki", "Canvas/Taimer", "Canvas/Panel_otkluch_knopok", "Canvas/Panel_menu",
                           "Canvas/PanelProverkiDetei"})
    EXPECT_NO_FATAL_FAILURE(run.obj(name)) << GetParam() << " " << name;
  const auto& options = run.get<eng::Dropdown>("Canvas/Panel_menu/Uroven/myDropdown_uroven").options;
  ASSERT_EQ(options.size(), static_cast<std::size_t>(alphabet::kol_urovnei));
  for (int level = 1; level <= alphabet::kol_urovnei; ++level) {
    const std::string row = "Canvas/Panel_menu/Bukvi_urovnei/L" + std::to_string(level);
    EXPECT_EQ(run.get<eng::Text>(row + "/Bukvi").text,
              std::string(alphabet::levels[static_cast<std::size_t>(level)].group_label))
        << GetParam() << " level " << level;
    EXPECT_EQ(run.get<eng::Text>(row + "/N").text, std::to_string(level));
    EXPECT_NE(options[static_cast<std::size_t>(level - 1)].find(std::to_string(level)), std::string::npos);
  }
  if (const bar_row* row = bar_row_of(GetParam())) {
    for (int g = 1; g <= 6; ++g)
      EXPECT_EQ(run.scene().find_any("Canvas/go" + std::to_string(g)) != nullptr, g != row->own)
          << GetParam() << " go" << g;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneParts,
                         ::testing::Values("zastavka", "obuchalka", "shariki", "polet", "ugadaika", "zapominalka",
                                           "pishem"));

}  // namespace
}  // namespace talvesh::test

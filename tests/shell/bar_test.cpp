// The navigation bar of every game scene: placement order over the captured
// slots, switched-off games hidden with the rest closed up, toggles in step,
// and a re-layout after a switch comes back on. Also the screen fit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/canvas_izmenenie.h"
#include "shell/dlya_save.h"
#include "shell/navigatsiya.h"
#include "shell/screen_layout.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

// The slots the scene files give the bar, left to right.
constexpr float kSlotX[] = {-440, -220, 0, 220, 440};
constexpr float kSlotY = -425;

// Where slot k stands as the screen's layout placed the bar (the button's siblings hold its background).
eng::Vec2 slot(AppRun& run, std::size_t k) {
  const bar_row& row = *bar_row_of(run.engine().scene_name());
  const eng::Layout::Placement* p = bar_placement(run.obj("Canvas/go" + std::to_string(row.placement[0])));
  return p ? p->apply({kSlotX[k], kSlotY}) : eng::Vec2{kSlotX[k], kSlotY};
}

// The game whose scene is loaded has no button in its own bar, so its number does not appear in
// expected.
struct BarCase {
  const char* scene;
  std::vector<int> off;       // games switched off
  std::vector<int> expected;  // buttons shown, slot 1 first
};

class Bar : public ::testing::TestWithParam<BarCase> {};

TEST_P(Bar, ShowsTheOtherGamesInPlacementOrderWithoutGaps) {
  const BarCase& c = GetParam();
  auto store = platform::SettingsStore::in_memory();
  AppRun run(std::move(store));
  for (int g : c.off) switch_flag(g) = true;
  run.load(c.scene);
  const bar_row& row = *bar_row_of(c.scene);
  for (int g = 1; g <= 6; ++g) {
    if (g == row.own) continue;
    const std::string name = "Canvas/go" + std::to_string(g);
    const bool off = std::find(c.off.begin(), c.off.end(), g) != c.off.end();
    EXPECT_EQ(run.obj(name).active_self(), !off) << c.scene << " " << name;
  }
  for (std::size_t k = 0; k < c.expected.size(); ++k) {
    const eng::Vec3 p = run.obj("Canvas/go" + std::to_string(c.expected[k])).local_position();
    EXPECT_FLOAT_EQ(p.x, slot(run, k).x) << c.scene << " slot " << k + 1;
    EXPECT_FLOAT_EQ(p.y, slot(run, k).y);
    EXPECT_FLOAT_EQ(p.z, 1);
  }
  // The switch toggles mirror the flags (on = switched off).
  for (std::size_t i = 0; i < 5; ++i) {
    const int g = row.placement[i];
    const bool off = std::find(c.off.begin(), c.off.end(), g) != c.off.end();
    const char* names[] = {"",
                           "vkl_vikl_polet",
                           "vkl_vikl_shariki",
                           "vkl_vikl_obuchalku",
                           "vkl_vikl_ugadaika",
                           "vkl_vikl_zapominalka",
                           "vkl_vikl_pishem"};
    EXPECT_EQ(run.get<eng::Toggle>(std::string("Panel_otkluch_knopok/") + names[g]).is_on(), off)
        << c.scene << " " << g;
  }
}

// The expected order comes from each scene's own placement, not from the game numbers: polet
// starts with 3 and pishem with 5. Switching off all five other games must leave an empty bar.
INSTANTIATE_TEST_SUITE_P(
    Rows, Bar,
    ::testing::Values(BarCase{"obuchalka", {}, {1, 2, 4, 5, 6}}, BarCase{"obuchalka", {1}, {2, 4, 5, 6}},
                      BarCase{"obuchalka", {2, 5}, {1, 4, 6}}, BarCase{"obuchalka", {1, 2, 4, 5, 6}, {}},
                      // The own game's switch does not touch its bar.
                      BarCase{"obuchalka", {3}, {1, 2, 4, 5, 6}}, BarCase{"shariki", {}, {1, 3, 4, 5, 6}},
                      BarCase{"shariki", {3, 4}, {1, 5, 6}}, BarCase{"polet", {}, {3, 2, 4, 5, 6}},
                      BarCase{"polet", {3}, {2, 4, 5, 6}}, BarCase{"ugadaika", {}, {1, 2, 3, 5, 6}},
                      BarCase{"zapominalka", {}, {1, 2, 4, 3, 6}}, BarCase{"zapominalka", {4}, {1, 2, 3, 6}},
                      BarCase{"pishem", {}, {5, 2, 1, 4, 3}}, BarCase{"pishem", {5}, {2, 1, 4, 3}},
                      BarCase{"pishem", {1, 2, 3, 4, 5}, {}}),
    [](const auto& info) {
      // Test names must be unique and may hold only letters, digits and underscores, so the
      // switched-off games are appended as digits: obuchalka with {2, 5} becomes obuchalka_off25.
      std::string n = std::string(info.param.scene) + "_off";
      for (int g : info.param.off) n += std::to_string(g);
      return n;
    });

TEST(BarRelayout, AGameSwitchedBackOnReturnsAtItsPlaceInTheOrder) {
  AppRun run;
  switch_flag(kGameShariki) = true;
  run.load("obuchalka");
  EXPECT_FLOAT_EQ(run.obj("Canvas/go4").local_position().x, slot(run, 1).x);
  switch_flag(kGameShariki) = false;
  switch_flag(kGamePishem) = true;
  run.call("obuchalka_start.postroit_knopki");
  EXPECT_TRUE(run.obj("Canvas/go2").active_self());
  EXPECT_FLOAT_EQ(run.obj("Canvas/go2").local_position().x, slot(run, 1).x);
  EXPECT_FLOAT_EQ(run.obj("Canvas/go4").local_position().x, slot(run, 2).x);
  EXPECT_FALSE(run.obj("Canvas/go6").active_self());
  // The slots were captured once: re-laying never moves them.
  run.call("obuchalka_start.postroit_knopki");
  EXPECT_FLOAT_EQ(run.obj("Canvas/go1").local_position().x, slot(run, 0).x);
}

// Sorting copies of both lists makes the comparison ignore order, so it fails if a game is missing
// from one of them or repeated in only one. The unsorted lists must differ, which means one cannot
// stand in for the other.
TEST(BarRows, CaptureAndPlacementAreBothOrdersOfTheFiveOtherGames) {
  for (const bar_row& r : bar_rows) {
    std::vector<int> a(r.capture.begin(), r.capture.end()), b(r.placement.begin(), r.placement.end());
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << r.scene;
    EXPECT_EQ(std::find(a.begin(), a.end(), r.own), a.end()) << r.scene;
    EXPECT_NE(r.capture, r.placement) << r.scene;
  }
}

struct FitCase {
  float aspect;
  bool landscape;
  float w, h;
};
class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, StretchesTheCanvasToTheScreenAspect) {
  const FitCase c = GetParam();
  // In landscape the height stays and the width becomes 1080 * aspect, so 16:9 gives 1920.
  // Otherwise the width stays, and the expected heights follow 1080 * aspect / (2/3): an aspect of
  // 9/16 gives 911.25 and 2/3 gives 1080.
  const eng::Vec2 s = canvas_izmenenie::fit({1440, 1080}, c.aspect, c.landscape);
  EXPECT_NEAR(s.x, c.w, 0.5);
  EXPECT_NEAR(s.y, c.h, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Rows, Fit,
                         ::testing::Values(FitCase{16.0f / 9, true, 1920, 1080}, FitCase{4.0f / 3, true, 1440, 1080},
                                           FitCase{2.0f, true, 2160, 1080},
                                           // Portrait (and any orientation but landscape-left) stretches the height.
                                           FitCase{9.0f / 16, false, 1440, 911.25f},
                                           FitCase{2.0f / 3, false, 1440, 1080}));

// Checks the same rule through a loaded scene: 1920 by 1080 is what fit gives for a 16:9 landscape
// screen.
TEST(FitScene, TheCardsCanvasFillsAWideScreen) {
  AppRun run;
  run.load("obuchalka");
  EXPECT_NEAR(run.obj("Canvas").size().x, 1920, 0.5);
  EXPECT_NEAR(run.obj("Canvas").size().y, 1080, 0.5);
}

}  // namespace
}  // namespace talvesh::test

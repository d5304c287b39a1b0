// The launcher: every one of its handlers, what it does to the language code,
// the store, the language panel and the title, and which scene it loads.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "platform/arabic_shaper.h"
#include "shell/dlya_save.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

struct HandlerCase {
  std::string handler;
  std::string code;   // "" = the code is left as it was
  std::string scene;  // the scene shown afterwards
};

std::ostream& operator<<(std::ostream& o, const HandlerCase& c) { return o << c.handler; }

std::vector<HandlerCase> launch_cases() {
  std::vector<HandlerCase> out;
  for (const char* game : {"obuchalka", "shariki", "polet", "ugadaika", "zapominalka", "pishem"}) {
    const std::string g = game;
    out.push_back({"start_" + g, "", g});
    out.push_back({g + "_russkii", "_rus", g});
    out.push_back({g + "_england", "_eng", g});
    out.push_back({g + "_arabic", "_arab", g});
  }
  return out;
}

class KnopkiLaunch : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(KnopkiLaunch, SetsTheCodeWhereAskedAndLoadsTheGameAfterTheHandler) {
  const HandlerCase c = GetParam();
  AppRun run;
  run.load("zastavka");
  dlya_save::yazik = "_eng";  // a language chosen earlier in the run
  run.store().set_text("yazik", "_eng");
  run.call("knopki." + c.handler);
  // The load waits for the end of the frame: the caller's scene is still shown.
  EXPECT_EQ(run.engine().scene_name(), "zastavka");
  const std::string want = c.code.empty() ? "_eng" : c.code;
  EXPECT_EQ(dlya_save::yazik, want);
  EXPECT_EQ(run.store().get_text("yazik"), want);
  run.frames(1);
  EXPECT_EQ(run.engine().scene_name(), c.scene);
  // Every game scene has a launcher too, so the next game is reachable from there.
  run.call("knopki.start_obuchalka");
  run.frames(1);
  EXPECT_EQ(run.engine().scene_name(), "obuchalka");
  EXPECT_EQ(dlya_save::yazik, want);
}

INSTANTIATE_TEST_SUITE_P(All, KnopkiLaunch, ::testing::ValuesIn(launch_cases()),
                         [](const auto& info) { return info.param.handler; });

struct StartScreenCase {
  std::string handler, code;
  bool panel_open_after;
  bool arabic_title;
};
std::ostream& operator<<(std::ostream& o, const StartScreenCase& c) { return o << c.handler; }

class KnopkiStartScreen : public ::testing::TestWithParam<StartScreenCase> {};

TEST_P(KnopkiStartScreen, SetsCodeTitleAndPanelWithoutLoading) {
  const StartScreenCase c = GetParam();
  AppRun run;
  run.load("zastavka");
  ASSERT_TRUE(run.get<eng::Animator>("yaziki").get_bool("yaziki"));
  run.call("knopki." + c.handler);
  run.frames(2);
  EXPECT_EQ(run.engine().scene_name(), "zastavka");
  EXPECT_EQ(dlya_save::yazik, c.code);
  EXPECT_EQ(run.store().get_text("yazik"), c.code);
  EXPECT_EQ(run.get<eng::Animator>("yaziki").get_bool("yaziki"), c.panel_open_after);
  EXPECT_EQ(run.get<eng::Text>("Title").text, c.arabic_title ? platform::shape_arabic("Mirelta") : "Zorvani");
}

INSTANTIATE_TEST_SUITE_P(All, KnopkiStartScreen,
                         ::testing::Values(StartScreenCase{"zastavka_russkii", "_rus", true, false},
                                           StartScreenCase{"zastavka_england", "_eng", false, false},
                                           StartScreenCase{"zastavka_arabic", "_arab", false, true}),
                         [](const auto& info) { return info.param.handler; });

TEST(Knopki, TappingAGameButtonOnTheRingLoadsItsGame) {
  const std::pair<const char*, const char*> rows[] = {{"go1", "polet"},    {"go2", "shariki"},     {"go3", "obuchalka"},
                                                      {"go4", "ugadaika"}, {"go5", "zapominalka"}, {"go6", "pishem"}};
  for (auto [button, scene] : rows) {
    auto store = platform::SettingsStore::in_memory();
    store.set_int("eto_vajno", 1);  // no help panel over the ring
    AppRun run(std::move(store));
    run.load("zastavka");
    run.tap(std::string("Canvas/Ring/") + button);
    run.frames(1);
    EXPECT_EQ(run.engine().scene_name(), scene) << button;
  }
}

TEST(Knopki, ArabicLaunchThenExitLeavesArabicForTheNextTitle) {
  // The exit stores the current code; simulated here by what it writes.
  auto store = platform::SettingsStore::in_memory();
  {
    AppRun run(std::move(store));
    run.load("zastavka");
    run.call("knopki.polet_arabic");
    run.frames(1);
    run.store().set_text("yazik", dlya_save::yazik);
    store = std::move(run.store());
  }
  AppRun next(std::move(store));
  next.load("zastavka");
  EXPECT_EQ(next.get<eng::Text>("Title").text, platform::shape_arabic("Mirelta"));
  EXPECT_EQ(dlya_save::yazik, "_rus");
}

}  // namespace
}  // namespace talvesh::test

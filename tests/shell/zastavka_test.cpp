// The start screen: first-run keys, launch counter, switches, level, language and
// title, help and rating panels, and the carousel.
#include "shell/zastavka.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/animator.h"
#include "platform/arabic_shaper.h"
#include "shell/dlya_save.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

using d = dlya_save;

TEST(Zastavka, FirstRunOnEmptyStoreWritesTheFirstRunKeys) {
  AppRun run;
  run.load("zastavka");
  auto& s = run.store();
  EXPECT_EQ(s.get_int("Versiya"), 111);
  EXPECT_EQ(s.get_int("kolich_zapuskov"), 1);
  EXPECT_EQ(s.get_int("Uroven_igri"), 1);
  EXPECT_EQ(s.get_text("yazik"), "_rus");
  EXPECT_EQ(d::Uroven_igri, 1);
  EXPECT_EQ(d::yazik, "_rus");
  for (bool off : {d::flag_vikl_obuchalki, d::flag_vikl_shariki, d::flag_vikl_polet, d::flag_vikl_ugadaika,
                   d::flag_vikl_zapominalka, d::flag_vikl_pishem})
    EXPECT_FALSE(off);
  for (const char* go : {"go1", "go2", "go3", "go4", "go5", "go6"}) EXPECT_TRUE(run.obj(go).active_self()) << go;
  // Help opens by itself; no rating panel on the first launch.
  EXPECT_TRUE(run.get<eng::Animator>("Panel_spravki").get_bool("Esti"));
  EXPECT_FALSE(run.get<eng::Animator>("Panel_osenki").get_bool("vihod"));
  EXPECT_EQ(run.get<eng::Text>("Title").text, "Zorvani");
}

struct TitleCase {
  const char* stored;  // "yazik" in the store before the run, nullptr = absent
  const char* system;  // system language
  bool arabic_title;
};

class ZastavkaTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ZastavkaTitle, PicksTheTitleAndAlwaysEndsWithRussian) {
  const TitleCase c = GetParam();
  auto store = platform::SettingsStore::in_memory();
  if (c.stored) store.set_text("yazik", c.stored);
  AppRun run(std::move(store), c.system);
  run.load("zastavka");
  const std::string want = c.arabic_title ? platform::shape_arabic("Mirelta") : std::string("Zorvani");
  EXPECT_EQ(run.get<eng::Text>("Title").text, want);
  EXPECT_EQ(d::yazik, "_rus");
  EXPECT_EQ(run.store().get_text("yazik"), "_rus");
}

INSTANTIATE_TEST_SUITE_P(Rows, ZastavkaTitle,
                         ::testing::Values(TitleCase{nullptr, "ar", true}, TitleCase{nullptr, "ru", false},
                                           TitleCase{nullptr, "en", false}, TitleCase{nullptr, "de", false},
                                           TitleCase{"_arab", "en", true}, TitleCase{"_eng", "ar", false},
                                           TitleCase{"_rus", "ar", false},
                                           // A stored text that is none of the codes counts as no code.
                                           TitleCase{"klingon", "ar", true}, TitleCase{"_ARAB", "en", false}),
                         [](const auto& info) {
                           std::string n =
                               std::string(info.param.stored ? info.param.stored : "none") + "_" + info.param.system;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return "stored" + n;
                         });

TEST(Zastavka, ArabicSystemOnFirstRunThenLatinTitleOnTheNext) {
  auto store = platform::SettingsStore::in_memory();
  {
    AppRun run(std::move(store), "ar");
    run.load("zastavka");
    EXPECT_EQ(run.get<eng::Text>("Title").text, platform::shape_arabic("Mirelta"));
    store = std::move(run.store());
  }
  AppRun next(std::move(store), "ar");
  next.load("zastavka");
  EXPECT_EQ(next.get<eng::Text>("Title").text, "Zorvani");
}

TEST(Zastavka, StoredLevelZeroIsLevelOneAndWrittenBack) {
  auto store = platform::SettingsStore::in_memory();
  store.set_int("Uroven_igri", 0);
  AppRun run(std::move(store));
  run.load("zastavka");
  EXPECT_EQ(d::Uroven_igri, 1);
  EXPECT_EQ(run.store().get_int("Uroven_igri"), 1);
}

TEST(Zastavka, StoredLevelIsKept) {
  auto store = platform::SettingsStore::in_memory();
  store.set_int("Uroven_igri", 5);
  AppRun run(std::move(store));
  run.load("zastavka");
  EXPECT_EQ(d::Uroven_igri, 5);
}

struct LaunchCase {
  int stored;   // kolich_zapuskov before the launch
  int after;    // after the creation step
  bool rating;  // the rating panel slides in
};
class ZastavkaLaunches : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(ZastavkaLaunches, CountsAndOffersTheRatingFromThe50th) {
  const LaunchCase c = GetParam();
  auto store = platform::SettingsStore::in_memory();
  store.set_int("kolich_zapuskov", c.stored);
  AppRun run(std::move(store));
  run.load("zastavka");
  EXPECT_EQ(run.store().get_int("kolich_zapuskov"), c.after);
  EXPECT_EQ(run.get<eng::Animator>("Panel_osenki").get_bool("vihod"), c.rating);
}

INSTANTIATE_TEST_SUITE_P(Rows, ZastavkaLaunches,
                         ::testing::Values(LaunchCase{0, 1, false}, LaunchCase{48, 49, false}, LaunchCase{49, 50, true},
                                           LaunchCase{50, 51, true}, LaunchCase{-11, -11, false},
                                           LaunchCase{-22, -22, false}),
                         [](const auto& info) {
                           const int n = info.param.stored;
                           return (n < 0 ? "minus" : "launch") + std::to_string(n < 0 ? -n : n);
                         });

TEST(Zastavka, RatingButtons) {
  for (const char* button : {"Later", "Never", "Rate"}) {
    auto store = platform::SettingsStore::in_memory();
    store.set_int("kolich_zapuskov", 49);
    AppRun run(std::move(store));
    run.load("zastavka");
    run.seconds(1.0);  // the panel has slid in
    run.tap(std::string("Panel_osenki/") + button);
    EXPECT_FALSE(run.get<eng::Animator>("Panel_osenki").get_bool("vihod")) << button;
    const int counter = run.store().get_int("kolich_zapuskov");
    const auto& urls = run.engine().device().opened_urls();
    if (std::string(button) == "Later") {
      EXPECT_EQ(counter, 50);
      EXPECT_TRUE(urls.empty());
    } else if (std::string(button) == "Never") {
      EXPECT_EQ(counter, -11);
      EXPECT_TRUE(urls.empty());
    } else {
      EXPECT_EQ(counter, -22);
      ASSERT_EQ(urls.size(), 1u);
      EXPECT_EQ(urls[0].rfind("https://", 0), 0u);
    }
  }
}

TEST(Zastavka, SwitchedOffGamesAreHidden) {
  auto store = platform::SettingsStore::in_memory();
  store.set_int("flag_vikl_shariki", 1);
  store.set_int("flag_vikl_pishem", 1);
  store.set_int("flag_vikl_polet", 2);  // only 1 switches a game off
  AppRun run(std::move(store));
  run.load("zastavka");
  EXPECT_FALSE(run.obj("Canvas/Ring/go2").active_self());
  EXPECT_FALSE(run.obj("Canvas/Ring/go6").active_self());
  EXPECT_TRUE(run.obj("Canvas/Ring/go1").active_self());
  EXPECT_TRUE(d::flag_vikl_shariki);
  EXPECT_FALSE(d::flag_vikl_polet);
}

TEST(Zastavka, HelpStaysClosedOnceSwitchedOffAndNoticeSwitchIsLoaded) {
  auto store = platform::SettingsStore::in_memory();
  store.set_int("eto_vajno", 1);
  store.set_int("otkl_Vnimanie", 1);
  AppRun run(std::move(store));
  run.load("zastavka");
  EXPECT_FALSE(run.get<eng::Animator>("Panel_spravki").get_bool("Esti"));
  EXPECT_TRUE(d::flag_dlya_otkl_Vnimanie);
}

// Expected phase after n steps, with the same single-precision arithmetic and wrap.
float phase_after(int n) {
  float s = 0;
  for (int i = 0; i < n; ++i) {
    s += 0.003f;
    if (s >= 1.0f) s -= 6.28f;
  }
  return s;
}

TEST(Zastavka, CarouselStepsEveryOtherFrameOnTheEllipse) {
  AppRun run;
  run.load("zastavka");
  auto& z = run.controller<zastavka>();
  // A step starts in a frame, its 0.01 s wait ends in the next; so 2 frames per step.
  run.frames(200);
  const int steps = 100;
  EXPECT_FLOAT_EQ(z.scorost, phase_after(steps));
  for (int k = 0; k < 6; ++k) {
    const float a = z.scorost + k * 1.047f;
    const eng::Vec3 p = run.obj("Canvas/Ring/go" + std::to_string(k + 1)).local_position();
    // The buttons were placed in the step, before its phase wrapped (no wrap this early).
    EXPECT_NEAR(p.x, std::cos(a) * 650.0f, 1e-3) << k;
    EXPECT_NEAR(p.y, std::sin(a) * 350.0f, 1e-3) << k;
    EXPECT_EQ(p.z, 1.0f);
  }
}

TEST(Zastavka, CarouselPhaseWrapsAtOneByTheShortTurn) {
  AppRun run;
  run.load("zastavka");
  auto& z = run.controller<zastavka>();
  run.frames(2 * 334);  // 334 steps: 334 * 0.003 passes 1.0 once
  EXPECT_FLOAT_EQ(z.scorost, phase_after(334));
  EXPECT_LT(z.scorost, -5.0f);
}

TEST(Zastavka, CarouselKeepsTurningWithAllGamesOff) {
  auto store = platform::SettingsStore::in_memory();
  for (const char* k : {"flag_vikl_obuchalki", "flag_vikl_shariki", "flag_vikl_polet", "flag_vikl_ugadaika",
                        "flag_vikl_zapominalka", "flag_vikl_pishem"})
    store.set_int(k, 1);
  AppRun run(std::move(store));
  run.load("zastavka");
  std::size_t most = 0;
  for (int i = 0; i < 20; ++i) {
    run.frames(1);
    most = std::max(most, run.engine().routines().count());
  }
  EXPECT_FLOAT_EQ(run.controller<zastavka>().scorost, phase_after(10));
  EXPECT_EQ(most, 1u);  // never more than one carousel routine
}

}  // namespace
}  // namespace talvesh::test

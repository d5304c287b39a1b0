// The start screen: first-run keys, launch counter, switches, level, language and
// title, help and rating panels, and the carousel.
#include "shell/zastavka.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/animator.h"
#include "platform/arabic_shaper.h"
#include "shell/dlya_save.h"
#include "shell/texts.h"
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
                                           LaunchCase{-22, -22, false}, LaunchCase{2147483646, 2147483647, true},
                                           LaunchCase{2147483647, 2147483647, true}),
                         [](const auto& info) {
                           const int n = info.param.stored;
                           return (n < 0 ? "minus" : "launch") + std::to_string(n < 0 ? -n : n);
                         });

// The start screen of a launch with help switched off, once the rating request
// (from the 50th launch on) has slid in.
struct RatingShown : AppRun {
  explicit RatingShown(int stored_launches) : AppRun(settings(stored_launches)) {
    load("zastavka");
    seconds(1.0);
  }
  static platform::SettingsStore settings(int stored_launches) {
    auto s = platform::SettingsStore::in_memory();
    s.set_int("kolich_zapuskov", stored_launches);
    s.set_int("eto_vajno", 1);
    return s;
  }
};

// Later and Never are one tap; Rate opens the store page, a way out of the app, so
// only a 3-second hold (counting down on the panel) rates.
struct RatingCase {
  const char* button;
  double held;  // seconds the button is held; 0 is a tap
  bool shown;   // the panel afterwards
  int counter;  // kolich_zapuskov afterwards
  std::size_t urls;
};
class RatingButtons : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RatingButtons, LaterAndNeverTapRateIsHeld) {
  const RatingCase c = GetParam();
  RatingShown run(49);
  const std::string button = std::string("Panel_osenki/") + c.button;
  if (c.held == 0) {
    run.tap(button);
  } else {
    run.press(button);
    run.seconds(c.held);
    run.release();
  }
  EXPECT_EQ(run.get<eng::Animator>("Panel_osenki").get_bool("vihod"), c.shown);
  EXPECT_EQ(run.store().get_int("kolich_zapuskov"), c.counter);
  const auto& urls = run.engine().device().opened_urls();
  ASSERT_EQ(urls.size(), c.urls);
  if (c.urls) {
    EXPECT_EQ(urls[0], kStoreUrl);
  }
  EXPECT_EQ(run.get<eng::Text>("Panel_osenki/Taimer").text, "");
}

INSTANTIATE_TEST_SUITE_P(Rows, RatingButtons,
                         ::testing::Values(RatingCase{"Later", 0, false, 50, 0}, RatingCase{"Never", 0, false, -11, 0},
                                           RatingCase{"Rate", 0, true, 50, 0}, RatingCase{"Rate", 2.5, true, 50, 0},
                                           RatingCase{"Rate", 3.2, false, -22, 1}),
                         [](const auto& info) {
                           return std::string(info.param.button) + "_" +
                                  std::to_string(static_cast<int>(info.param.held * 10)) + "ds";
                         });

TEST(Zastavka, RateCountsDownWhileHeldAndNotOnceThePanelIsGone) {
  RatingShown run(60);
  run.press("Panel_osenki/Rate");
  EXPECT_EQ(run.get<eng::Text>("Panel_osenki/Taimer").text, "Hold the button for 3 seconds");
  run.seconds(1.2);
  EXPECT_EQ(run.get<eng::Text>("Panel_osenki/Taimer").text, "Hold the button for 2 seconds");
  // Later with another finger while Rate is held: the hold ends without rating.
  run.call("zastavka.zakrit_panel_otsenki");
  run.seconds(2.5);
  run.release();
  EXPECT_EQ(run.store().get_int("kolich_zapuskov"), 61);
  EXPECT_TRUE(run.engine().device().opened_urls().empty());
}

// The rating request is modal like the parents' panels: while it is shown, a touch
// beside it reaches neither help nor a game of the ring below it; once it has gone,
// they take touches again.
TEST(Zastavka, TheRatingRequestTakesEveryTouchBesideItUntilItHasGone) {
  RatingShown run(49);
  ASSERT_TRUE(run.get<eng::Animator>("Panel_osenki").get_bool("vihod"));
  // A game button of the ring where the panel does not cover it.
  eng::Engine& e = run.engine();
  const eng::Object& panel = run.obj("Panel_osenki");
  const eng::Vec3 pc = panel.world_position();
  int beside = 0;
  for (const char* go : {"go1", "go2", "go3", "go4", "go5", "go6"}) {
    const eng::Vec3 w = run.obj(std::string("Canvas/Ring/") + go).world_position();
    if (std::abs(w.x - pc.x) < panel.size().x / 2 + 60 && std::abs(w.y - pc.y) < panel.size().y / 2 + 60) continue;
    ++beside;
    const eng::Vec2 px = e.world_to_screen({w.x, w.y});
    e.pointer({eng::PointerEvent::Down, 0, px});
    e.pointer({eng::PointerEvent::Up, 0, px});
    run.frames(2);
    ASSERT_EQ(e.scene_name(), "zastavka") << go << " started its game below the request";
  }
  EXPECT_GT(beside, 0) << "no game button beside the panel";
  run.tap("Canvas/Help_button");
  EXPECT_FALSE(run.get<eng::Animator>("Panel_spravki").get_bool("Esti")) << "help opened below the request";
  EXPECT_TRUE(run.get<eng::Animator>("Panel_osenki").get_bool("vihod"));
  run.tap("Panel_osenki/Later");
  run.seconds(1.0);
  run.tap("Canvas/Help_button");
  EXPECT_TRUE(run.get<eng::Animator>("Panel_spravki").get_bool("Esti")) << "the request left its sheet behind";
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

// An empty ring tells the parent how to bring the games back, beside the gear.
TEST(Zastavka, AllGamesSwitchedOffShowTheParentHowToSwitchThemOn) {
  const char* const keys[] = {"flag_vikl_obuchalki", "flag_vikl_shariki",     "flag_vikl_polet",
                              "flag_vikl_ugadaika",  "flag_vikl_zapominalka", "flag_vikl_pishem"};
  const struct {
    const char* what;
    int values[6];
    const char* language;
    const char* begins;  // the line's text in that language, "" when it stays hidden
  } cases[] = {
      {"all on", {0, 0, 0, 0, 0, 0}, "en", ""},
      {"five off", {1, 1, 1, 0, 1, 1}, "en", ""},
      {"all off but one stored as 2", {1, 1, 2, 1, 1, 1}, "en", ""},
      {"all off", {1, 1, 1, 1, 1, 1}, "en", "All games are switched off:\nhold the gear to switch them on"},
      {"all off, in Russian", {1, 1, 1, 1, 1, 1}, "ru", "Все игры выключены:"},
      {"all off, in Arabic", {1, 1, 1, 1, 1, 1}, "ar", "كل الألعاب"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = platform::SettingsStore::in_memory();
    for (int i = 0; i < 6; ++i) store.set_int(keys[i], c.values[i]);
    AppRun run(std::move(store), c.language);
    run.load("zastavka");
    run.frames(1);
    eng::Object& line = run.obj("Canvas/Vse_igri_vikl");
    const bool shown = *c.begins != 0;
    EXPECT_EQ(line.active_self(), shown);
    EXPECT_EQ(line.get<eng::Text>()->message, "start.all_games_off");
    if (shown) {
      EXPECT_EQ(line.get<eng::Text>()->text.rfind(c.begins, 0), 0u) << line.get<eng::Text>()->text;
    }
    // Beside the gear, at its right edge's height, and drawn.
    const eng::Object& gear = run.obj("Canvas/Nastroiki");
    EXPECT_LT(line.world_position().x, gear.world_position().x);
    EXPECT_NEAR(line.world_position().y, gear.world_position().y, gear.size().y * gear.world_scale().y);
    bool drawn = false;
    const eng::DrawList& list = run.engine().build_draw_list();
    for (const eng::DrawItem& it : list.items())
      drawn = drawn || (it.type == eng::DrawItem::Type::Text && list.text_of(it) == line.get<eng::Text>()->text);
    EXPECT_EQ(drawn, shown);
  }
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

// The carousel: six buttons on an ellipse of half-axes 650 x 350 around the
// ring's centre, a sixth of a turn apart, turning anticlockwise 0.003 rad per
// step, one step every other frame (the step's 0.01 s wait ends in the next).
constexpr float kHalfWidth = 650, kHalfHeight = 350;
constexpr double kStep = 0.003;
constexpr double kPi = 3.14159265358979;

eng::Vec3 button(AppRun& run, int k) { return run.obj("Canvas/Ring/go" + std::to_string(k)).local_position(); }

/// The button's angle on the ellipse, from its own position.
double angle_of(const eng::Vec3& p) { return std::atan2(p.y / kHalfHeight, p.x / kHalfWidth); }

/// b - a as a turn in (-pi, pi].
double turn(double a, double b) {
  double d = std::fmod(b - a, 2 * kPi);
  if (d <= -kPi) d += 2 * kPi;
  if (d > kPi) d -= 2 * kPi;
  return d;
}

void expect_on_the_ellipse_evenly_spaced(AppRun& run, int frame) {
  for (int k = 1; k <= 6; ++k) {
    const eng::Vec3 p = button(run, k);
    const double x = p.x / kHalfWidth, y = p.y / kHalfHeight;
    EXPECT_NEAR(x * x + y * y, 1.0, 1e-4) << "go" << k << " after frame " << frame;
    EXPECT_EQ(p.z, 1.0f) << "go" << k;
    const double gap = turn(angle_of(button(run, k)), angle_of(button(run, k % 6 + 1)));
    // 1.047 rad apart; the last gap closes the turn, 0.0012 rad wider.
    EXPECT_NEAR(gap, kPi / 3, 1.5e-3) << "go" << k << " to the next";
  }
}

// A turn while the start screen runs lays it out as a start on the new shape
// would: the ring upright and grown on a tall screen with the language panel
// below it, the scene's ring sideways with the panel clear of it; the buttons
// keep turning from where they were.
TEST(Zastavka, ATurnLaysTheStartScreenOutAsAStartOnTheNewShapeWould) {
  struct Placed {
    eng::Vec3 ring, title, panel;
    float ring_rot, ring_scale, go_rot;
    eng::Vec2 panel_size;
  };
  const auto placed = [](AppRun& run) {
    const eng::Object &ring = run.obj("Canvas/Ring"), &panel = run.obj("Canvas/yaziki");
    return Placed{ring.local_position(),
                  run.obj("Canvas/Title").local_position(),
                  panel.local_position(),
                  ring.local_rotation(),
                  ring.local_scale().x,
                  run.obj("Canvas/Ring/go1").local_rotation(),
                  panel.size()};
  };
  const auto fresh = [&](int w, int h) {
    AppRun run;
    run.engine().set_screen_size(w, h);
    run.load("zastavka");
    run.frames(1);
    return placed(run);
  };
  const auto expect_same = [](const Placed& a, const Placed& b) {
    for (const auto& [x, y] : {std::pair{a.ring, b.ring}, {a.title, b.title}, {a.panel, b.panel}}) {
      EXPECT_NEAR(x.x, y.x, 0.01f);
      EXPECT_NEAR(x.y, y.y, 0.01f);
    }
    EXPECT_FLOAT_EQ(a.ring_rot, b.ring_rot);
    EXPECT_FLOAT_EQ(a.ring_scale, b.ring_scale);
    EXPECT_FLOAT_EQ(a.go_rot, b.go_rot);
    EXPECT_NEAR(a.panel_size.x, b.panel_size.x, 0.01f);
    EXPECT_NEAR(a.panel_size.y, b.panel_size.y, 0.01f);
  };
  AppRun run;
  run.engine().set_screen_size(2379, 1071);
  run.load("zastavka");
  run.frames(30);
  const Placed sideways = placed(run);
  EXPECT_LT(sideways.panel_size.x, 760) << "the panel shrinks to clear the ring";
  run.engine().set_screen_size(1071, 2379);
  run.frames(1);
  const Placed upright = placed(run);
  expect_same(upright, fresh(1071, 2379));
  EXPECT_FLOAT_EQ(upright.ring_rot, 90);
  EXPECT_GT(upright.ring_scale, 1.1f);
  EXPECT_LT(upright.panel.y, upright.ring.y) << "the panel below the ring";
  expect_on_the_ellipse_evenly_spaced(run, 31);
  run.engine().set_screen_size(2379, 1071);
  run.frames(1);
  expect_same(placed(run), sideways);
}

TEST(Zastavka, CarouselButtonsStayOnTheEllipseASixthOfATurnApart) {
  AppRun run;
  run.load("zastavka");
  // Through the first steps, well into the run and past the phase's wrap at 1.
  int done = 0;
  for (int frame : {1, 2, 3, 200, 667, 668, 669, 670, 1500}) {
    run.frames(frame - done);
    done = frame;
    expect_on_the_ellipse_evenly_spaced(run, frame);
  }
}

TEST(Zastavka, CarouselStartsAtTheRightAndHasTurnedAHundredStepsAfter200Frames) {
  AppRun run;
  run.load("zastavka");
  run.frames(1);  // the first step: go1 just above the right end of the ellipse
  EXPECT_NEAR(button(run, 1).x, 649.997f, 1e-2);
  EXPECT_NEAR(button(run, 1).y, 1.050f, 1e-2);
  run.frames(199);  // 100 steps: 0.3 rad
  EXPECT_NEAR(button(run, 1).x, 620.97f, 2e-2);
  EXPECT_NEAR(button(run, 1).y, 103.43f, 2e-2);
  EXPECT_NEAR(button(run, 4).x, -621.08f, 2e-2);  // go4 three gaps on: 3.141 rad, just short of opposite
  EXPECT_NEAR(button(run, 4).y, -103.23f, 2e-2);
}

TEST(Zastavka, CarouselTurnsAnticlockwiseOneStepEveryOtherFrame) {
  AppRun run;
  run.load("zastavka");
  run.frames(1);
  double before = angle_of(button(run, 1));
  std::vector<int> moved;
  for (int frame = 2; frame <= 41; ++frame) {
    run.frames(1);
    const double now = angle_of(button(run, 1));
    const double d = turn(before, now);
    before = now;
    if (std::abs(d) < 1e-6) continue;
    EXPECT_NEAR(d, kStep, 1e-5) << "frame " << frame;  // positive: anticlockwise, y pointing up
    moved.push_back(frame);
  }
  ASSERT_EQ(moved.size(), 20u);
  for (std::size_t i = 1; i < moved.size(); ++i) EXPECT_EQ(moved[i] - moved[i - 1], 2) << "step " << i;
}

TEST(Zastavka, CarouselPhaseWrapsAtOneWithoutTurningBack) {
  AppRun run;
  run.load("zastavka");
  auto& z = run.controller<zastavka>();
  run.frames(2 * 330);
  double before = angle_of(button(run, 1));
  bool wrapped = false;
  for (int step = 331; step <= 340; ++step) {
    run.frames(2);
    const double d = turn(before, angle_of(button(run, 1)));
    before = angle_of(button(run, 1));
    // The phase drops by 6.28, a little less than a whole turn: the buttons move
    // on by one step and the 0.0032 rad the short turn leaves.
    EXPECT_GT(d, kStep - 1e-5) << "step " << step;
    EXPECT_LT(d, kStep + (2 * kPi - 6.28) + 1e-5) << "step " << step;
    wrapped = wrapped || z.scorost < 0;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_NEAR(z.scorost, 340 * kStep - 6.28, 1e-3);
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
  EXPECT_NEAR(run.controller<zastavka>().scorost, 10 * kStep, 1e-5);
  EXPECT_NEAR(angle_of(button(run, 1)), 10 * kStep, 1e-4);
  EXPECT_EQ(most, 1u);  // never more than one carousel routine
}

}  // namespace
}  // namespace talvesh::test

// Hold to open and the parental gate: the countdown label, a release before
// 3 seconds, the question's draws and text, right and wrong answers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "parents/PanelProverkiDetei.h"
#include "platform/log.h"
#include "shell/uderzhanie.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

// Follows the parents' way from the settings button to the menu: a three-second hold, the
// multiplication question, an answer, the menu. The tests load a scene in an AppRun, move time on
// with frames() and seconds(), and read the result from two animator flags, one for the gate and
// one for the menu, and from the canvas texts. Some go the whole way with press and release;
// others call startProverki() or raise the gate's flag to begin at a later stage. Several pass a
// fixed seed so that their question is the same on each run.
bool gate_shown(AppRun& run) {
  return run.get<eng::Animator>("PanelProverkiDetei").get_bool("vihodPanelProverkiDetei");
}
bool menu_shown(AppRun& run) { return run.get<eng::Animator>("Panel_menu").get_bool("vihod_menu"); }
std::string label(AppRun& run) { return run.get<eng::Text>("Canvas/Taimer").text; }

struct HoldCase {
  const char* scene;
  double held;           // seconds before the release
  const char* label_at;  // label just before the release
  bool gate;
};
class Hold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(Hold, CountsDownAndOpensTheGateOnlyAfterThreeSeconds) {
  const HoldCase c = GetParam();
  AppRun run;
  run.store().set_int("eto_vajno", 1);
  run.load(c.scene);
  run.frames(1);
  EXPECT_EQ(label(run), "");
  const std::size_t logged = platform::log_lines().size();
  run.press("Nastroiki");
  run.seconds(c.held);
  EXPECT_EQ(label(run), c.label_at);
  run.release();
  EXPECT_EQ(label(run), "");
  // A press and a release are ordinary input: they leave no line in the log.
  EXPECT_EQ(std::vector<std::string>(platform::log_lines().begin() + static_cast<std::ptrdiff_t>(logged),
                                     platform::log_lines().end()),
            std::vector<std::string>{});
  run.seconds(4.0);  // nothing left running after a release
  EXPECT_EQ(gate_shown(run), c.gate);
  EXPECT_EQ(label(run), "");
  EXPECT_FALSE(menu_shown(run));
}

INSTANTIATE_TEST_SUITE_P(Rows, Hold,
                         ::testing::Values(HoldCase{"obuchalka", 0.5, "Hold the button for 3 seconds", false},
                                           HoldCase{"obuchalka", 1.5, "Hold the button for 2 seconds", false},
                                           HoldCase{"obuchalka", 2.5, "Hold the button for 1 seconds", false},
                                           HoldCase{"obuchalka", 3.2, "", true},
                                           HoldCase{"zastavka", 2.5, "Hold the button for 1 seconds", false},
                                           HoldCase{"zastavka", 3.2, "", true}, HoldCase{"pishem", 3.2, "", true}),
                         [](const auto& info) {
                           return std::string(info.param.scene) + "_" +
                                  std::to_string(static_cast<int>(info.param.held * 10)) + "ds";
                         });

TEST(Hold, TheLabelNeverShowsZero) {
  AppRun run;
  run.load("obuchalka");
  run.press("Nastroiki");
  // The button is never released, so the loop passes through the end of the countdown frame by
  // frame, where a zero could flash up between 1 and the empty label.
  for (int i = 0; i < 200; ++i) {
    run.frames(1);
    ASSERT_NE(label(run), uderzhanie::tekst(0)) << "frame " << i;
  }
  // Shows that 200 frames were enough to finish the hold; otherwise the loop could pass without
  // having come near zero.
  EXPECT_TRUE(gate_shown(run));
}

TEST(Gate, EveryQuestionHoldsTheRightAnswerOnItsButtonAndReadsXTimesY) {
  std::set<int> factors;
  std::set<int> buttons;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    AppRun run(platform::SettingsStore::in_memory(), "en", seed);
    run.load("obuchalka");
    auto& g = run.controller<PanelProverkiDetei>();
    g.startProverki();
    ASSERT_GE(g.x, 3);
    ASSERT_LE(g.x, 6);
    ASSERT_GE(g.y, 3);
    ASSERT_LE(g.y, 6);
    EXPECT_EQ(g.rezultat, g.x * g.y);
    factors.insert(g.x);
    factors.insert(g.y);
    buttons.insert(g.sluchKnopka);
    const int answers[] = {g.otvet1, g.otvet2, g.otvet3, g.otvet4};
    for (int k = 1; k <= 4; ++k) {
      const int a = answers[k - 1];
      // The other numbers lie from 10 to 20 and may equal the product, as 12 does for 3 x 4, so
      // nothing here asks for four different answers.
      if (k == g.sluchKnopka)
        EXPECT_EQ(a, g.x * g.y);
      else
        EXPECT_TRUE(a >= 10 && a <= 20) << a;
      EXPECT_EQ(run.get<eng::Text>("Canvas/PanelProverkiDetei/Otvet" + std::to_string(k) + "/Text").text,
                std::to_string(a));
    }
    EXPECT_EQ(run.get<eng::Text>("Canvas/PanelProverkiDetei/Zadanie").text,
              "FOR ACCESS TO THE MENU SELECT THE RIGHT ANSWER FOR: \n" + std::to_string(g.x) + " X " +
                  std::to_string(g.y) + " = ?");
  }
  // Equality, not just range: a draw that never gave 6, or never used button 4, would pass the
  // checks in the loop and fail here.
  EXPECT_EQ(factors, (std::set<int>{3, 4, 5, 6}));
  EXPECT_EQ(buttons, (std::set<int>{1, 2, 3, 4}));
}

struct AnswerCase {
  const char* name;
  bool right;
};
class GateAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(GateAnswer, HidesTheGateAndOpensTheMenuOnlyForTheRightNumber) {
  AppRun run(platform::SettingsStore::in_memory(), "en", 7);
  run.load("obuchalka");
  run.press("Nastroiki");
  run.seconds(3.2);
  run.release();
  run.seconds(2.7);  // a parent reads the question
  ASSERT_TRUE(gate_shown(run));
  auto& g = run.controller<PanelProverkiDetei>();
  const int answers[] = {g.otvet1, g.otvet2, g.otvet3, g.otvet4};
  int pick = 0;
  // Takes the first button whose kind matches the row and stops there, since pick is then no
  // longer 0. Buttons are compared by number and not with sluchKnopka, because another button may
  // show the right number too and would open the menu as well.
  for (int k = 1; k <= 4 && !pick; ++k)
    if ((answers[k - 1] == g.rezultat) == GetParam().right) pick = k;
  ASSERT_NE(pick, 0) << "no button of that kind in this draw";
  run.tap("Canvas/PanelProverkiDetei/Otvet" + std::to_string(pick));
  run.seconds(0.6);
  EXPECT_FALSE(gate_shown(run));
  EXPECT_EQ(menu_shown(run), GetParam().right);
}

INSTANTIATE_TEST_SUITE_P(Rows, GateAnswer, ::testing::Values(AnswerCase{"right", true}, AnswerCase{"wrong", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gate, AWrongButtonShowingTheSameNumberAlsoOpens) {
  AppRun run;
  run.load("obuchalka");
  auto& g = run.controller<PanelProverkiDetei>();
  // Has to run before the assignments below, as it draws numbers of its own.
  g.startProverki();
  g.x = 4;
  g.y = 4;
  g.rezultat = 16;
  // All four buttons get 16, the product of 4 x 4, so the number decides, whichever button
  // sluchKnopka drew.
  g.otvet1 = g.otvet2 = g.otvet3 = g.otvet4 = 16;
  run.get<eng::Animator>("PanelProverkiDetei").set_bool("vihodPanelProverkiDetei", true);
  run.seconds(2.7);
  g.knopka1();
  EXPECT_TRUE(menu_shown(run));
}

TEST(Gate, AnAnswerWhileTheClosedGateSlidesAwayDoesNotCount) {
  AppRun run(platform::SettingsStore::in_memory(), "en", 7);
  run.load("obuchalka");
  run.press("Nastroiki");
  run.seconds(3.05);
  run.release();
  run.seconds(2.7);
  auto& g = run.controller<PanelProverkiDetei>();
  ASSERT_TRUE(gate_shown(run));
  run.tap("Canvas/PanelProverkiDetei/Zakrit");
  run.tap("Canvas/PanelProverkiDetei/Otvet" + std::to_string(g.sluchKnopka));  // still on screen, sliding out
  run.seconds(0.6);
  EXPECT_FALSE(menu_shown(run));
}

// Random touches of a small child must not open the menu: what a child does
// differently from a parent answering (too soon, with more fingers, beside the
// buttons) only hides the gate.
struct ChildCase {
  const char* name;
  double read_seconds;  // from the question to the tap
  bool second_finger;   // another finger rests on the screen
  bool beside;          // the tap lands beside the answers
  bool opens;
};
class GateChild : public ::testing::TestWithParam<ChildCase> {};

TEST_P(GateChild, OnlyADeliberateAnswerOpensTheMenu) {
  const ChildCase c = GetParam();
  AppRun run(platform::SettingsStore::in_memory(), "en", 7);
  run.load("obuchalka");
  run.press("Nastroiki");
  run.seconds(3.05);  // the question is asked here
  run.release();
  ASSERT_TRUE(gate_shown(run));
  run.seconds(c.read_seconds);
  auto& g = run.controller<PanelProverkiDetei>();
  // This finger is never lifted, so the answer below comes as pointer 0 while pointer 5 is still
  // down.
  if (c.second_finger) run.engine().pointer({eng::PointerEvent::Down, 5, {20, 20}});
  if (c.beside) {
    run.engine().pointer({eng::PointerEvent::Down, 0, {960, 140}});  // on the panel, between its texts
    run.frames(1);
    run.engine().pointer({eng::PointerEvent::Up, 0, {960, 140}});
    run.frames(1);
  } else {
    // Where the right answer stands (or will appear): before the reading time it is not there yet.
    eng::Object& b = run.obj("Canvas/PanelProverkiDetei/Otvet" + std::to_string(g.sluchKnopka));
    // The touch is aimed by position, since before the reading time the button isn't active and
    // the row must still land where it will stand.
    const eng::Vec3 w = b.world_position();
    const eng::Vec2 at = run.engine().world_to_screen({w.x, w.y});
    run.engine().pointer({eng::PointerEvent::Down, 0, at});
    run.frames(1);
    run.engine().pointer({eng::PointerEvent::Up, 0, at});
    run.frames(1);
  }
  run.seconds(0.6);
  EXPECT_FALSE(gate_shown(run));
  EXPECT_EQ(menu_shown(run), c.opens);
}

// 2.0 is still short of the reading time and 2.7 is past it, so the rows lie on both sides of the
// limit; the last two wait long enough and fail for the finger or the place alone.
INSTANTIATE_TEST_SUITE_P(Rows, GateChild,
                         ::testing::Values(ChildCase{"parent_reads_then_taps", 2.7, false, false, true},
                                           ChildCase{"tap_at_once", 0.3, false, false, false},
                                           ChildCase{"tap_before_reading", 2.0, false, false, false},
                                           ChildCase{"tap_with_a_second_finger_down", 2.7, true, false, false},
                                           ChildCase{"tap_beside_the_answers", 2.7, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gate, WhileShownNothingBehindItCanBeTapped) {
  AppRun run;
  run.load("obuchalka");
  run.get<eng::Animator>("PanelProverkiDetei").set_bool("vihodPanelProverkiDetei", true);
  run.seconds(0.6);
  run.tap("Canvas/go1");  // the bar lies under the gate's sheet
  run.frames(1);
  EXPECT_EQ(run.engine().scene_name(), "obuchalka");
  EXPECT_FALSE(gate_shown(run));  // a touch beside the gate hides it
  run.seconds(0.6);
  run.tap("Canvas/go1");  // with the gate away, the bar works again
  run.frames(1);
  EXPECT_EQ(run.engine().scene_name(), "polet");
}

TEST(Gate, TheCloseButtonHidesIt) {
  AppRun run;
  run.load("obuchalka");
  run.get<eng::Animator>("PanelProverkiDetei").set_bool("vihodPanelProverkiDetei", true);
  run.seconds(0.6);
  run.tap("Canvas/PanelProverkiDetei/Zakrit");
  EXPECT_FALSE(gate_shown(run));
  EXPECT_FALSE(menu_shown(run));
}

}  // namespace
}  // namespace talvesh::test

namespace talvesh::test {
namespace {

TEST(Gate, TheAnswersAppearOnlyAfterTheReadingTime) {
  AppRun run;
  run.load("obuchalka");
  auto& g = run.controller<PanelProverkiDetei>();
  g.startProverki();
  run.seconds(1.0);
  for (int k = 1; k <= 4; ++k)
    EXPECT_FALSE(run.obj("Canvas/PanelProverkiDetei/Otvet" + std::to_string(k)).active_self());
  // One second has already passed, so the total is the reading time plus 0.05. This test follows
  // the constant, while the 2.7 second waits elsewhere are literals that must stay above it.
  run.seconds(PanelProverkiDetei::kVremyaChteniya - 1.0 + 0.05);
  for (int k = 1; k <= 4; ++k)
    EXPECT_TRUE(run.obj("Canvas/PanelProverkiDetei/Otvet" + std::to_string(k)).active_self());
}

}  // namespace
}  // namespace talvesh::test

namespace talvesh::test {
namespace {

// A finger that lands where an answer is about to appear and waits there is a
// touch beside the answers: it hides the gate when it lands.
TEST(Gate, AFingerWaitingWhereAnAnswerWillAppearHidesTheGate) {
  AppRun run(platform::SettingsStore::in_memory(), "en", 7);
  run.load("obuchalka");
  run.press("Nastroiki");
  run.seconds(3.05);
  run.release();
  auto& g = run.controller<PanelProverkiDetei>();
  run.seconds(0.5);  // the gate has slid in
  ASSERT_TRUE(gate_shown(run));
  const eng::Vec3 w = run.obj("Canvas/PanelProverkiDetei/Otvet" + std::to_string(g.sluchKnopka)).world_position();
  const eng::Vec2 at = run.engine().world_to_screen({w.x, w.y});
  run.engine().pointer({eng::PointerEvent::Down, 0, at});
  run.frames(1);
  EXPECT_FALSE(gate_shown(run));
  // The finger stays down while the whole reading time goes by, so the answer's moment to appear
  // comes with it already there; lifting it must not count as a tap on the button.
  run.seconds(PanelProverkiDetei::kVremyaChteniya);
  run.engine().pointer({eng::PointerEvent::Up, 0, at});
  run.seconds(0.6);
  EXPECT_FALSE(menu_shown(run));
}

}  // namespace
}  // namespace talvesh::test

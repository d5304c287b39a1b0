// The primary pointer and the touches of a frame, driven through the engine:
// the primary is the first finger down while none is held, until it lifts;
// other fingers never move it or take over, and after it lifts there is none
// until every finger is up.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

// Go covers 200 x 200 pixels around the screen's centre, x 700 to 900 and y 440 to 640. Its press
// runs the spy's go(), which asks for "plain" again, so a press there replaces the scene with a
// fresh copy of itself. Events meant to test only the pointer must stay outside that square.
const char* const kPlain = R"({"format": 1, "scene": "plain", "objects": [
  {"name": "Ctl", "controllers": [{"kind": "spy", "fields": {"label": "c", "next": "plain"}}]},
  {"name": "Go", "pos": [0, 0], "size": [200, 200], "button": {"on_down": "spy.go"}}]})";

// These take screen pixels and a finger id, whereas the rig's press() and release() take world
// units and always use finger 0. Sequences with several fingers need the id.
PointerEvent down(int id, float x, float y) { return {PointerEvent::Down, id, {x, y}}; }
PointerEvent move(int id, float x, float y) { return {PointerEvent::Move, id, {x, y}}; }
PointerEvent up(int id, float x, float y) { return {PointerEvent::Up, id, {x, y}}; }

/// One frame: its events, then what the input must say.
struct Step {
  // Handed to the engine in this order before the frame runs, and the order matters: with down(2)
  // ahead of down(1), finger 2 becomes primary. An empty list is a frame without input, in which a
  // held primary stays as it was.
  std::vector<PointerEvent> events;
  // The finger that is primary once the frame is over, or kNone. A finger that goes down and lifts
  // within the frame leaves kNone here.
  std::optional<int> primary;
  // The primary's last position, which outlives it: after a lift at 13, 13 it stays 13, 13 while
  // other fingers move, until a new primary goes down. Before the first press it is 0, 0.
  Vec2 pos;
  // True just for the frame in which a primary goes down or lifts, so rows for quiet frames leave
  // both flags out. Both are true together when a tap fits inside one frame.
  bool went_down = false;
  bool went_up = false;
};

// Steps build on each other: each starts from the fingers the steps before it left down, so
// removing or reordering one changes what the later ones mean. The name also becomes the test's
// name, so it may hold only letters, digits and underscores and must be unique.
struct Sequence {
  const char* name;
  std::vector<Step> steps;
  // Found by GoogleTest through argument lookup; without it a failing case would print the
  // parameter as raw bytes.
  friend void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }
};

// An empty optional, so that rows can say "no primary" by name.
constexpr std::optional<int> kNone;

class PrimaryPointer : public ::testing::TestWithParam<Sequence> {};

TEST_P(PrimaryPointer, IsTheFirstFingerDownUntilItLifts) {
  // One engine serves the whole sequence, since the rule under test is about what carries over
  // from frame to frame.
  EngineRig rig;
  rig.load("plain", kPlain);
  const auto& steps = GetParam().steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    for (const PointerEvent& e : s.events) rig.engine().pointer(e);
    // The input is read after the frame has run, when the events passed in above have been taken
    // up.
    rig.frames();
    const InputState& in = rig.engine().input();
    // Counted from 1, so "step 1" is the first row of the sequence.
    const std::string at = "step " + std::to_string(i + 1);
    EXPECT_EQ(in.primary, s.primary) << at;
    // The held flag is checked against the same expectation as the id: it must be true exactly
    // when there is a primary.
    EXPECT_EQ(in.primary_held, s.primary.has_value()) << at;
    EXPECT_EQ(in.primary_pos.x, s.pos.x) << at;
    EXPECT_EQ(in.primary_pos.y, s.pos.y) << at;
    EXPECT_EQ(in.primary_down, s.went_down) << at;
    EXPECT_EQ(in.primary_up, s.went_up) << at;
  }
}

// Positions are screen pixels away from the button in the middle (800, 540).
INSTANTIATE_TEST_SUITE_P(Rows, PrimaryPointer,
                         ::testing::Values(Sequence{"another_finger_never_takes_over",
                                                    {{{down(1, 10, 10)}, 1, {10, 10}, true},
                                                     {{down(2, 20, 20)}, 1, {10, 10}},
                                                     {{move(2, 25, 25)}, 1, {10, 10}},
                                                     {{move(1, 12, 12)}, 1, {12, 12}},
                                                     {{up(1, 13, 13)}, kNone, {13, 13}, false, true},
                                                     {{move(2, 30, 30)}, kNone, {13, 13}},
                                                     // A new finger given the lifted one's id while 2 is still down.
                                                     {{down(1, 40, 40)}, kNone, {13, 13}},
                                                     {{move(1, 42, 42)}, kNone, {13, 13}},
                                                     {{up(1, 41, 41)}, kNone, {13, 13}},
                                                     {{up(2, 31, 31)}, kNone, {13, 13}},
                                                     {{down(3, 50, 50)}, 3, {50, 50}, true}}},
                                           Sequence{"the_lowest_id_does_not_win",
                                                    {{{down(3, 100, 100)}, 3, {100, 100}, true},
                                                     {{down(1, 5, 5)}, 3, {100, 100}},
                                                     {{move(1, 6, 6), move(3, 110, 110)}, 3, {110, 110}},
                                                     {{}, 3, {110, 110}},
                                                     {{up(3, 120, 120)}, kNone, {120, 120}, false, true},
                                                     {{down(2, 7, 7)}, kNone, {120, 120}},
                                                     {{up(1, 6, 6), up(2, 7, 7)}, kNone, {120, 120}},
                                                     {{down(2, 8, 8)}, 2, {8, 8}, true}}},
                                           Sequence{"the_lifted_primary_coming_back_is_not_primary",
                                                    {{{down(1, 10, 10)}, 1, {10, 10}, true},
                                                     {{down(2, 20, 20)}, 1, {10, 10}},
                                                     {{up(1, 11, 11)}, kNone, {11, 11}, false, true},
                                                     {{down(1, 12, 12)}, kNone, {11, 11}},
                                                     {{up(2, 21, 21)}, kNone, {11, 11}},
                                                     {{up(1, 13, 13)}, kNone, {11, 11}},
                                                     {{down(1, 14, 14)}, 1, {14, 14}, true}}},
                                           Sequence{"two_fingers_in_one_frame_the_first_event_is_primary",
                                                    {{{down(2, 30, 30), down(1, 10, 10)}, 2, {30, 30}, true},
                                                     {{up(1, 10, 10)}, 2, {30, 30}},
                                                     {{down(3, 60, 60), move(2, 31, 31)}, 2, {31, 31}},
                                                     {{up(2, 32, 32), up(3, 60, 60)}, kNone, {32, 32}, false, true},
                                                     {{down(3, 61, 61)}, 3, {61, 61}, true}}},
                                           Sequence{"a_tap_inside_one_frame_goes_down_and_up",
                                                    {{{down(1, 5, 5), up(1, 6, 6)}, kNone, {6, 6}, true, true},
                                                     {{}, kNone, {6, 6}},
                                                     {{down(2, 7, 7)}, 2, {7, 7}, true}}},
                                           Sequence{"moves_and_lifts_of_fingers_never_down_change_nothing",
                                                    {{{move(2, 9, 9)}, kNone, {0, 0}},
                                                     {{up(3, 9, 9)}, kNone, {0, 0}},
                                                     {{down(1, 4, 4)}, 1, {4, 4}, true},
                                                     {{up(3, 9, 9), move(2, 9, 9)}, 1, {4, 4}},
                                                     {{up(1, 5, 5)}, kNone, {5, 5}, false, true}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every finger held is a touch in every frame: moved, stationary or ended.
TEST(PointerInput, EveryHeldFingerIsATouchOfTheFrame) {
  EngineRig rig;
  rig.load("plain", kPlain);
  // Lists the touches in the order the input holds them, so the comparisons below check the order
  // as well as the phases.
  auto touches = [&] {
    std::vector<std::pair<int, TouchPhase>> out;
    for (const Touch& t : rig.engine().input().touches) out.emplace_back(t.id, t.phase);
    return out;
  };
  using P = TouchPhase;
  using List = std::vector<std::pair<int, TouchPhase>>;
  rig.engine().pointer(down(1, 10, 10));
  rig.engine().pointer(down(2, 20, 20));
  rig.frames();
  EXPECT_EQ(touches(), (List{{1, P::Began}, {2, P::Began}}));
  rig.engine().pointer(move(2, 25, 25));
  rig.frames();
  // Finger 2 comes first because it had an event in this frame; finger 1 had none and follows as
  // stationary.
  EXPECT_EQ(touches(), (List{{2, P::Moved}, {1, P::Stationary}}));
  rig.engine().pointer(up(1, 11, 11));
  rig.frames();
  // A lifted finger is still listed in the frame of its lift, as ended, and is gone from the next
  // one.
  EXPECT_EQ(touches(), (List{{1, P::Ended}, {2, P::Stationary}}));
  rig.frames();
  // An assertion that stops the test here, because the next line reads the first touch and needs
  // one to exist.
  ASSERT_EQ(touches(), (List{{2, P::Stationary}}));
  // A stationary touch keeps its last position, here from the move two frames earlier.
  EXPECT_EQ(rig.engine().input().touches[0].screen, (Vec2{25, 25}));
}

// A press that changes the scene: the rest of the frame's taps reach no
// control, but the lift still ends the primary, so the next finger is primary.
TEST(PointerInput, ALiftInTheFrameOfASceneChangeStillEndsThePrimary) {
  EngineRig rig;
  rig.load("plain", kPlain);
  rig.engine().pointer(down(1, 800, 540));  // on Go: its press asks for a new scene
  // Both events are passed in before the frame runs, so the lift comes after a press that has
  // already asked for the scene change.
  rig.engine().pointer(up(1, 800, 540));
  rig.frames();
  // Shows that the press did reach the button; without it the checks below would pass with no
  // scene change at all.
  ASSERT_EQ(calls_of("go").size(), 1u);
  // If the lift were dropped along with the rest of the frame's taps, finger 1 would count as held
  // for good, and finger 2 below could not become primary.
  EXPECT_EQ(rig.engine().input().primary, kNone);
  // Well away from Go, so this press does not ask for another scene.
  rig.engine().pointer(down(2, 10, 10));
  rig.frames();
  EXPECT_EQ(rig.engine().input().primary, 2);
  EXPECT_TRUE(rig.engine().input().primary_down);
}

}  // namespace
}  // namespace eng::test

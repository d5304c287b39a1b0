// Animation controllers: state choice, settling, clip events, looping.
#include "engine/animator.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "engine/scene_loader.h"
#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

// A panel that slides in (x 0 -> 100) while "open" and out otherwise, with
// events at the ends; a looping blinker with events at 0, 0.25 and 1.
const char* const kScene = R"({"format": 1, "scene": "anim", "objects": [
  {"name": "Ctl", "controllers": [{"kind": "spy", "fields": {"label": "c"}}]},
  {"name": "Panel", "pos": [40, 0], "animator": {"params": {"open": false},
   "clips": {
     "in": {"duration": 1, "tracks": [{"prop": "x", "keys": [[0, 0], [1, 100]], "ease": false}],
            "events": [{"t": 0, "call": "spy.down"}, {"t": 0.5, "call": "spy.ping"}, {"t": 1, "call": "spy.up"}]},
     "out": {"duration": 0.5, "tracks": [{"prop": "x", "keys": [[0, 0], [0.5, -50]], "from_current": true, "ease": false}]}},
   "states": [{"name": "shown", "when": {"open": true}, "clip": "in"}, {"name": "hidden", "clip": "out"}]}},
  {"name": "Blink", "animator": {
   "clips": {"loop": {"duration": 1, "loop": true, "tracks": [{"prop": "alpha", "keys": [[0, 1], [0.5, 0], [1, 1]]}],
             "events": [{"t": 0, "call": "spy.down"}, {"t": 0.25, "call": "spy.ping"}, {"t": 1, "call": "spy.up"}]}},
   "states": [{"name": "on", "clip": "loop"}]}}]})";

// Each test parses kScene afresh and drives the animators directly with settle() and advance(),
// with no engine or frame loop between. What an animator does shows in two places: the position of
// Panel, and the log in spy_calls(), where the scene's spy controller notes each clip event. The
// parameterised suites below reuse this fixture and differ only in the step length and the number
// of steps.
class Animators : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log lives outside the fixture, so calls left by an earlier test would be counted in this
    // one.
    spy_calls().clear();
    r = parse_scene(kScene, "anim.json", test_registry(), nullptr);
    // The message is built only when the assertion fails, which is when errors[0] exists.
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
  }
  Animator& panel() { return *r.scene->find("Panel")->get<Animator>(); }
  Animator& blink() { return *r.scene->find("Blink")->get<Animator>(); }
  float x() { return r.scene->find("Panel")->local_position().x; }
  // Counts the log by entry, such as "c.ping". Callers look names up with [], so an event that
  // never fired reads as 0.
  std::map<std::string, int> counts() {
    std::map<std::string, int> n;
    for (const auto& c : spy_calls()) ++n[c];
    return n;
  }
  SceneLoadResult r;
};

TEST_F(Animators, ParamsChooseTheState) {
  Animator& a = panel();
  // With open false the condition of "shown" fails, which leaves "hidden", the state without a
  // condition. With open true both would qualify, and the one listed first is expected to win.
  a.settle();
  EXPECT_EQ(a.state(), "hidden");
  a.set_bool("open", true);
  a.advance(0.1f);
  EXPECT_EQ(a.state(), "shown");
  a.set_bool("open", false);
  a.advance(0.1f);
  EXPECT_EQ(a.state(), "hidden");
  // A parameter the scene does not declare reads as false.
  EXPECT_FALSE(a.get_bool("never declared"));
}

TEST_F(Animators, SettleStartsAtTheEndOfTheClipWithoutEvents) {
  Animator& a = panel();
  a.set_bool("open", true);
  a.settle();
  EXPECT_EQ(a.state(), "shown");
  // 1.0 is the duration of "in", so the state is entered with its clip already finished and x at
  // the last key.
  EXPECT_FLOAT_EQ(a.state_time(), 1.0f);
  EXPECT_FLOAT_EQ(x(), 100);
  // The clip does not loop: more time holds x at 100, and the event at t 1 must not fire late.
  a.advance(0.5f);
  EXPECT_FLOAT_EQ(x(), 100);
  EXPECT_TRUE(spy_calls().empty());
}

TEST_F(Animators, FromCurrentStartsTheFirstKeyAtTheValueFoundOnEntry) {
  Animator& a = panel();
  a.set_bool("open", true);
  a.settle();  // x = 100
  a.set_bool("open", false);
  // The advance that enters a state leaves the clip at time 0, so x has not moved yet although 0.1
  // s was passed in.
  a.advance(0.1f);  // enters "out" from x = 100
  EXPECT_FLOAT_EQ(x(), 100);
  a.advance(0.25f);
  // The first key's own value, 0, is replaced by the 100 found on entry: 100 + 0.5 * (-50 - 100) =
  // 25. Without from_current it would be -25.
  EXPECT_FLOAT_EQ(x(), 25);  // halfway from 100 to -50
  // A step far beyond the 0.5 s clip stops at the last key and does not extrapolate.
  a.advance(1.0f);
  EXPECT_FLOAT_EQ(x(), -50);
}

struct StepCase {
  float dt;
  // Advances made after the one that enters the state, so 0 tests the entry alone.
  int steps;
  int down, ping, up;  // how often the events at 0, mid-clip and the end fired
  // GoogleTest finds this by its name and uses it to print the row when a case fails.
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.steps << " x " << c.dt << " s"; }
};

class AnimatorEvents : public Animators, public ::testing::WithParamInterface<StepCase> {};

TEST_P(AnimatorEvents, FireOnceWhenTheClipTimeCrossesThem) {
  const StepCase& c = GetParam();
  Animator& a = panel();
  // Settling in "hidden" first makes the next advance a real change of state, and settling logs no
  // events.
  a.settle();
  a.set_bool("open", true);
  a.advance(c.dt);  // enters the state: the event at 0 fires
  // The entering advance adds no clip time, so the clip stands at steps * dt: 3 steps of 0.125
  // reach 0.375 and miss the event at 0.5, the fourth lands on it.
  for (int i = 0; i < c.steps; ++i) a.advance(c.dt);
  auto n = counts();
  EXPECT_EQ(n["c.down"], c.down);
  EXPECT_EQ(n["c.ping"], c.ping);
  EXPECT_EQ(n["c.up"], c.up);
  // Past the end x stays at 100: 30 steps of 0.1 s make 3 s, capped to the clip's 1 s.
  EXPECT_FLOAT_EQ(x(), std::min(1.0f, c.dt * static_cast<float>(c.steps)) * 100);
}

// Steps of 0.125 are exact in binary, so those rows land precisely on the event times. The last
// row crosses the middle and the end in one 3 s step and must still fire each event once.
INSTANTIATE_TEST_SUITE_P(Rows, AnimatorEvents,
                         ::testing::Values(StepCase{0.1f, 0, 1, 0, 0}, StepCase{0.125f, 3, 1, 0, 0},
                                           StepCase{0.125f, 4, 1, 1, 0}, StepCase{0.125f, 8, 1, 1, 1},
                                           StepCase{0.1f, 30, 1, 1, 1}, StepCase{1.0f / 60, 120, 1, 1, 1},
                                           StepCase{0.5f, 2, 1, 1, 1}, StepCase{3.0f, 1, 1, 1, 1}));

class LoopEvents : public Animators, public ::testing::WithParamInterface<StepCase> {};

TEST_P(LoopEvents, FireInEveryCycle) {
  const StepCase& c = GetParam();
  // Blink has a single state without a condition, so the first advance enters it with nothing to
  // set or settle.
  Animator& a = blink();
  a.advance(c.dt);  // enters the state: the event at 0 fires
  // At 26 steps of 0.125 the clip time is 3.25: cycles began at 0, 1, 2 and 3 (4 downs), the
  // quarter was passed four times (4 pings), and three cycles ended (3 ups).
  for (int i = 0; i < c.steps; ++i) a.advance(c.dt);
  auto n = counts();
  EXPECT_EQ(n["c.down"], c.down);
  EXPECT_EQ(n["c.ping"], c.ping);
  EXPECT_EQ(n["c.up"], c.up);
  EXPECT_GE(a.state_time(), 0.0f);
  // Exactly 1.0 is allowed, because a clip standing on its end wraps only when more time comes.
  EXPECT_LE(a.state_time(), 1.0f);
}

// Clip time after the steps is steps * dt; a cycle starts at 0, 1, 2, ...
INSTANTIATE_TEST_SUITE_P(Rows, LoopEvents,
                         ::testing::Values(StepCase{0.125f, 1, 1, 0, 0},   // 0.125
                                           StepCase{0.125f, 8, 1, 1, 1},   // 1.0: the end, not yet a new cycle
                                           StepCase{0.125f, 9, 2, 1, 1},   // 1.125
                                           StepCase{0.125f, 24, 3, 3, 3},  // 3.0
                                           StepCase{0.125f, 26, 4, 4, 3},  // 3.25
                                           StepCase{1.0f, 3, 3, 3, 3},     // 3.0
                                           StepCase{2.0f, 2, 4, 4, 4},     // 4.0 in two long frames
                                           StepCase{0.1f, 35, 4, 4, 3}));  // 3.5

}  // namespace
}  // namespace eng::test

// Timed routines on a virtual 60 fps clock: when they run, stopping them, and
// what happens to their frames.
#include "engine/routine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

/// Frame-stepped clock around a scheduler; frame 0 is time 0.
struct Clock {
  // The scheduler does not own what the routines refer to, so the logs and vectors they write to
  // must be declared before the Clock and outlive it.
  Scheduler s;
  int frame = 0;
  // Moves in step with frame, by kFrame each time, so a test can state an expected wake time as a
  // frame number.
  Ticks now = 0;
  /// Starts the next frame (moves the clock) without ticking.
  void begin_frame() {
    // The scheduler gets the new time before any tick, so a routine started between the two counts
    // its wait from this frame and not from the previous one.
    ++frame;
    now += kFrame;
    s.set_now(now);
  }
  void tick() { s.tick(now); }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      begin_frame();
      tick();
    }
  }
};

/// Logs its destruction, to see whether a routine's frame was destroyed.
struct Witness {
  // Must outlive the routine, since the destructor writes through it.
  std::vector<std::string>* log;
  ~Witness() { log->push_back("destroyed"); }
};

// The list is taken by value so that the coroutine frame keeps its own copy across suspensions,
// while c and ran are references the caller must keep alive. N waits leave N + 1 entries: the
// frame of the start, then the frame of each wake.
Routine waits(const Clock& c, std::vector<int>& ran, std::vector<double> waits) {
  ran.push_back(c.frame);
  for (double w : waits) {
    co_await wait_seconds(w);
    ran.push_back(c.frame);
  }
}

Routine forever(std::vector<std::string>& log, std::string tag) {
  // Lives in the coroutine frame, so it is destroyed even when the endless loop is cut off while
  // suspended at next_frame.
  Witness w{&log};
  for (;;) {
    log.push_back(tag);
    co_await next_frame();
  }
}

// Owners are told apart by address, not by value: both ints are 0, yet A and B are different
// owners.
const int kOwnerA = 0, kOwnerB = 0;
const void* const A = &kOwnerA;
const void* const B = &kOwnerB;

TEST(Routines, RunAtOnceUpToTheirFirstWait) {
  Clock c;
  std::vector<int> ran;
  c.s.start(A, "r", waits(c, ran, {1.0}));
  EXPECT_EQ(ran, (std::vector<int>{0}));
  EXPECT_TRUE(c.s.running(A, "r"));
}

struct WakeCase {
  double wait;
  bool started_mid_frame;  // started after the frame moved the clock, before its tick
  int wakes_in;            // frame number
  // Found by GoogleTest through argument-dependent lookup, so a failing row prints readably.
  friend void PrintTo(const WakeCase& w, std::ostream* os) {
    *os << "wait " << w.wait << (w.started_mid_frame ? " started mid-frame" : "") << " -> frame " << w.wakes_in;
  }
};

class RoutineWake : public ::testing::TestWithParam<WakeCase> {};

TEST_P(RoutineWake, ResumesInTheFirstLaterTickWhoseTimeReachedTheWait) {
  const WakeCase w = GetParam();
  Clock c;
  std::vector<int> ran;
  if (w.started_mid_frame) c.begin_frame();
  const int started = c.frame;
  c.s.start(A, "r", waits(c, ran, {w.wait}));
  // This tick carries the same time the routine started at, so even a zero wait must not end in
  // it. Started in frame 1, such a routine wakes in frame 2.
  if (w.started_mid_frame) c.tick();
  while (c.frame < w.wakes_in + 2) c.step();
  // The loop runs two frames past the expected wake, so a second resumption would show up here as
  // an extra entry.
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[0], started);
  EXPECT_EQ(ran[1], w.wakes_in);
}

INSTANTIATE_TEST_SUITE_P(Rows, RoutineWake,
                         ::testing::Values(WakeCase{0, false, 1}, WakeCase{0, true, 2},         //
                                           WakeCase{1.0 / 60, false, 1},                        // 16667 us
                                           WakeCase{0.017, false, 2},                           // just over a frame
                                           WakeCase{0.5, false, 30}, WakeCase{1.0, false, 60},  //
                                           WakeCase{1.0, true, 61}, WakeCase{-3, false, 1}));

TEST(Routines, AFrameThatMovedTheClockWithoutATickHoldsNothingBack) {
  Clock c;
  std::vector<int> ran;
  c.begin_frame();  // as a frame without a scene: the clock moves, no tick
  c.begin_frame();
  c.s.start(A, "r", waits(c, ran, {0}));
  c.step();
  EXPECT_EQ(ran, (std::vector<int>{2, 3}));
}

TEST(Routines, ZeroWaitsRunOncePerTick) {
  Clock c;
  std::vector<int> ran;
  c.s.start(A, "r", waits(c, ran, {0, 0, 0}));
  // Three zero waits use up ticks 1, 2 and 3; the routine has then ended, and the last two ticks
  // add nothing.
  c.step(5);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

TEST(Routines, StopByNameStopsOnlyThatOwnersRoutinesOfThatName) {
  std::vector<std::string> log;
  Clock c;  // after the logs: routines still alive at the end write to them
  c.s.start(A, "x", forever(log, "Ax1"));
  c.s.start(A, "x", forever(log, "Ax2"));
  c.s.start(A, "y", forever(log, "Ay"));
  c.s.start(B, "x", forever(log, "Bx"));
  // Each start already logged its tag by running up to the first wait; dropping those leaves just
  // what stop causes.
  log.clear();
  c.s.stop(A, "x");
  EXPECT_EQ(log, (std::vector<std::string>{"destroyed", "destroyed"}));
  EXPECT_FALSE(c.s.running(A, "x"));
  EXPECT_TRUE(c.s.running(A, "y"));
  EXPECT_TRUE(c.s.running(B, "x"));
  EXPECT_EQ(c.s.count(), 2u);
  log.clear();
  c.step();
  EXPECT_EQ(log, (std::vector<std::string>{"Ay", "Bx"}));
}

TEST(Routines, StopAllStopsEveryRoutineOfOneOwner) {
  std::vector<std::string> log;
  Clock c;
  c.s.start(A, "x", forever(log, "Ax"));
  c.s.start(A, "y", forever(log, "Ay"));
  c.s.start(B, "x", forever(log, "Bx"));
  c.s.stop_all(A);
  EXPECT_EQ(c.s.count(A), 0u);
  EXPECT_EQ(c.s.count(B), 1u);
  log.clear();
  c.step();
  EXPECT_EQ(log, (std::vector<std::string>{"Bx"}));
}

// A routine cannot have its frame destroyed while it is executing, so stop takes effect on it at
// the next co_await. That is why "stopping" is logged before "destroyed" and the last line is not
// reached.
Routine stops_itself(Scheduler& s, std::vector<std::string>& log) {
  Witness w{&log};
  log.push_back("step");
  co_await next_frame();
  log.push_back("stopping");
  s.stop(A, "self");
  co_await next_frame();
  log.push_back("ran after stop");
}

TEST(Routines, ARoutineThatStopsItselfEndsAtItsNextWaitAndIsDestroyed) {
  std::vector<std::string> log;
  Clock c;
  c.s.start(A, "self", stops_itself(c.s, log));
  c.step(4);
  EXPECT_EQ(log, (std::vector<std::string>{"step", "stopping", "destroyed"}));
  EXPECT_EQ(c.s.count(), 0u);
}

struct Step {
  int shown;
  int frame;
  bool operator==(const Step&) const = default;
};

// Shows a number, waits a second, starts the next one under the same name and ends.
Routine countdown(Clock& c, int n, std::vector<Step>& shown) {
  shown.push_back({n, c.frame});
  co_await wait_seconds(1);
  // The successor runs inside start up to its own wait, so it shows n - 1 in this same frame, and
  // then this routine ends. Both exist for a moment under one name, so start must not replace or
  // refuse a routine of the same name.
  c.s.start(A, "countdown", countdown(c, n - 1, shown));
}

Routine hold(Clock& c, bool stop_countdown, int& done_frame) {
  co_await wait_seconds(3);
  done_frame = c.frame;
  if (stop_countdown) c.s.stop(A, "countdown");
}

TEST(Routines, CountdownRestartsItselfOncePerSecond) {
  Clock c;
  std::vector<Step> shown;
  c.s.start(A, "countdown", countdown(c, 5, shown));
  c.step(130);
  EXPECT_EQ(shown, (std::vector<Step>{{5, 0}, {4, 60}, {3, 120}}));
  // Each finished step has been removed; what remains is the one started in frame 120.
  EXPECT_EQ(c.s.count(A), 1u);
}

TEST(Routines, HoldOfThreeSecondsEndsInTheTickOfTheFourthCountdownStep) {
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "the hold stops the countdown" : "the countdown runs on");
    Clock c;
    std::vector<Step> shown;
    int done = -1;
    // The order of the starts matters: both fall due in frame 180, and the hold resumes first, so
    // its stop reaches the countdown before 0 is shown.
    c.s.start(A, "hold", hold(c, stop, done));
    c.s.start(A, "countdown", countdown(c, 3, shown));
    c.step(200);
    EXPECT_EQ(done, 180);
    std::vector<Step> want{{3, 0}, {2, 60}, {1, 120}};
    if (!stop) want.push_back({0, 180});  // falls due in the tick the hold completes in
    EXPECT_EQ(shown, want);
    EXPECT_EQ(c.s.running(A, "countdown"), !stop);
  }
}

Routine throws(std::vector<std::string>& log, bool at_once) {
  Witness w{&log};
  // With at_once the exception is thrown while start is still running the routine, otherwise from
  // within a tick; neither call may let it escape.
  if (!at_once) co_await next_frame();
  throw std::runtime_error("boom");
}

TEST(Routines, AnExceptionIsLoggedAndEndsTheRoutine) {
  for (bool at_once : {true, false}) {
    SCOPED_TRACE(at_once ? "before the first wait" : "after a wait");
    platform::log_set_quiet(true);
    // Emptied on each pass, so the message from the first pass cannot satisfy the check in the
    // second.
    platform::log_clear();
    std::vector<std::string> log, other;
    Clock c;
    c.s.start(A, "bad", throws(log, at_once));
    c.s.start(A, "good", forever(other, "good"));
    c.step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"destroyed"}));
    EXPECT_FALSE(c.s.running(A, "bad"));
    EXPECT_TRUE(c.s.running(A, "good"));
    EXPECT_TRUE(log_has("routine bad failed: boom"));
  }
}

TEST(Routines, StoppingDestroysTheFramesOfTheRoutines) {
  struct Way {
    const char* name;
    void (*stop)(Scheduler&);
  };
  const Way ways[] = {
      {"stop by name", [](Scheduler& s) { s.stop(A, "r"); }},
      {"stop_all", [](Scheduler& s) { s.stop_all(A); }},
      {"clear", [](Scheduler& s) { s.clear(); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    std::vector<std::string> log;
    Clock c;
    c.s.start(A, "r", forever(log, "r"));
    c.step();
    log.clear();
    w.stop(c.s);
    EXPECT_EQ(log, (std::vector<std::string>{"destroyed"}));
    // A further tick must neither resume the routine nor destroy its frame a second time.
    c.step();
    EXPECT_EQ(log.size(), 1u);
  }
  std::vector<std::string> log;
  {
    // The inner scope ends the scheduler with the routine still suspended, so its destructor has
    // to destroy the frame; the log outside survives to record it.
    Scheduler s;
    s.start(A, "r", forever(log, "r"));
  }
  EXPECT_EQ(log.back(), "destroyed");
}

Routine stops_other(Scheduler& s, std::vector<std::string>& log) {
  co_await next_frame();
  s.stop(A, "victim");
  log.push_back("stopped victim");
}

TEST(Routines, ARoutineCanStopAnotherThatWouldRunLaterInTheSameTick) {
  std::vector<std::string> log;
  Clock c;
  c.s.start(A, "killer", stops_other(c.s, log));
  c.s.start(A, "victim", forever(log, "victim"));
  log.clear();
  c.step(3);
  // The killer was started first and so resumes first. The victim is suspended, so its frame is
  // destroyed inside the stop call, before the killer logs its own line, and it gets no turn later
  // in that tick.
  EXPECT_EQ(log, (std::vector<std::string>{"destroyed", "stopped victim"}));
}

}  // namespace
}  // namespace eng::test

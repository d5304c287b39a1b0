// Scripts driving the real start screen in-process: drags onto a point or onto
// another object (followed while the ring turns it), and the errors that stop a run.
#include "app/script_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

// Plays script text against a loaded scene: run parses it and hands the commands to run_script,
// which works through Host. Each Host step advances the fixture by one frame and records the
// touches of that frame in screen coordinates. The tests then compare the first and last records
// with what centre gives for the objects. Host keeps only a reference to the AppRun, which must
// outlive it.
struct Touched {
  eng::TouchPhase phase;
  eng::Vec2 at;
};

// Steps the fixture's engine and keeps every touch that began, moved or ended.
class Host : public ScriptHost {
 public:
  explicit Host(AppRun& run) : m_run(run) {}
  eng::Engine& engine() override { return m_run.engine(); }
  void step() override {
    m_run.frames(1);
    // Stationary touches are left out, so what lies between the first and last record is the moves
    // alone and can be counted.
    for (const eng::Touch& t : engine().input().touches)
      if (t.phase != eng::TouchPhase::Stationary) touches.push_back({t.phase, t.screen});
  }
  bool quitting() const override { return m_quit; }
  void quit() override { m_quit = true; }
  // Screenshots and dumps report success without writing anything.
  bool screenshot(const std::filesystem::path&) override { return true; }
  bool dump(const std::filesystem::path&) override { return true; }

  // Grows over the whole life of the host, so each case makes its own host to have its own first
  // touch at the front.
  std::vector<Touched> touches;

 private:
  AppRun& m_run;
  bool m_quit = false;
};

// Returns -1 for text that does not parse, apart from the 0 and 2 expected of run_script here.
// EXPECT_TRUE does not leave the function, so the explicit return keeps std::get from throwing.
int run(Host& host, const std::string& text) {
  auto parsed = parse_script(text);
  EXPECT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed)) << text;
  if (!std::holds_alternative<std::vector<ScriptCommand>>(parsed)) return -1;
  return run_script(host, std::get<std::vector<ScriptCommand>>(parsed));
}

// Adds the drawn offset to the world position, so the point is where the object appears. It holds
// for the current frame only; an object on the ring has to be asked again after each step.
eng::Vec2 centre(AppRun& app, const std::string& name) {
  const eng::Object& o = app.obj(name);
  const eng::Vec3 w = o.world_position();
  const eng::Vec2 off = o.drawn_offset();
  return app.engine().world_to_screen({w.x + off.x, w.y + off.y});
}

float distance(eng::Vec2 a, eng::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(ScriptDrag, StartsOnTheObjectAndEndsOnThePointOrTheTarget) {
  const struct {
    const char* line;
    const char* from;
    const char* target;  // object the drag ends on, or nullptr for the point (300, 200)
    // Half a second makes 30 moves, at 60 frames a second; a drag of zero seconds still makes one.
    long moves;
  } rows[] = {
      {"drag Title 300 200 0.5", "Title", nullptr, 30},
      {"drag Title go4 0.5", "Title", "go4", 30},
      {"drag Canvas/Ring/go1 Canvas/Ring/go4 0", "Canvas/Ring/go1", "Canvas/Ring/go4", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    AppRun app;
    app.load("zastavka");
    app.frames(2);
    Host host(app);
    // Read before the run, because an object on the ring has left this place by the time the
    // script ends.
    const eng::Vec2 from = centre(app, row.from);
    ASSERT_EQ(run(host, std::string(row.line) + "\n"), 0);
    ASSERT_GE(host.touches.size(), 2u);
    EXPECT_EQ(host.touches.front().phase, eng::TouchPhase::Began);
    EXPECT_LT(distance(host.touches.front().at, from), 0.5f);
    EXPECT_EQ(host.touches.back().phase, eng::TouchPhase::Ended);
    const eng::Vec2 end = row.target ? centre(app, row.target) : eng::Vec2{300, 200};
    // The ring moves the target by a few pixels in the frame after the last move.
    EXPECT_LT(distance(host.touches.back().at, end), row.target ? 6.0f : 0.01f);
    // The two taken off are the touches that began and ended.
    EXPECT_EQ(static_cast<long>(host.touches.size()) - 2, row.moves);
  }
}

TEST(ScriptDrag, FollowsATargetThatMoves) {
  AppRun app;
  app.load("zastavka");
  app.frames(2);
  Host host(app);
  const eng::Vec2 target_before = centre(app, "go2");
  ASSERT_EQ(run(host, "drag Title go2 1\n"), 0);
  const eng::Vec2 target_after = centre(app, "go2");
  // A drag aimed once at the start would end near target_before. With the target more than 20
  // pixels away from there, such a drag fails both checks below.
  ASSERT_GT(distance(target_before, target_after), 20.0f) << "the ring should have turned";
  const eng::Vec2 end = host.touches.back().at;
  EXPECT_LT(distance(end, target_after), 6.0f);
  EXPECT_GT(distance(end, target_before), 15.0f);
}

TEST(ScriptDrag, AMissingObjectOrTargetStopsTheRunOnItsLine) {
  for (const char* script : {"wait 0.1\ndrag Nobody go2 1\n", "wait 0.1\ndrag go1 Nowhere 1\n"}) {
    SCOPED_TRACE(script);
    AppRun app;
    app.load("zastavka");
    Host host(app);
    testing::internal::CaptureStderr();
    const int code = run(host, script);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("script:2: no active object"), std::string::npos) << err;
    EXPECT_TRUE(host.touches.empty()) << "no touch begins before both ends are known";
  }
}

}  // namespace
}  // namespace talvesh::test

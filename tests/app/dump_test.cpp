// The dump's screen rectangles: where each shown object is drawn, in window
// pixels, so a script or test can touch it where it is.
#include "app/dump.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/zhurnal.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

const nlohmann::json* object(const nlohmann::json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

class DumpScreen : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(DumpScreen, RingButtonsAreHitAtTheCentreOfTheirRectangle) {
  AppRun app;
  app.engine().set_screen_size(GetParam().first, GetParam().second);
  app.load("zastavka");
  app.seconds(0.6);
  app.tap("Canvas/Panel_spravki/OK");  // the help panel covers the ring
  app.seconds(1.3);                    // the ring has turned on by then
  const nlohmann::json d = make_dump(app.engine());
  for (int k = 1; k <= 6; ++k) {
    const std::string path = "Canvas/Ring/go" + std::to_string(k);
    SCOPED_TRACE(path);
    const nlohmann::json* o = object(d, path);
    ASSERT_NE(o, nullptr);
    const auto& r = (*o)["screen"];
    ASSERT_TRUE(r.is_array() && r.size() == 4);
    const float w = r[2].get<float>(), h = r[3].get<float>();
    EXPECT_GT(w, 20.0f);
    EXPECT_GT(h, 20.0f);
    const eng::Vec2 mid{r[0].get<float>() + w / 2, r[1].get<float>() + h / 2};
    const eng::Object* hit = app.engine().object_at(mid);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->path(), path);
    // Just outside the rectangle is someone else's.
    EXPECT_NE(app.engine().object_at({r[0].get<float>() + w + 2, mid.y}), hit);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, DumpScreen,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{1280, 720}, std::pair{1024, 768}));

TEST(DumpScreenOffsets, AParentsAnimationOffsetMovesItsChildren) {
  AppRun app;
  app.engine().set_screen_size(1280, 720);
  app.load("zastavka");
  const nlohmann::json before = make_dump(app.engine());
  app.obj("Canvas/Ring").anim_offset = {150, -60};
  const nlohmann::json after = make_dump(app.engine());
  const float ppu = app.engine().pixels_per_unit();
  for (const char* path : {"Canvas/Ring/go1", "Canvas/Ring/go5"}) {
    SCOPED_TRACE(path);
    const auto& a = (*object(before, path))["screen"];
    const auto& b = (*object(after, path))["screen"];
    EXPECT_NEAR(b[0].get<float>() - a[0].get<float>(), 150 * ppu, 1.0f);
    EXPECT_NEAR(b[1].get<float>() - a[1].get<float>(), 60 * ppu, 1.0f);  // y grows downwards on the screen
    EXPECT_EQ(b[2], a[2]);
    EXPECT_EQ(b[3], a[3]);
  }
}

// The record of play as scripted checks read it: every letter with its state
// and counts per game, and the minutes played on each day of the record.
TEST(DumpProgress, EachLetterWithItsStateAndCountsAndTheMinutesOfEachDay) {
  AppRun app;
  using platform::Tally;
  platform::RecordStore& r = zhurnal::zapis();
  for (Tally t :
       {Tally::guess_right, Tally::guess_right, Tally::guess_wrong, Tally::balloons_right, Tally::flight_wrong,
        Tally::memory_filled, Tally::tracing_finished, Tally::tracing_given_up, Tally::cards_shown})
    r.count(5, t);
  r.count(6, Tally::cards_shown);
  r.play(150);
  const nlohmann::json p = make_dump(app.engine())["progress"];
  ASSERT_EQ(p["letters"].size(), 28u);
  EXPECT_EQ(p["letters"]["5"], nlohmann::json::parse(R"({"state": "practising", "guess": [2, 1], "balloons": [1, 0],
      "flight": [0, 1], "memory": 1, "tracing": 1, "cards": 1})"));
  EXPECT_EQ(p["letters"]["6"]["state"], "not met") << "a card asks nothing";
  EXPECT_EQ(p["letters"]["28"], nlohmann::json::parse(R"({"state": "not met", "guess": [0, 0], "balloons": [0, 0],
      "flight": [0, 0], "memory": 0, "tracing": 0, "cards": 0})"));
  EXPECT_EQ(p["minutes"], nlohmann::json::parse(R"({"2025-03-03": 3})"));
}

}  // namespace
}  // namespace talvesh::test

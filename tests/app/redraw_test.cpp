// What lets the interactive loop skip frames and sleep: the picture counts as
// changed since the last presented frame with everything drawn and only then,
// and the scene's activity tells moving animations and the next due routine.
#include "app/redraw.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "engine/animator.h"
#include "engine/ui.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

// Runs real scenes through AppRun and asks whether the picture differs from the one last marked
// with mark_presented, and what activity reports about the scene. Every picture check keeps one
// order: picture_changed or build_draw_list first, then mark_presented, then a step or a change,
// then the question again. The last test leaves the picture aside and follows one panel's
// animation from rest through its slide to rest again.
TEST(Redraw, TheCardsAtRestKeepTheirPictureAndTheStartScreensRingChangesIt) {
  AppRun cards;
  cards.load("obuchalka");
  cards.seconds(6);  // the letter and the word have been spoken
  picture_changed(cards.engine());
  cards.engine().mark_presented();
  // Thirty frames rather than one, so that a change coming only every few frames is caught too.
  for (int i = 0; i < 30; ++i) {
    cards.frames(1);
    ASSERT_FALSE(picture_changed(cards.engine())) << "frame " << i;
    ASSERT_FALSE(activity(cards.engine()).moving) << "frame " << i;
  }

  AppRun start;
  start.load("zastavka");
  start.frames(2);
  picture_changed(start.engine());
  start.engine().mark_presented();
  start.frames(1);  // the ring steps every other frame, waiting 0.01 s in between
  // The bound lies a millisecond above the 0.01 s wait, so a due time rounded to ticks still
  // passes.
  EXPECT_LE(activity(start.engine()).next_due, start.engine().now() + eng::seconds_to_ticks(0.011));
  start.frames(1);
  EXPECT_TRUE(picture_changed(start.engine()));
}

TEST(Redraw, EveryVisibleChangeChangesThePictureAndHiddenOnesDoNot) {
  const struct {
    const char* what;
    std::function<void(AppRun&)> change;
    // Rows leave this out when the change must show; only the two hidden ones set it to false.
    bool shows = true;
  } rows[] = {
      {"text", [](AppRun& a) { a.get<eng::Text>("Title").text += "!"; }},
      {"text colour", [](AppRun& a) { a.get<eng::Text>("Title").color.r ^= 1; }},
      {"image colour", [](AppRun& a) { a.get<eng::Image>("go1").color.a ^= 1; }},
      {"image hidden", [](AppRun& a) { a.get<eng::Image>("go1").shown = false; }},
      {"object off", [](AppRun& a) { a.obj("go4").set_active(false); }},
      {"position",
       [](AppRun& a) {
         a.obj("Title").set_local_position({1, 2, 0});
       }},
      {"rotation", [](AppRun& a) { a.obj("go2").set_local_rotation(5); }},
      {"scale",
       [](AppRun& a) {
         a.obj("Ring").set_local_scale({0.5f, 0.5f});
       }},
      {"opacity", [](AppRun& a) { a.obj("Title").set_alpha(0.5f); }},
      {"animation offset", [](AppRun& a) { a.obj("Title").anim_offset.y += 3; }},
      {"screen size", [](AppRun& a) { a.engine().set_screen_size(1280, 720); }},
      {"shake", [](AppRun& a) { a.engine().device().vibrate(); }},
      {"panel waiting below the screen", [](AppRun& a) { a.obj("Canvas/Panel_spravki").anim_offset.y += 3; }, false},
      {"colour of a switched-off object",
       [](AppRun& a) {
         // Switching the object off is itself a visible change, so the picture is built and marked
         // again here. Without that the row would report the switch and not the colour.
         a.obj("go4").set_active(false);
         a.engine().build_draw_list();
         a.engine().mark_presented();
         a.get<eng::Image>("go4").color.g ^= 1;
       },
       false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh run for each row, so that no change is left over from the row before.
    AppRun app;
    app.load("zastavka");
    EXPECT_TRUE(picture_changed(app.engine())) << "nothing presented yet";
    app.engine().mark_presented();
    // Asked again before the change: if the picture counted as changed all the time, the rows
    // expecting true would prove nothing.
    EXPECT_FALSE(picture_changed(app.engine()));
    row.change(app);
    EXPECT_EQ(picture_changed(app.engine()), row.shows);
  }
}

TEST(Redraw, APanelsSlideIsMovingUntilItsClipEnds) {
  AppRun app;
  app.load("zastavka");
  app.seconds(0.6);
  auto& help = app.get<eng::Animator>("Panel_spravki");
  app.seconds(3);
  // The panel has to be at rest before the tap, or movement left from earlier would pass for the
  // slide away.
  ASSERT_FALSE(help.moving());
  app.tap("Canvas/Panel_spravki/OK");  // the panel slides away
  EXPECT_TRUE(activity(app.engine()).moving);
  app.seconds(3);
  EXPECT_FALSE(help.moving());
}

}  // namespace
}  // namespace talvesh::test

// The play time a game scene adds to the record: every frame while a child
// plays, nothing once a minute has passed without a touch, and the start
// screen counts nothing.
#include "shell/vremya_igri.h"

#include <gtest/gtest.h>

#include "shell/zhurnal.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

int seconds_today() {
  const auto& days = zhurnal::zapis().record().days;
  const auto it = days.find(zhurnal::kPervyiDen);
  return it == days.end() ? 0 : it->second.seconds;
}

TEST(VremyaIgri, CountsWhileAChildPlaysAndStopsAMinuteAfterTheLastTouch) {
  for (const char* scene : {"obuchalka", "ugadaika", "zapominalka", "shariki", "polet", "pishem"}) {
    SCOPED_TRACE(scene);
    AppRun app;
    dlya_save::Uroven_igri = 1;
    app.load(scene);
    app.seconds(30);
    EXPECT_NEAR(seconds_today(), 30, 1);
    app.seconds(120);  // left alone: the first minute counts
    EXPECT_NEAR(seconds_today(), 60, 1);
    app.press("Canvas");  // a touch anywhere
    app.release();
    app.seconds(10);
    EXPECT_NEAR(seconds_today(), 70, 1);
  }
}

TEST(VremyaIgri, TheStartScreenCountsNoPlayTime) {
  AppRun app;
  app.load("zastavka");
  app.seconds(20);
  EXPECT_EQ(seconds_today(), 0);
}

}  // namespace
}  // namespace talvesh::test

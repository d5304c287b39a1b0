// The level step with and without the cumulative option, and the option's
// 111/100 refresh.
#include "shell/level_step.h"

#include <gtest/gtest.h>

#include "shell/dlya_save.h"

namespace talvesh::test {
namespace {

using d = dlya_save;

// Input is level and cumulative; the rest is what must come out. level_after differs from level
// only where the step brings an out-of-range level back, as 9 to 7.
struct LevelCase {
  int level;
  bool cumulative;
  int first, last, card, level_after;
  const char* label;  // logical order
};

class LevelStep : public ::testing::TestWithParam<LevelCase> {
 protected:
  // The level, flag and card are statics that outlive a test, so the call runs on both sides of
  // each case to keep one row's values from reaching the next.
  void SetUp() override { d::nachalo_zapuska(); }
  void TearDown() override { d::nachalo_zapuska(); }
};

TEST_P(LevelStep, GivesRangeLabelAndFirstCard) {
  const LevelCase c = GetParam();
  d::Uroven_igri = c.level;
  d::flag_izmenit_diapazon_tsifr = c.cumulative;
  // Both statics must be set before this call, which takes only whether the game honours the
  // cumulative option.
  const alphabet::letter_range r = level_step(true);
  EXPECT_EQ(r.first, c.first);
  EXPECT_EQ(r.last, c.last);
  // The card is the first letter of the level's own group even when the range is cumulative: level
  // 3 gives 1 to 11 but card 8.
  EXPECT_EQ(d::obuchalka_tsifra, c.card);
  EXPECT_EQ(d::Uroven_igri, c.level_after);
  EXPECT_EQ(r.label, c.label);
}

// A cumulative label is the first letter, a dash and the last three: level 2 covers 1 to 7 and
// shows letters 5, 6 and 7 after the dash. Level 1 has just three letters, so both modes agree.
INSTANTIATE_TEST_SUITE_P(
    Rows, LevelStep,
    ::testing::Values(LevelCase{1, false, 1, 3, 1, 1, "ا ب ت"}, LevelCase{2, false, 4, 7, 4, 2, "ث ج ح خ"},
                      LevelCase{3, false, 8, 11, 8, 3, "د ذ ر ز"}, LevelCase{4, false, 12, 15, 12, 4, "س ش ص ض"},
                      LevelCase{5, false, 16, 19, 16, 5, "ط ظ ع غ"}, LevelCase{6, false, 20, 23, 20, 6, "ف ق ك ل"},
                      LevelCase{7, false, 24, 28, 24, 7, "م ن ه و ي"}, LevelCase{9, false, 24, 28, 24, 7, "م ن ه و ي"},
                      LevelCase{1, true, 1, 3, 1, 1, "ا ب ت"}, LevelCase{2, true, 1, 7, 4, 2, "ا - ج ح خ"},
                      LevelCase{3, true, 1, 11, 8, 3, "ا - ذ ر ز"}, LevelCase{4, true, 1, 15, 12, 4, "ا - ش ص ض"},
                      LevelCase{5, true, 1, 19, 16, 5, "ا - ظ ع غ"}, LevelCase{6, true, 1, 23, 20, 6, "ا - ق ك ل"},
                      LevelCase{7, true, 1, 28, 24, 7, "ا - ه و ي"}, LevelCase{8, true, 1, 28, 24, 7, "ا - ه و ي"}),
    [](const auto& info) {
      // Test names must be unique within the suite, so a level may appear once per mode.
      return "level" + std::to_string(info.param.level) + (info.param.cumulative ? "_cumulative" : "_group");
    });

TEST(LevelStepGuess, IgnoresTheCumulativeOptionWhenTheGameDoesNotHonourIt) {
  d::nachalo_zapuska();
  d::Uroven_igri = 3;
  d::flag_izmenit_diapazon_tsifr = true;
  const alphabet::letter_range r = level_step(false);
  EXPECT_EQ(r.first, 8);
  EXPECT_EQ(r.label, std::string("د ذ ر ز"));
  d::nachalo_zapuska();
}

struct OptionCase {
  bool stored_absent;
  int stored;
  bool before, after;
};
class CumulativeRefresh : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CumulativeRefresh, ChangesTheFlagOnlyOn111Or100) {
  const OptionCase c = GetParam();
  auto store = platform::SettingsStore::in_memory();
  // An absent key is left unwritten, a separate case from a stored 0.
  if (!c.stored_absent) store.set_int("flag_izmenit_diapazon_tsifr", c.stored);
  d::flag_izmenit_diapazon_tsifr = c.before;
  refresh_cumulative_option(store);
  EXPECT_EQ(d::flag_izmenit_diapazon_tsifr, c.after);
  d::nachalo_zapuska();
}

// Rows other than 111 and 100 expect the flag unchanged, including the near misses 110 and -111.
INSTANTIATE_TEST_SUITE_P(Rows, CumulativeRefresh,
                         ::testing::Values(OptionCase{false, 111, false, true}, OptionCase{false, 100, true, false},
                                           OptionCase{true, 0, true, true}, OptionCase{true, 0, false, false},
                                           OptionCase{false, 1, false, false}, OptionCase{false, 0, true, true},
                                           OptionCase{false, 110, true, true}, OptionCase{false, -111, false, false}));

}  // namespace
}  // namespace talvesh::test

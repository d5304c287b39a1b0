// Level table, level step with and without the cumulative option, the option's
// 111/100 refresh, and range loading into per-letter tables.
#include "alphabet/bukvi.h"

#include <gtest/gtest.h>

#include "platform/arabic_shaper.h"
#include "shell/dlya_save.h"

namespace talvesh::test {
namespace {

using d = dlya_save;

// The first two fields go in and the rest are expected back. Level 3 with the option on gives
// letters 1 to 11 but card 8: the range widens back to letter 1, while the card stays at the start
// of the level's own group.
struct LevelCase {
  int level;
  bool cumulative;
  int first, last, card, level_after;
  const char* label;  // unshaped
};

class LevelStep : public ::testing::TestWithParam<LevelCase> {
 protected:
  // Needed on both sides of a row because the test writes static members of dlya_save, which
  // outlive the fixture object.
  void SetUp() override { d::nachalo_zapuska(); }
  void TearDown() override { d::nachalo_zapuska(); }
};

TEST_P(LevelStep, GivesRangeLabelAndFirstCard) {
  const LevelCase c = GetParam();
  d::Uroven_igri = c.level;
  d::flag_izmenit_diapazon_tsifr = c.cumulative;
  // Takes the level and the option from the shared state, so both must be set first, and writes
  // the card and the bounded level back there.
  const alphabet::letter_range r = alphabet::level_step(true);
  EXPECT_EQ(r.first, c.first);
  EXPECT_EQ(r.last, c.last);
  EXPECT_EQ(d::obuchalka_tsifra, c.card);
  EXPECT_EQ(d::Uroven_igri, c.level_after);
  EXPECT_EQ(r.label, platform::shape_arabic(c.label, false, false));
}

// Levels past the table come back as 7, hence the rows for 8 and 9. A cumulative label shortens
// the range to letter 1, a dash and the last three letters of the level's group; level 1 has
// nothing below it and keeps its plain label.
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
      // GoogleTest wants unique names within a suite, so a new row must not repeat a pair of level
      // and option.
      return "level" + std::to_string(info.param.level) + (info.param.cumulative ? "_cumulative" : "_group");
    });

// With the option on and false passed, level 3 must still give 8 to 11, not 1 to 11, and the label
// must list the whole group without a dash.
TEST(LevelStepGuess, IgnoresTheCumulativeOptionWhenTheGameDoesNotHonourIt) {
  d::nachalo_zapuska();
  d::Uroven_igri = 3;
  d::flag_izmenit_diapazon_tsifr = true;
  const alphabet::letter_range r = alphabet::level_step(false);
  EXPECT_EQ(r.first, 8);
  EXPECT_EQ(r.label, alphabet::shape("د ذ ر ز"));
  d::nachalo_zapuska();
}

// Each group must start right after the previous one ends (1 to 3, then 4), so a gap or an overlap
// fails at the level that causes it. Levels count from 1; slot 0 is not looked at.
TEST(LevelTable, GroupsCoverTheAlphabetInOrder) {
  int next = 1;
  for (int l = 1; l <= alphabet::kol_urovnei; ++l) {
    EXPECT_EQ(alphabet::levels[static_cast<std::size_t>(l)].first, next) << l;
    next = alphabet::levels[static_cast<std::size_t>(l)].last + 1;
  }
  // One past letter 28: the last group must reach the end of the alphabet.
  EXPECT_EQ(next, 29);
}

// With stored_absent set the key is never written and stored is ignored, which keeps a missing key
// apart from a stored 0.
struct OptionCase {
  bool stored_absent;
  int stored;
  bool before, after;
};
class CumulativeRefresh : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CumulativeRefresh, ChangesTheFlagOnlyOn111Or100) {
  const OptionCase c = GetParam();
  auto store = platform::SettingsStore::in_memory();
  if (!c.stored_absent) store.set_int("flag_izmenit_diapazon_tsifr", c.stored);
  d::flag_izmenit_diapazon_tsifr = c.before;
  alphabet::refresh_cumulative_option(store);
  EXPECT_EQ(d::flag_izmenit_diapazon_tsifr, c.after);
  d::nachalo_zapuska();
}

// Only 111 and 100 may overrule the flag. The near misses 110 and -111, and the boolean-looking 0
// and 1, must leave it as it was.
INSTANTIATE_TEST_SUITE_P(Rows, CumulativeRefresh,
                         ::testing::Values(OptionCase{false, 111, false, true}, OptionCase{false, 100, true, false},
                                           OptionCase{true, 0, true, true}, OptionCase{true, 0, false, false},
                                           OptionCase{false, 1, false, false}, OptionCase{false, 0, true, true},
                                           OptionCase{false, 110, true, true}, OptionCase{false, -111, false, false}));

// Even without roots a requested entry is an object with its name and path, so a null slot means
// the letter was not asked for. Tables are indexed by letter number, leaving slot 0 null.
TEST(LoadRange, FillsOnlyTheRangeAndNamesSpritesByLetterNumber) {
  platform::Resources res;  // no roots: every entry is an empty resource
  const auto sprites = alphabet::load_sprites(res, "Bukvi/", 8, 11);
  const auto clips = alphabet::load_clips(res, "zvuki_tsifr_rus/", 8, 11);
  for (int n = 0; n <= alphabet::kol_bukv; ++n) {
    const bool in = n >= 8 && n <= 11;
    const auto i = static_cast<std::size_t>(n);
    // ASSERT rather than EXPECT, since the checks below dereference these pointers.
    ASSERT_EQ(sprites[i] != nullptr, in) << n;
    ASSERT_EQ(clips[i] != nullptr, in) << n;
    if (in) {
      EXPECT_EQ(sprites[i]->name, std::to_string(n));
      EXPECT_EQ(sprites[i]->path, "Bukvi/" + std::to_string(n));
      EXPECT_EQ(clips[i]->path, "zvuki_tsifr_rus/" + std::to_string(n));
    }
  }
}

TEST(LoadPraise, TakesTheTenClipsOfTheLanguageFolder) {
  platform::Resources res;
  const auto praise = alphabet::load_praise(res, "_eng");
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(praise[static_cast<std::size_t>(i)]->path, "molodes_eng/molodes" + std::to_string(i));
}

TEST(PictureNames, EachWordBeginsWithItsLetter) {
  // The letters in alphabetical order, as UTF-8; each word starts with its letter
  // (letter 1 "ا" is written with hamza above in its word).
  const char* letters[] = {"أ", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ذ", "ر", "ز", "س", "ش", "ص",
                           "ض", "ط", "ظ", "ع", "غ", "ف", "ق", "ك", "ل", "م", "ن", "ه", "و", "ي"};
  // Letters count from 1 in picture_names but from 0 in the local array, hence n - 1.
  for (int n = 1; n <= 28; ++n) {
    const std::string_view w = alphabet::picture_names[static_cast<std::size_t>(n)];
    EXPECT_TRUE(w.starts_with(letters[n - 1])) << n;
  }
}

}  // namespace
}  // namespace talvesh::test

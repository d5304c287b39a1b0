// Level table, the letter range of a level, and range loading into per-letter
// tables.
#include "alphabet/bukvi.h"

#include <gtest/gtest.h>

namespace talvesh::test {
namespace {

// Each group must begin one past the end of the group before, so a gap or an overlap fails with
// the number of the level where it shows.
TEST(LevelTable, GroupsCoverTheAlphabetInOrder) {
  int next = 1;
  for (int l = 1; l <= alphabet::kol_urovnei; ++l) {
    EXPECT_EQ(alphabet::levels[static_cast<std::size_t>(l)].first, next) << l;
    next = alphabet::levels[static_cast<std::size_t>(l)].last + 1;
  }
  // next is one past the last group's end, so the table must stop at letter 28.
  EXPECT_EQ(next, 29);
}

TEST(LevelRange, ReadsLevelsOutsideTheTableAsTheNearestLevel) {
  struct Row {
    int level, read_as;
  };
  // Both edges are tried from either side: 0 reads as 1 and 8 as 7, while 1, 4 and 7 stay as they
  // are.
  for (const Row r : {Row{-5, 1}, Row{0, 1}, Row{1, 1}, Row{4, 4}, Row{7, 7}, Row{8, 7}, Row{99, 7}}) {
    const alphabet::level_row& want = alphabet::levels[static_cast<std::size_t>(r.read_as)];
    // Addresses are compared, so level_of must return the table's own row and not an equal copy.
    EXPECT_EQ(&alphabet::level_of(r.level), &want) << r.level;
    const alphabet::letter_range group = alphabet::level_range(r.level, false);
    EXPECT_EQ(group.first, want.first) << r.level;
    EXPECT_EQ(group.last, want.last) << r.level;
    EXPECT_EQ(group.label, std::string(want.group_label)) << r.level;
    // The cumulative range ends where the level's group ends but starts at letter 1, and it
    // carries a label of its own.
    const alphabet::letter_range cumulative = alphabet::level_range(r.level, true);
    EXPECT_EQ(cumulative.first, 1) << r.level;
    EXPECT_EQ(cumulative.last, want.last) << r.level;
    EXPECT_EQ(cumulative.label, std::string(want.cumulative_label)) << r.level;
  }
}

// The range includes both ends: slots 8 to 11 hold a resource, and the others, slot 0 among them,
// stay null.
TEST(LoadRange, FillsOnlyTheRangeAndNamesSpritesByLetterNumber) {
  platform::Resources res;  // no roots: every entry is an empty resource
  const auto sprites = alphabet::load_sprites(res, "Bukvi/", 8, 11);
  const auto clips = alphabet::load_clips(res, "zvuki_tsifr_rus/", 8, 11);
  for (int n = 0; n <= alphabet::kol_bukv; ++n) {
    const bool in = n >= 8 && n <= 11;
    const auto i = static_cast<std::size_t>(n);
    // A wrong slot ends the test here, because the checks below dereference both pointers.
    ASSERT_EQ(sprites[i] != nullptr, in) << n;
    ASSERT_EQ(clips[i] != nullptr, in) << n;
    if (in) {
      EXPECT_EQ(sprites[i]->name, std::to_string(n));
      EXPECT_EQ(sprites[i]->path, "Bukvi/" + std::to_string(n));
      EXPECT_EQ(clips[i]->path, "zvuki_tsifr_rus/" + std::to_string(n));
    }
  }
}

// The language code becomes part of the folder name only, and the clips count from 0, so the first
// is molodes_eng/molodes0.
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
  // The list of letters counts from 0 and the table of words from 1, hence n - 1.
  for (int n = 1; n <= 28; ++n) {
    const std::string_view w = alphabet::picture_names[static_cast<std::size_t>(n)];
    // The prefix is compared byte by byte, so a word must encode its first letter exactly as the
    // list does.
    EXPECT_TRUE(w.starts_with(letters[n - 1])) << n;
  }
}

TEST(Bukva, EachLetterOnItsOwnInAlphabeticalOrder) {
  // Letter 1 is the bare alef here, without the hamza that its picture word carries.
  const char* letters[] = {"ا", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ذ", "ر", "ز", "س", "ش", "ص",
                           "ض", "ط", "ظ", "ع", "غ", "ف", "ق", "ك", "ل", "م", "ن", "ه", "و", "ي"};
  for (int n = 1; n <= 28; ++n) EXPECT_EQ(alphabet::bukva(n), letters[n - 1]) << n;
  // The numbers just outside 1 to 28 must give an empty text.
  EXPECT_EQ(alphabet::bukva(0), "");
  EXPECT_EQ(alphabet::bukva(29), "");
}

}  // namespace
}  // namespace talvesh::test

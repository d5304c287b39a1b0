/*
 * Feeds UTF-8 text through shape_arabic and checks that Arabic comes back as presentation forms in
 * display order, left to right. Each table case runs through a helper that decodes the returned
 * UTF-8 to code points, which are compared whole and printed as hex on a mismatch. Since display
 * order puts the start of an Arabic word at the right, its first letter is the last element of the
 * decoded string. Separate tests tie the one-argument call to its three-argument equivalent and
 * check whole words by that last element.
 */
#include "platform/arabic_shaper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/text_utf8.h"

namespace {

using platform::shape_arabic;

std::string hex(const std::u32string& s) {
  std::string out;
  char buf[16];
  for (char32_t c : s) {
    // The widest value takes 8 hex digits, a space and the terminator, 10 bytes in all, so 16
    // leaves no truncation.
    std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

std::u32string shaped(const std::string& in, bool diacritics, bool hindi) {
  return platform::utf8_decode(shape_arabic(in, diacritics, hindi));
}

struct ShapeCase {
  const char* name;
  // UTF-8 in reading order, first letter first. Some cases hold broken bytes on purpose; the
  // terminator ends the string, so a case can't contain NUL.
  const char* input;
  bool diacritics;
  bool hindi;
  std::u32string expected;  // display order, left to right
};

class ArabicShaperTable : public testing::TestWithParam<ShapeCase> {};

// Two behs give FE90 FE91: the final form stands left of the initial one. Kept marks still follow
// their base letter after the reversal, so the beh with fatha ends the string as FE91 064E, not
// 064E FE91. A number keeps its own order inside reversed text: beh, space, 12 becomes 0661 0662,
// space, FE8F.
TEST_P(ArabicShaperTable, ProducesDisplayOrderPresentationForms) {
  const ShapeCase& c = GetParam();
  const std::u32string got = shaped(c.input, c.diacritics, c.hindi);
  EXPECT_EQ(got, c.expected) << "got " << hex(got) << " expected " << hex(c.expected);
}

// Forms: beh FE8F/90/91/92, tah FEC1-4, teh marbuta FE93/94, lam-alef FEFB/FC, alef FE8D/8E.
INSTANTIATE_TEST_SUITE_P(
    Arabic, ArabicShaperTable,
    testing::Values(ShapeCase{"beh_isolated", "ب", false, true, U"\uFE8F"},
                    ShapeCase{"beh_beh_final_then_initial", "بب", false, true, U"\uFE90\uFE91"},
                    ShapeCase{"three_beh_medial", "ببب", false, true, U"\uFE90\uFE92\uFE91"},
                    ShapeCase{"lam_alef_ligature", "لا", false, true, U"\uFEFB"},
                    ShapeCase{"lam_alef_final_after_beh", "بلا", false, true, U"\uFEFC\uFE91"},
                    ShapeCase{"lam_alef_hamza_ligature", "لأ", false, true, U"\uFEF7"},
                    ShapeCase{"harakat_removed", "بَطّة", false, true, U"\uFE94\uFEC4\uFE91"},
                    ShapeCase{"harakat_kept_after_base", "بَطّة", true, true, U"\uFE94\uFEC4\u0651\uFE91\u064E"},
                    ShapeCase{"lam_fatha_alef_keeps_ligature", "لَا", true, true, U"\uFEFB\u064E"},
                    ShapeCase{"tanween_sukun_superscript_alef_removed", "هٰذَا بٌ بْ", false, true,
                              U"\uFE8F \uFE8F \uFE8D\uFEAC\uFEEB"},
                    ShapeCase{"combining_hamza_composed", "ا\u0654سد", false, true, U"\uFEAA\uFEB3\uFE83"},
                    ShapeCase{"combining_hamza_after_haraka", "ا\u064E\u0654سد", false, true, U"\uFEAA\uFEB3\uFE83"},
                    ShapeCase{"hindi_digits_latin", "12", false, true, U"\u0661\u0662"},
                    ShapeCase{"western_digits_kept", "12", false, false, U"12"},
                    ShapeCase{"digits_keep_order_in_rtl", "ب 12", false, true, U"\u0661\u0662 \uFE8F"},
                    ShapeCase{"mixed_ltr_paragraph", "abc ب 12", false, true, U"abc \u0661\u0662 \uFE8F"},
                    ShapeCase{"mixed_western_digits", "abc ب 12", false, false, U"abc 12 \uFE8F"},
                    ShapeCase{"brackets_mirrored_in_rtl", "(ب)", false, true, U"(\uFE8F)"},
                    ShapeCase{"level_label_hyphen_between", "ا - ج ح خ", false, true, U"\uFEA5 \uFEA1 \uFE9D - \uFE8D"},
                    ShapeCase{"level_label_plain", "ث ج ح خ", false, true, U"\uFEA5 \uFEA1 \uFE9D \uFE99"},
                    ShapeCase{"lines_shaped_separately", "ب\nبب\r\nab", false, true, U"\uFE8F\n\uFE90\uFE91\nab"},
                    ShapeCase{"trailing_newline_kept", "ب\n", false, true, U"\uFE8F\n"},
                    ShapeCase{"latin_unchanged", "Zorvani", false, true, U"Zorvani"},
                    ShapeCase{"title_unchanged", "Mirelta", false, true, U"Mirelta"},
                    ShapeCase{"bidi_controls_dropped", "\u200Fب\u200F", false, true, U"\uFE8F"},
                    ShapeCase{"invalid_lead_byte", "a\xFF\xD8\xA8", false, true, U"a\uFFFD\uFE8F"},
                    ShapeCase{"truncated_sequence", "a\xD8", false, true, U"a\uFFFD"},
                    ShapeCase{"overlong_and_surrogate", "\xC0\xAF\xED\xA0\x80", false, true,
                              U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
                    ShapeCase{"empty", "", false, true, U""}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// The first check only says that both calls agree, which would also hold if both were wrong alike.
// The second pins the result itself: the fatha is gone, the digit 3 has become 0663 and the beh
// stands at the right.
TEST(ArabicShaper, OneArgumentFormDropsHarakatAndUsesHindiDigits) {
  EXPECT_EQ(shape_arabic("بَ 3"), shape_arabic("بَ 3", false, true));
  EXPECT_EQ(platform::utf8_decode(shape_arabic("بَ 3")), U"\u0663 \uFE8F");
}

// Each picture word, read from the right end of its display string, starts with the form its
// first letter takes at the start of a word.
TEST(ArabicShaper, PictureWordsStartWithTheirLetterAtTheRightEnd) {
  struct Row {
    const char* word;
    // Expected last element of the shaped word. It relies on the default of dropping harakat: with
    // marks kept, a word starting with beh and fatha would end in 064E instead.
    char32_t first_form;
  };
  const Row rows[] = {
      {"أسد", 0xFE83},    // alef with hamza, isolated: alef never joins forwards
      {"بَطّة", 0xFE91},    // beh initial
      {"تفّاحة", 0xFE97},  // teh initial
      {"ثعلب", 0xFE9B},   // theh initial
      {"جمل", 0xFE9F},    // jeem initial
      {"حصان", 0xFEA3},   // hah initial
      {"يد", 0xFEF3},     // yeh initial
  };
  for (const Row& row : rows) {
    const std::u32string got = platform::utf8_decode(shape_arabic(row.word));
    // Must stop the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(got.empty()) << row.word;
    EXPECT_EQ(got.back(), row.first_form) << row.word << ": " << hex(got);
    // Looks at every character, not just the first letter, so a nominal letter or a leftover
    // haraka (064B and up) in the middle fails too. A space is also outside the range, so each row
    // has to be a single word.
    for (char32_t c : got)
      EXPECT_TRUE(c >= 0xFE70 && c <= 0xFEFC) << row.word << " left a nominal letter: " << hex(got);
  }
}

}  // namespace

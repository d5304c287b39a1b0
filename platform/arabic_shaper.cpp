#include "platform/arabic_shaper.h"

#include <fribidi.h>

#include <array>
#include <utility>
#include <vector>

#include "platform/text_utf8.h"

namespace platform {
namespace {

constexpr char32_t kLam = 0x0644;

// Harakat and Quranic annotation marks dropped when diacritics are off. Hamza/madda marks
// (U+0653-0655) are letter parts and are kept.
bool is_haraka(char32_t c) {
  return (c >= 0x064B && c <= 0x0652) || (c >= 0x0656 && c <= 0x065F) || c == 0x0670 || (c >= 0x0610 && c <= 0x061A) ||
         (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
         (c >= 0x06EA && c <= 0x06ED);
}

bool is_alef(char32_t c) { return c == 0x0627 || c == 0x0622 || c == 0x0623 || c == 0x0625; }

// Base + combining hamza/madda -> precomposed letter, so the letter gets its presentation forms
// and removing the harakat never drops a hamza.
char32_t compose(char32_t base, char32_t mark) {
  struct Pair {
    char32_t base, mark, composed;
  };
  static constexpr std::array<Pair, 8> kPairs{{{0x0627, 0x0653, 0x0622},
                                               {0x0627, 0x0654, 0x0623},
                                               {0x0648, 0x0654, 0x0624},
                                               {0x0627, 0x0655, 0x0625},
                                               {0x064A, 0x0654, 0x0626},
                                               {0x06C1, 0x0654, 0x06C2},
                                               {0x06D2, 0x0654, 0x06D3},
                                               {0x06D5, 0x0654, 0x06C0}}};
  for (const Pair& p : kPairs)
    if (p.base == base && p.mark == mark) return p.composed;
  return 0;
}

// Folds combining hamza/madda into their base, looking past harakat in between (those have a
// lower combining class, so canonical composition skips them too).
void compose_hamza(std::u32string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    for (std::size_t j = i + 1; j < s.size() && (is_haraka(s[j]) || compose(s[i], s[j])); ++j) {
      if (const char32_t c = compose(s[i], s[j])) {
        s[i] = c;
        s.erase(j, 1);
        break;
      }
    }
  }
}

// lam + marks + alef: the marks would block the mandatory lam-alef ligature, so they move
// behind the alef and sit on the ligature.
void move_marks_out_of_lam_alef(std::u32string& s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    if (s[i] != kLam || !is_haraka(s[i + 1])) continue;
    std::size_t j = i + 1;
    while (j < s.size() && is_haraka(s[j])) ++j;
    if (j < s.size() && is_alef(s[j])) {
      const char32_t alef = s[j];
      s.erase(j, 1);
      s.insert(s.begin() + static_cast<std::ptrdiff_t>(i) + 1, alef);
      i = j;
    }
  }
}

// Characters that do not belong in display-order output: bidi controls (already applied to the
// levels), ligature fillers left by the shaper, stray byte-order marks.
bool is_dropped_after_reorder(char32_t c) {
  return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == FRIBIDI_CHAR_FILL;
}

std::u32string shape_line(std::u32string line, bool diacritics, bool hindi_digits, FriBidiParType direction) {
  compose_hamza(line);
  if (diacritics) {
    move_marks_out_of_lam_alef(line);
  } else {
    std::erase_if(line, is_haraka);
  }
  if (hindi_digits)
    for (char32_t& c : line)
      if (c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
  if (line.empty()) return line;

  std::vector<FriBidiChar> str(line.begin(), line.end());
  const auto len = static_cast<FriBidiStrIndex>(str.size());
  std::vector<FriBidiCharType> types(str.size());
  std::vector<FriBidiBracketType> brackets(str.size());
  std::vector<FriBidiLevel> levels(str.size());
  std::vector<FriBidiJoiningType> joining(str.size());
  std::vector<FriBidiArabicProp> props(str.size());

  fribidi_get_bidi_types(str.data(), len, types.data());
  fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &direction, levels.data()) == 0)
    return line;  // allocation failure inside FriBidi: show the text unshaped rather than nothing

  fribidi_get_joining_types(str.data(), len, joining.data());
  for (std::size_t i = 0; i < str.size(); ++i) props[i] = joining[i];
  fribidi_join_arabic(types.data(), len, levels.data(), props.data());
  fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_SHAPE_ARAB_PRES | FRIBIDI_FLAG_SHAPE_ARAB_LIGA,
                levels.data(), len, props.data(), str.data());
  if (fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), len, 0, direction, levels.data(), str.data(),
                           nullptr) == 0)
    return line;

  std::u32string out;
  out.reserve(str.size());
  for (FriBidiChar c : str)
    if (!is_dropped_after_reorder(c)) out.push_back(c);
  return out;
}

}  // namespace

std::string shape_arabic(std::string_view utf8, bool diacritics, bool hindi_digits) {
  const std::u32string text = utf8_decode(utf8);
  std::u32string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(U'\n', start);
    std::u32string line = text.substr(start, end == std::u32string::npos ? end : end - start);
    if (!line.empty() && line.back() == U'\r') line.pop_back();
    out += shape_line(std::move(line), diacritics, hindi_digits, FRIBIDI_PAR_ON);  // the first strong letter decides
    if (end == std::u32string::npos) break;
    out.push_back(U'\n');
    start = end + 1;
  }
  return utf8_encode(out);
}

std::string shape_arabic(std::string_view utf8) { return shape_arabic(utf8, false, true); }

std::u32string display_line(std::u32string_view logical, Direction direction) {
  const FriBidiParType par = direction == Direction::right_to_left   ? FRIBIDI_PAR_RTL
                             : direction == Direction::left_to_right ? FRIBIDI_PAR_LTR
                                                                     : FRIBIDI_PAR_ON;
  return shape_line(std::u32string(logical), false, false, par);
}

bool reads_right_to_left(std::u32string_view logical) {
  for (char32_t c : logical) {
    const FriBidiCharType t = fribidi_get_bidi_type(c);
    if (FRIBIDI_IS_LETTER(t)) return FRIBIDI_IS_RTL(t);
  }
  return false;
}

}  // namespace platform

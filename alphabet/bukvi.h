#pragma once
// The alphabet every game works on: 28 letters numbered 1 to 28, seven levels
// of letter groups with their labels, the letter range of a level, and loading
// of per-letter resources.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/resources.h"

namespace talvesh::alphabet {

inline constexpr int kol_bukv = 28;
inline constexpr int kol_urovnei = 7;

/// A table indexed directly by letter number; entry 0 is never used.
template <class T>
using per_letter = std::array<T, kol_bukv + 1>;

struct level_row {
  int first;
  int last;
  std::string_view group_label;       // Arabic, logical order
  std::string_view cumulative_label;  // Arabic, logical order
};

/// Levels 1 to 7 at indices 1 to 7; index 0 is a blank row.
extern const std::array<level_row, kol_urovnei + 1> levels;

/// Letter n on its own (isolated form, UTF-8), as the level table's groups give it; "" for no letter.
std::string_view bukva(int n);

/// The picture words of the learning cards, logical order; entry 0 is "".
extern const per_letter<std::string_view> picture_names;

struct letter_range {
  int first = 0;
  int last = 0;
  std::string label;  // in logical order: a text label shapes it as it draws it
};

/// A level brought into 1 to 7: below 1 is level 1, above 7 is level 7.
inline int clamp_level(int level) { return level < 1 ? 1 : level > kol_urovnei ? kol_urovnei : level; }

/// The row of a level, as clamp_level reads it.
const level_row& level_of(int level);

/// The letters and label of a level (as level_of reads it): its own group, or
/// with `cumulative` every letter from 1 to the group's last under the
/// cumulative label.
letter_range level_range(int level, bool cumulative);

/// Loads prefix + n for every n of the range, in rising order; the rest stay empty.
per_letter<std::shared_ptr<platform::Sprite>> load_sprites(platform::Resources& res, std::string_view prefix, int first,
                                                           int last);
per_letter<std::shared_ptr<platform::Clip>> load_clips(platform::Resources& res, std::string_view prefix, int first,
                                                       int last);

/// The ten praise clips of a language folder: "molodes" + code + "/molodes0".."9".
std::array<std::shared_ptr<platform::Clip>, 10> load_praise(platform::Resources& res, std::string_view language_code);

/// Whether n is a letter number.
inline bool is_letter(int n) { return n >= 1 && n <= kol_bukv; }

}  // namespace talvesh::alphabet

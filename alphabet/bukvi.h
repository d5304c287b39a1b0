#pragma once
// The alphabet every game works on: 28 letters numbered 1 to 28, seven levels
// of letter groups with their labels, the level step that turns the shared
// level into a letter range, and loading of per-letter resources.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/resources.h"
#include "platform/settings_store.h"

namespace talvesh::alphabet {

inline constexpr int kol_bukv = 28;
inline constexpr int kol_urovnei = 7;

/// A table indexed directly by letter number; entry 0 is never used.
template <class T>
using per_letter = std::array<T, kol_bukv + 1>;

struct level_row {
  int first;
  int last;
  std::string_view group_label;       // unshaped Arabic
  std::string_view cumulative_label;  // unshaped Arabic
};

/// Levels 1 to 7 at indices 1 to 7; index 0 is a blank row.
extern const std::array<level_row, kol_urovnei + 1> levels;

/// The picture words of the learning cards, unshaped; entry 0 is "".
extern const per_letter<std::string_view> picture_names;

/// Arabic shaping used for every label of letters: diacritics and Hindi digits off.
std::string shape(std::string_view arabic);

/// Reads "flag_izmenit_diapazon_tsifr": 111 sets the shared cumulative flag,
/// 100 clears it, anything else leaves it.
void refresh_cumulative_option(platform::SettingsStore& store);

struct letter_range {
  int first = 0;
  int last = 0;
  std::string label;  // shaped, ready for a text label
};

/// The level step: the range and label of the shared level. Levels above 6
/// become level 7 in the shared state. Sets the shared current card letter to
/// the group's first letter. With `honours_cumulative` and the shared flag set
/// the range starts at letter 1 and carries the cumulative label.
letter_range level_step(bool honours_cumulative);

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

/*
 * Turns letter numbers and levels into letters, labels, ranges and loaded resources, with one
 * constant table behind the first three. Single letters are cut out of that table's group labels
 * on demand, so the labels double as data. Level lookups are clamped before they index the table,
 * and the sprite and clip loaders share one template that builds the numbered names.
 */
#include "alphabet/bukvi.h"

namespace talvesh::alphabet {

// Each group label must hold last - first + 1 letters split by single spaces, because bukva finds
// a letter by counting spaces.
const std::array<level_row, kol_urovnei + 1> levels = {{
    {0, 0, "", ""},
    {1, 3, "ا ب ت", "ا ب ت"},
    {4, 7, "ث ج ح خ", "ا - ج ح خ"},
    {8, 11, "د ذ ر ز", "ا - ذ ر ز"},
    {12, 15, "س ش ص ض", "ا - ش ص ض"},
    {16, 19, "ط ظ ع غ", "ا - ظ ع غ"},
    {20, 23, "ف ق ك ل", "ا - ق ك ل"},
    {24, 28, "م ن ه و ي", "ا - ه و ي"},
}};

// Word n goes with letter n: entry 20, فيل, begins with ف, the first letter of the row 20 to 23.
const per_letter<std::string_view> picture_names = {
    "",     "أسد",   "بَطّة",  "تفّاحة", "ثعلب", "جمل",   "حصان",  "خبز",  "ديك", "ذهب",
    "ريشة", "زرافة", "ساعة", "شمس",   "صورة", "ضفدع",  "طائرة", "ظرف",  "عنب", "غزال",
    "فيل",  "قمر",   "كلب",  "ليمون", "مقص",  "نظارة", "هرة",   "وردة", "يد",
};

std::string_view bukva(int n) {
  for (const level_row& row : levels) {
    if (n < row.first || n > row.last || row.first == 0) continue;
    std::string_view group = row.group_label;
    // Drops one letter and its space per step: for n = 6 in the row 4 to 7, two steps leave "ح خ".
    for (int k = row.first; k < n; ++k) group.remove_prefix(group.find(' ') + 1);
    // The last letter of a group has no space after it; find then gives npos and substr takes the
    // rest.
    return group.substr(0, group.find(' '));
  }
  return {};
}

const level_row& level_of(int level) { return levels[static_cast<std::size_t>(clamp_level(level))]; }

letter_range level_range(int level, bool cumulative) {
  const level_row& row = level_of(level);
  if (cumulative) return {1, row.last, std::string(row.cumulative_label)};
  return {row.first, row.last, std::string(row.group_label)};
}

namespace {
template <class T, class Load>
per_letter<std::shared_ptr<T>> load_range(std::string_view prefix, int first, int last, Load load) {
  per_letter<std::shared_ptr<T>> out{};
  // Kept inside the table: a range of 0 to 40 loads 1 to 28, and first above last loads nothing.
  for (int n = first < 1 ? 1 : first; n <= last && n <= kol_bukv; ++n)
    out[static_cast<std::size_t>(n)] = load(std::string(prefix) + std::to_string(n));
  return out;
}
}  // namespace

per_letter<std::shared_ptr<platform::Sprite>> load_sprites(platform::Resources& res, std::string_view prefix, int first,
                                                           int last) {
  return load_range<platform::Sprite>(prefix, first, last, [&](const std::string& p) { return res.sprite(p); });
}

per_letter<std::shared_ptr<platform::Clip>> load_clips(platform::Resources& res, std::string_view prefix, int first,
                                                       int last) {
  return load_range<platform::Clip>(prefix, first, last, [&](const std::string& p) { return res.clip(p); });
}

std::array<std::shared_ptr<platform::Clip>, 10> load_praise(platform::Resources& res, std::string_view language_code) {
  std::array<std::shared_ptr<platform::Clip>, 10> out;
  for (int i = 0; i < 10; ++i)
    out[static_cast<std::size_t>(i)] =
        res.clip("molodes" + std::string(language_code) + "/molodes" + std::to_string(i));
  return out;
}

}  // namespace talvesh::alphabet

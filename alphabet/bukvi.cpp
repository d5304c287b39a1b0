/*
 * Turns the shared level into a range of letters with its label, and loads pictures or clips into
 * tables indexed by letter number. level_step acts on the flag that refresh_cumulative_option
 * copies from the settings store, so a changed option must be refreshed first. Both range loaders
 * run the one loop in load_range.
 */
#include "alphabet/bukvi.h"

#include "platform/arabic_shaper.h"
#include "shell/dlya_save.h"

namespace talvesh::alphabet {

// The groups join without a gap from 1 to 28, and each last also ends the cumulative range,
// because level_step replaces only first.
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

const per_letter<std::string_view> picture_names = {
    "",     "أسد",   "بَطّة",  "تفّاحة", "ثعلب", "جمل",   "حصان",  "خبز",  "ديك", "ذهب",
    "ريشة", "زرافة", "ساعة", "شمس",   "صورة", "ضفدع",  "طائرة", "ظرف",  "عنب", "غزال",
    "فيل",  "قمر",   "كلب",  "ليمون", "مقص",  "نظارة", "هرة",   "وردة", "يد",
};

std::string shape(std::string_view arabic) { return platform::shape_arabic(arabic, false, false); }

void refresh_cumulative_option(platform::SettingsStore& store) {
  const int v = store.get_int("flag_izmenit_diapazon_tsifr");
  if (v == 111) dlya_save::flag_izmenit_diapazon_tsifr = true;
  if (v == 100) dlya_save::flag_izmenit_diapazon_tsifr = false;
}

letter_range level_step(bool honours_cumulative) {
  // Levels below 1 are ruled out by the start screen (a stored 0 becomes 1);
  // they are read as level 1 here so a range is never left at 0.
  if (dlya_save::Uroven_igri > kol_urovnei - 1) dlya_save::Uroven_igri = kol_urovnei;
  // Only this local index is raised to 1, while the cap above is written back; together they keep
  // it within 1 to 7.
  const int level = dlya_save::Uroven_igri < 1 ? 1 : dlya_save::Uroven_igri;
  const level_row& row = levels[static_cast<std::size_t>(level)];
  letter_range r{row.first, row.last, shape(row.group_label)};
  // Taken from the row, not the widened range: at level 3 with the flag honoured and set, the
  // range is 1 to 11 but this is 8.
  dlya_save::obuchalka_tsifra = row.first;
  if (honours_cumulative && dlya_save::flag_izmenit_diapazon_tsifr) {
    r.first = 1;
    r.label = shape(row.cumulative_label);
  }
  return r;
}

namespace {
template <class T, class Load>
per_letter<std::shared_ptr<T>> load_range(std::string_view prefix, int first, int last, Load load) {
  per_letter<std::shared_ptr<T>> out{};
  // Both ends are clamped to the table: 0 to 40 loads letters 1 to 28, and a first above last
  // loads nothing.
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
  // The index is the digit in the clip name, so slot 0 is used here.
  for (int i = 0; i < 10; ++i)
    out[static_cast<std::size_t>(i)] =
        res.clip("molodes" + std::string(language_code) + "/molodes" + std::to_string(i));
  return out;
}

}  // namespace talvesh::alphabet

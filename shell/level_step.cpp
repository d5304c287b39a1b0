#include "shell/level_step.h"

#include "shell/dlya_save.h"

namespace talvesh {

void refresh_cumulative_option(platform::SettingsStore& store) {
  const int v = store.get_int("flag_izmenit_diapazon_tsifr");
  if (v == 111) dlya_save::flag_izmenit_diapazon_tsifr = true;
  if (v == 100) dlya_save::flag_izmenit_diapazon_tsifr = false;
}

alphabet::letter_range level_step(bool honours_cumulative) {
  // Levels below 1 are ruled out by the start screen (a stored 0 becomes 1);
  // they are read as level 1 here so a range is never left at 0.
  if (dlya_save::Uroven_igri > alphabet::kol_urovnei - 1) dlya_save::Uroven_igri = alphabet::kol_urovnei;
  dlya_save::obuchalka_tsifra = alphabet::level_of(dlya_save::Uroven_igri).first;
  return alphabet::level_range(dlya_save::Uroven_igri, honours_cumulative && dlya_save::flag_izmenit_diapazon_tsifr);
}

}  // namespace talvesh

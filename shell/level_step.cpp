#include "shell/level_step.h"

#include "shell/dlya_save.h"

namespace talvesh {

void refresh_cumulative_option(platform::SettingsStore& store) {
  const int v = store.get_int("flag_izmenit_diapazon_tsifr");
  if (v == 111) dlya_save::flag_izmenit_diapazon_tsifr = true;
  if (v == 100) dlya_save::flag_izmenit_diapazon_tsifr = false;
}

alphabet::letter_range level_step(bool honours_cumulative) {
  // The start screen and the menu read the stored level into 1 to 7; whatever
  // else set it, the shared level becomes the one played.
  dlya_save::Uroven_igri = alphabet::clamp_level(dlya_save::Uroven_igri);
  dlya_save::obuchalka_tsifra = alphabet::level_of(dlya_save::Uroven_igri).first;
  return alphabet::level_range(dlya_save::Uroven_igri, honours_cumulative && dlya_save::flag_izmenit_diapazon_tsifr);
}

}  // namespace talvesh

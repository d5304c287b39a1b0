/*
 * Resets the static game state by assigning every field, because with no instance to construct
 * anew the header's initial values are not applied again.
 */
#include "shell/dlya_save.h"

namespace talvesh {

void dlya_save::nachalo_zapuska() {
  Uroven_igri = 0;
  yazik.clear();
  flag_izmenit_diapazon_tsifr = false;
  flag_vikl_obuchalki = flag_vikl_shariki = flag_vikl_polet = false;
  flag_vikl_ugadaika = flag_vikl_zapominalka = flag_vikl_pishem = false;
  peremennaya_zvuka = peremennaya_zvuka_fon = vkluchatel_vibratora = false;
  flag_dlya_otkl_Vnimanie = false;
  obuchalka_tsifra = ugadaika_tsifra_zadanie = 0;
  flag_najatie = false;
  shariki_tsifra_zadanie = kol_lopnuvshih = 0;
  // These two start true, unlike the flags above, matching their initialisers in the header.
  flag_dlya_unichtoj_sharika = flag_dlya_kol_lopnuvshih = true;
  shariki_vibor_tsifri.fill(0);
  polet_vibor_tsifri.fill(0);
  schet_lopnutih = 0;
  kolmest = 3;
  vibor_tsifri.fill(0);
  tsifra_zadanie = 0;
  poziciya_zadaniya = {};
}

}  // namespace talvesh

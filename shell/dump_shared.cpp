/*
 * Copies the shared static fields into one JSON object, reading them at the moment of the call, so
 * the result is a snapshot that later changes to the game state do not reach. The keys are written
 * by hand, so a field added to dlya_save appears only once it gets its own line.
 */
#include "shell/dump_shared.h"

#include "shell/dlya_save.h"

namespace talvesh {

nlohmann::json dump_shared() {
  using d = dlya_save;
  nlohmann::json j;
  j["Uroven_igri"] = d::Uroven_igri;
  j["yazik"] = d::yazik;
  j["flag_izmenit_diapazon_tsifr"] = d::flag_izmenit_diapazon_tsifr;
  j["flag_vikl_obuchalki"] = d::flag_vikl_obuchalki;
  j["flag_vikl_shariki"] = d::flag_vikl_shariki;
  j["flag_vikl_polet"] = d::flag_vikl_polet;
  j["flag_vikl_ugadaika"] = d::flag_vikl_ugadaika;
  j["flag_vikl_zapominalka"] = d::flag_vikl_zapominalka;
  j["flag_vikl_pishem"] = d::flag_vikl_pishem;
  j["peremennaya_zvuka"] = d::peremennaya_zvuka;
  j["peremennaya_zvuka_fon"] = d::peremennaya_zvuka_fon;
  j["vkluchatel_vibratora"] = d::vkluchatel_vibratora;
  j["flag_dlya_otkl_Vnimanie"] = d::flag_dlya_otkl_Vnimanie;
  j["obuchalka_tsifra"] = d::obuchalka_tsifra;
  j["ugadaika_tsifra_zadanie"] = d::ugadaika_tsifra_zadanie;
  j["flag_najatie"] = d::flag_najatie;
  j["shariki_tsifra_zadanie"] = d::shariki_tsifra_zadanie;
  j["kol_lopnuvshih"] = d::kol_lopnuvshih;
  j["flag_dlya_unichtoj_sharika"] = d::flag_dlya_unichtoj_sharika;
  j["flag_dlya_kol_lopnuvshih"] = d::flag_dlya_kol_lopnuvshih;
  // An array becomes a JSON list in index order, here kol_sharikov + 2 = 23 numbers.
  j["shariki_vibor_tsifri"] = d::shariki_vibor_tsifri;
  j["polet_vibor_tsifri"] = d::polet_vibor_tsifri;
  j["schet_lopnutih"] = d::schet_lopnutih;
  j["kolmest"] = d::kolmest;
  j["vibor_tsifri"] = d::vibor_tsifri;
  j["tsifra_zadanie"] = d::tsifra_zadanie;
  // The vector is spelled out as a list of x, y and z.
  j["poziciya_zadaniya"] = {d::poziciya_zadaniya.x, d::poziciya_zadaniya.y, d::poziciya_zadaniya.z};
  return j;
}

}  // namespace talvesh

#pragma once
// dlya_save: the shared game state. A holder of shared fields with no
// instances; the fields start with the values below on first use and live for
// the whole run. Scene loads never touch them.
#include <array>
#include <string>

#include "engine/geometry.h"

namespace talvesh {

/// Balloons dealt in one balloon task and flying craft of the flight game; the
/// two shared draw tables are sized from them.
inline constexpr int kol_sharikov = 21;
inline constexpr int kol_apparatov = 20;

struct dlya_save {
  dlya_save() = delete;

  static inline int Uroven_igri = 0;
  static inline std::string yazik;
  static inline bool flag_izmenit_diapazon_tsifr = false;
  static inline bool flag_vikl_obuchalki = false;
  static inline bool flag_vikl_shariki = false;
  static inline bool flag_vikl_polet = false;
  static inline bool flag_vikl_ugadaika = false;
  static inline bool flag_vikl_zapominalka = false;
  static inline bool flag_vikl_pishem = false;
  static inline bool peremennaya_zvuka = false;
  static inline bool peremennaya_zvuka_fon = false;
  static inline bool vkluchatel_vibratora = false;
  static inline bool flag_dlya_otkl_Vnimanie = false;
  static inline int obuchalka_tsifra = 0;
  static inline int ugadaika_tsifra_zadanie = 0;
  static inline bool flag_najatie = false;
  static inline int shariki_tsifra_zadanie = 0;
  static inline int kol_lopnuvshih = 0;
  static inline bool flag_dlya_unichtoj_sharika = true;
  static inline bool flag_dlya_kol_lopnuvshih = true;
  static inline std::array<int, kol_sharikov + 2> shariki_vibor_tsifri{};
  static inline std::array<int, kol_apparatov + 2> polet_vibor_tsifri{};
  static inline int schet_lopnutih = 0;
  static inline int kolmest = 3;
  static inline std::array<int, 4> vibor_tsifri{};  // kolmest + 1 entries; entry 0 unused
  static inline int tsifra_zadanie = 0;
  static inline eng::Vec3 poziciya_zadaniya{};

  /// Puts every field back to its starting value: a fresh run (tests, repeated runs in one process).
  static void nachalo_zapuska();
};

}  // namespace talvesh

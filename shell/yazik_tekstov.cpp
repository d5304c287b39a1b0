/*
 * Converts the choice of text language between its stored code, the platform's value and its menu
 * entry. One table serves both reading and writing of codes, so the two directions agree. Menu
 * entries follow the order of platform::kLanguages, shifted by one because 0 stands for no choice.
 */
#include "shell/yazik_tekstov.h"

#include <array>

namespace talvesh {

namespace {
struct stored_code {
  platform::Language language;
  std::string_view code;
};
constexpr std::array<stored_code, 3> kKodi{{
    {platform::Language::ar, "_arab"},
    {platform::Language::ru, "_rus"},
    {platform::Language::en, "_eng"},
}};
}  // namespace

std::optional<platform::Language> vibrannii_yazik_tekstov(const platform::SettingsStore& store) {
  const std::string stored = store.get_text(kKlyuchYazikaTekstov);
  for (const stored_code& k : kKodi)
    if (stored == k.code) return k.language;
  return std::nullopt;
}

platform::Language yazik_tekstov(const platform::SettingsStore& store, const platform::Device& device) {
  if (const auto chosen = vibrannii_yazik_tekstov(store)) return *chosen;
  return platform::first_known_language(device.system_languages());
}

int punkt_yazika(std::optional<platform::Language> l) {
  if (!l) return 0;
  for (std::size_t i = 0; i < platform::kLanguages.size(); ++i)
    if (platform::kLanguages[i] == *l) return static_cast<int>(i) + 1;
  return 0;
}

std::optional<platform::Language> yazik_punkta(int punkt) {
  // Keeps punkt - 1 inside the array: entry 1 reads index 0, while 0 or a negative entry gives
  // none.
  if (punkt < 1 || punkt > static_cast<int>(platform::kLanguages.size())) return std::nullopt;
  return platform::kLanguages[static_cast<std::size_t>(punkt - 1)];
}

std::string_view kod_yazika_tekstov(std::optional<platform::Language> l) {
  if (l)
    for (const stored_code& k : kKodi)
      if (k.language == *l) return k.code;
  return "";
}

}  // namespace talvesh

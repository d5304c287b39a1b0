#pragma once
// The language of the texts (not of the spoken prompts, which the language code
// `yazik` chooses): the settings menu's choice, kept under "yazik_tekstov", or
// else the system's. The store holds "_arab", "_rus" or "_eng" for a choice and
// "" for the system's; any other value reads as the system's and is kept as it is
// until a parent chooses again.
#include <optional>
#include <string_view>

#include "platform/device.h"
#include "platform/messages.h"
#include "platform/settings_store.h"

namespace talvesh {

inline constexpr std::string_view kKlyuchYazikaTekstov = "yazik_tekstov";

/// The entries of the menu's list: 0 the system's language, then Arabic, Russian, English.
inline constexpr int kol_yazikov_tekstov = 4;

/// The language chosen in the store, or none (the system's).
std::optional<platform::Language> vibrannii_yazik_tekstov(const platform::SettingsStore& store);
/// The texts' language: the stored choice, else the first of the system's languages
/// that the texts have, else English.
platform::Language yazik_tekstov(const platform::SettingsStore& store, const platform::Device& device);

/// The menu list's entry of a choice (none: 0) and back; an index outside the list is none.
int punkt_yazika(std::optional<platform::Language> l);
std::optional<platform::Language> yazik_punkta(int punkt);
/// The stored value of a choice.
std::string_view kod_yazika_tekstov(std::optional<platform::Language> l);

}  // namespace talvesh

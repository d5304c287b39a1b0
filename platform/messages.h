#pragma once
// The message catalogue: every text the app writes, by message name, in the
// three languages of the texts. The pack holds one file a language,
// texts/<code>.json, built from the translators' catalogues; code and scene
// files name messages and never hold a shown text of their own.
//
// A message may hold placeholders, "{name}", filled from the arguments given
// with it ("Hold the button for {seconds} seconds").
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The languages of the texts, in the order of the settings menu's list after "system".
enum class Language { ar, ru, en };
inline constexpr std::array<Language, 3> kLanguages{Language::ar, Language::ru, Language::en};

/// "ar", "ru", "en".
std::string_view language_code(Language l);
/// The language of a system language code ("ru", "ar_EG", "en-GB", ...), English for any other.
Language language_of(std::string_view system_code);
/// The first of a list of system language codes that the texts have, in the list's order;
/// English when none is.
Language first_known_language(std::span<const std::string> system_codes);
inline bool right_to_left(Language l) { return l == Language::ar; }

/// A value for a placeholder.
struct MessageArg {
  std::string_view name;
  std::string value;
};

class Messages {
 public:
  /// Reads texts/<code>.json for the three languages from the pack's folder `dir`.
  /// A missing or broken file logs one line and leaves that language empty: its
  /// messages then show in English, and a message no language has shows its name.
  /// Returns false when any file could not be read.
  bool load(const std::filesystem::path& dir);
  /// Replaces one language's messages (tests).
  void set(Language l, std::map<std::string, std::string, std::less<>> texts);

  Language language() const { return m_language; }
  void set_language(Language l) { m_language = l; }
  bool right_to_left() const { return platform::right_to_left(m_language); }

  /// Whether any language holds the message.
  bool has(std::string_view name) const;
  /// The message in the current language with its placeholders filled.
  std::string text(std::string_view name, std::span<const MessageArg> args = {}) const;
  std::string text(Language l, std::string_view name, std::span<const MessageArg> args = {}) const;
  /// Every message name of a language, sorted.
  std::vector<std::string> names(Language l) const;

 private:
  std::array<std::map<std::string, std::string, std::less<>>, kLanguages.size()> m_texts;
  Language m_language = Language::en;
};

/// Fills "{name}" placeholders from args; an unknown placeholder is left as written.
std::string fill_placeholders(std::string_view text, std::span<const MessageArg> args);

/// The app's catalogue, one for the run: the texts' language outlives every scene.
Messages& messages();

}  // namespace platform

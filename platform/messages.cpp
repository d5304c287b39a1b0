/*
 * Keeps the shown texts as one name-to-text map per language and answers lookups from them.
 * Loading replaces each language's map with what its JSON catalogue holds. A lookup tries the
 * wanted language, then English, then settles for the name itself, and placeholders are filled in
 * whatever text was found. System language codes are cut to their leading letters before they are
 * compared with the codes of the texts. Nothing here locks, so loading or changing the language
 * must not overlap a lookup on another thread.
 */
#include "platform/messages.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/log.h"

namespace platform {

namespace {
// The enumerators count from 0 in declaration order, so they serve directly as positions in
// m_texts, whose size is that of kLanguages.
std::size_t index(Language l) { return static_cast<std::size_t>(l); }

bool read_language(const std::filesystem::path& file, Language l,
                   std::map<std::string, std::string, std::less<>>& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    log_line("texts: " + file.string() + " is missing; its texts show in English");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  // With exceptions off, bad syntax or an unreadable stream gives a discarded value, caught by the
  // test below.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  // The order matters: a const document must not be indexed by a missing key, and value() throws
  // on anything but an object.
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("messages") || !doc["messages"].is_object() ||
      doc.value("language", std::string()) != language_code(l)) {
    log_line("texts: " + file.string() + " is not a catalogue of " + std::string(language_code(l)) +
             " texts; its texts show in English");
    return false;
  }
  for (const auto& [name, text] : doc["messages"].items())
    if (text.is_string()) out[name] = text.get<std::string>();
  return true;
}
}  // namespace

std::string_view language_code(Language l) {
  switch (l) {
    case Language::ar:
      return "ar";
    case Language::ru:
      return "ru";
    case Language::en:
      break;
  }
  return "en";
}

namespace {
// The language part of "ar_EG.UTF-8", "en-GB", "RU": letters up to the first other character, lower case.
std::string primary_code(std::string_view code) {
  // "ar_EG.UTF-8" stops at '_' and gives "ar". The unsigned casts keep bytes above 127 valid for
  // isalpha and tolower.
  std::string out;
  for (char c : code) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

bool known(std::string_view primary, Language& out) {
  for (Language l : kLanguages)
    if (primary == language_code(l)) {
      out = l;
      return true;
    }
  return false;
}
}  // namespace

Language language_of(std::string_view system_code) {
  Language l = Language::en;
  return known(primary_code(system_code), l) ? l : Language::en;
}

Language first_known_language(std::span<const std::string> system_codes) {
  for (const std::string& code : system_codes) {
    Language l = Language::en;
    if (known(primary_code(code), l)) return l;
  }
  return Language::en;
}

bool Messages::load(const std::filesystem::path& dir) {
  bool ok = true;
  for (Language l : kLanguages) {
    // Cleared first, so a failed reload leaves the language empty rather than holding old texts.
    m_texts[index(l)].clear();
    // The read stands left of && so that one failed language does not keep the others from
    // loading.
    ok = read_language(dir / (std::string(language_code(l)) + ".json"), l, m_texts[index(l)]) && ok;
  }
  return ok;
}

void Messages::set(Language l, std::map<std::string, std::string, std::less<>> texts) {
  m_texts[index(l)] = std::move(texts);
}

bool Messages::has(std::string_view name) const {
  for (const auto& texts : m_texts)
    if (texts.find(name) != texts.end()) return true;
  return false;
}

std::string Messages::text(std::string_view name, std::span<const MessageArg> args) const {
  return text(m_language, name, args);
}

std::string Messages::text(Language l, std::string_view name, std::span<const MessageArg> args) const {
  for (Language from : {l, Language::en}) {
    const auto& texts = m_texts[index(from)];
    if (auto it = texts.find(name); it != texts.end()) return fill_placeholders(it->second, args);
  }
  return std::string(name);
}

std::vector<std::string> Messages::names(Language l) const {
  std::vector<std::string> out;
  for (const auto& [name, text] : m_texts[index(l)]) out.push_back(name);
  return out;
}

std::string fill_placeholders(std::string_view text, std::span<const MessageArg> args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view name = text.substr(i + 1, close - i - 1);
        bool filled = false;
        // A value goes straight to the output and is not scanned again, so braces inside it stay
        // as they are.
        for (const MessageArg& a : args)
          if (a.name == name) {
            out += a.value;
            filled = true;
            break;
          }
        if (filled) {
          i = close + 1;
          continue;
        }
      }
    }
    // An unmatched brace is copied alone and the scan resumes just after it: in "{a{seconds}" the
    // name "a{seconds" fails, yet "{seconds}" is still filled.
    out += text[i++];
  }
  return out;
}

Messages& messages() {
  static Messages catalogue;
  return catalogue;
}

}  // namespace platform

// The message catalogue: reading the pack's files, looking messages up with the
// English fallback, filling placeholders, and the languages taken from the system.
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "tests/platform/scratch_dir.h"

namespace {

using platform::Language;
using platform::Messages;
using platform::test::ScratchDir;

// `messages` is pasted unescaped between the inner braces, so callers pass ready-made JSON pairs,
// quotes included, separated by commas.
std::string catalogue(const std::string& code, const std::string& messages) {
  return R"({"format": 1, "language": ")" + code + R"(", "messages": {)" + messages + "}}";
}

TEST(Messages, LooksUpTheLanguageThenEnglishThenShowsTheName) {
  ScratchDir dir;
  dir.write("en.json", catalogue("en", R"("a.hello": "Hello", "a.only_en": "Only English")"));
  dir.write("ru.json", catalogue("ru", R"("a.hello": "Привет")"));
  dir.write("ar.json", catalogue("ar", R"("a.hello": "مرحبا")"));
  Messages m;
  ASSERT_TRUE(m.load(dir.path()));
  struct Row {
    Language language;
    const char* name;
    const char* text;
  };
  // Russian has no a.only_en, so the English text is shown. No language has a.nowhere, so its own
  // name comes back instead of an empty string.
  const Row rows[] = {
      {Language::en, "a.hello", "Hello"},       {Language::ru, "a.hello", "Привет"},
      {Language::ar, "a.hello", "مرحبا"},       {Language::ru, "a.only_en", "Only English"},
      {Language::ar, "a.nowhere", "a.nowhere"},
  };
  for (const Row& row : rows) {
    m.set_language(row.language);
    EXPECT_EQ(m.text(row.name), row.text) << row.name;
  }
  // The last row left Arabic selected, and a.only_en exists in English alone, so has() counts the
  // fallback too. It still tells a real text from a name merely echoed by text().
  EXPECT_TRUE(m.has("a.only_en"));
  EXPECT_FALSE(m.has("a.nowhere"));
  EXPECT_TRUE(platform::right_to_left(Language::ar));
  EXPECT_FALSE(platform::right_to_left(Language::ru));
}

// A missing, broken or mislabelled file is logged and leaves its language to English;
// the others still load.
TEST(Messages, ABadFileLeavesItsLanguageToEnglish) {
  // Quiet logging still records lines, which the count after each load depends on.
  platform::log_set_quiet(true);
  struct Row {
    const char* what;
    const char* ru_file;  // nullptr: no file
  };
  const std::string good_ru = catalogue("ru", R"("a.hello": "Привет")");
  const std::string labelled_ar = catalogue("ar", R"("a.hello": "مرحبا")");
  // Half of the text ends inside the key "messages", before any brace is closed. The rows keep
  // pointers into these strings, so the strings must outlive them.
  const std::string truncated = good_ru.substr(0, good_ru.size() / 2);
  const Row rows[] = {{"missing", nullptr},
                      {"truncated", truncated.c_str()},
                      {"not an object", "[1, 2]"},
                      {"no messages", R"({"format": 1, "language": "ru"})"},
                      {"another language's", labelled_ar.c_str()}};
  for (const Row& row : rows) {
    // A new folder for each row keeps one row's ru.json from being found by the "missing" row or
    // any other.
    ScratchDir dir;
    dir.write("en.json", catalogue("en", R"("a.hello": "Hello")"));
    dir.write("ar.json", labelled_ar);
    if (row.ru_file) dir.write("ru.json", row.ru_file);
    // Cleared just before loading, so the single line counted afterwards belongs to this row's bad
    // file.
    platform::log_clear();
    Messages m;
    // False means that some file was bad, not that nothing was loaded: the lookups below still
    // work on the same object.
    EXPECT_FALSE(m.load(dir.path())) << row.what;
    EXPECT_EQ(platform::log_lines().size(), 1u) << row.what;
    m.set_language(Language::ru);
    EXPECT_EQ(m.text("a.hello"), "Hello") << row.what;
    m.set_language(Language::ar);
    EXPECT_EQ(m.text("a.hello"), "مرحبا") << row.what;
  }
}

TEST(Messages, FillsEachNamedPlaceholder) {
  struct Row {
    const char* text;
    std::vector<platform::MessageArg> args;
    const char* filled;
  };
  // Arguments are matched by name, not by position, and one may fill several places. An inserted
  // value is not scanned again: {braces} becomes {x} and stays so, although x has the value "no".
  const Row rows[] = {
      {"Hold the button for {seconds} seconds", {{"seconds", "3"}}, "Hold the button for 3 seconds"},
      {"{x} X {y} = ?", {{"y", "5"}, {"x", "3"}}, "3 X 5 = ?"},
      {"{x} and {x}", {{"x", "1"}}, "1 and 1"},
      {"unknown {z} stays", {{"x", "1"}}, "unknown {z} stays"},
      {"unclosed {x", {{"x", "1"}}, "unclosed {x"},
      {"a value holding {braces}", {{"braces", "{x}"}, {"x", "no"}}, "a value holding {x}"},
  };
  for (const Row& row : rows) EXPECT_EQ(platform::fill_placeholders(row.text, row.args), row.filled) << row.text;
}

TEST(Messages, TheSystemsLanguagesChooseArabicRussianOrEnglish) {
  struct Row {
    std::vector<std::string> system;
    Language texts;
  };
  // Case, region and encoding do not affect the match. A language without texts is passed over
  // rather than turned into English at once, so de-DE, ru, en gives Russian; English is the result
  // only when nothing in the list matches, or the list is empty.
  const Row rows[] = {
      {{"ar"}, Language::ar},
      {{"ar_EG.UTF-8"}, Language::ar},
      {{"ru-RU"}, Language::ru},
      {{"RU"}, Language::ru},
      {{"en_GB"}, Language::en},
      {{"de"}, Language::en},
      {{"C"}, Language::en},
      {{}, Language::en},
      // The page's languages in order: the first the texts have.
      {{"de-DE", "ru", "en"}, Language::ru},
      {{"fr", "ar-SA", "ru"}, Language::ar},
      {{"de", "fr"}, Language::en},
      {{"", "ar"}, Language::ar},
  };
  for (const Row& row : rows) {
    std::string list;
    for (const auto& c : row.system) list += c + ",";
    EXPECT_EQ(platform::first_known_language(row.system), row.texts) << list;
  }
  EXPECT_EQ(platform::language_of("ar_EG"), Language::ar);
  // The whole language code has to match: comparing just the first two letters would take "arn"
  // for Arabic.
  EXPECT_EQ(platform::language_of("arn"), Language::en);  // another language that starts the same
}

}  // namespace

// Behaviour of the settings store: values, kinds, the file format and recovery
// from bad files.
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tests/platform/settings_store_test_support.h"

namespace {

using platform::SettingsStore;
using settings_test::dir_listing;
using settings_test::read_bytes;
using settings_test::StoreTest;
using settings_test::write_bytes;
using namespace std::string_literals;
namespace fs = std::filesystem;

// True when line names path itself, not only a longer name starting with it.
bool names_file(const std::string& line, const fs::path& path) {
  // The name of an aside copy begins with the full name of the settings file, so a plain search
  // would accept ".../settings.json.bad-1" as a mention of settings.json. A match therefore counts
  // only at the end of the line or before a character other than a dot, and the search moves on
  // one character after each rejected match.
  const std::string name = path.string();
  for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    if (end == line.size() || line[end] != '.') return true;
  }
  return false;
}

class SettingsStoreTest : public StoreTest {};

// One key with the value to store under it; the kind held by the variant decides which setter and
// which getter the helpers use.
struct Row {
  std::string key;
  SettingsStore::Value value;
};

const std::vector<Row>& sample_rows() {
  // Keys must stay distinct, because the round trip test collects the rows in a map and compares
  // it with the entries of the store. The s suffix keeps the length of each literal, so the nul
  // inside "escapes" does not cut that text short.
  static const std::vector<Row> rows = {
      {"Uroven_igri", 1},
      {"zero", 0},  // present although it reads like an absent key
      {"negative", -42},
      {"min", INT_MIN},
      {"max", INT_MAX},
      {"yazik", "_rus"s},
      {"empty_text", ""s},
      {"arabic", "\xd8\xad\xd8\xb1\xd9\x88\xd9\x81"s},
      {"escapes", "quote\" back\\ line\n tab\t nul\0 end"s},
      {"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", "non-ASCII key"s},
      {"", "empty key"s},
  };
  return rows;
}

void store_row(SettingsStore& store, const Row& row) {
  // The pointer is null when the row holds text, which sends it to the other setter.
  if (const int* i = std::get_if<int>(&row.value)) {
    store.set_int(row.key, *i);
  } else {
    store.set_text(row.key, std::get<std::string>(row.value));
  }
}

// Reads back through the public accessors, including the other kind's default.
void expect_row(const SettingsStore& store, const Row& row, const char* where) {
  // Dumping the key as JSON keeps failure messages readable: the empty key shows as a pair of
  // quotes and non-ASCII keys stay whole.
  SCOPED_TRACE(std::string(where) + " key " + nlohmann::json(row.key).dump());
  EXPECT_TRUE(store.has_key(row.key));
  if (const int* i = std::get_if<int>(&row.value)) {
    EXPECT_EQ(store.get_int(row.key), *i);
    // A key that holds a number must still read as empty text, not as its digits; the text branch
    // checks the reverse, where the number reads as 0.
    EXPECT_EQ(store.get_text(row.key), "");
  } else {
    EXPECT_EQ(store.get_text(row.key), std::get<std::string>(row.value));
    EXPECT_EQ(store.get_int(row.key), 0);
  }
}

// Every row goes through three views: a store in memory, the open store that wrote it, and a
// second store that can know the values only from the file.
TEST_F(SettingsStoreTest, ValuesRoundTripInMemoryAndAcrossReopen) {
  SettingsStore memory = SettingsStore::in_memory();
  SettingsStore disk = SettingsStore::open(m_dir.path());
  SettingsStore::Entries expected;
  for (const Row& row : sample_rows()) {
    store_row(memory, row);
    store_row(disk, row);
    expect_row(memory, row, "memory");
    expect_row(disk, row, "disk, right after the write");
    expected[row.key] = row.value;
  }
  const SettingsStore reopened = SettingsStore::open(m_dir.path());
  for (const Row& row : sample_rows()) expect_row(reopened, row, "reopened");
  // Comparing whole maps also catches an entry too many, which the row by row checks above would
  // miss.
  EXPECT_EQ(reopened.entries(), expected);
  EXPECT_EQ(memory.entries(), expected);
  EXPECT_FALSE(memory.persistent());
  EXPECT_TRUE(reopened.persistent());
  EXPECT_EQ(log_count(), 0u);
}

TEST_F(SettingsStoreTest, AbsentKeysReadAsDefaultsAndReadsCreateNoFile) {
  SettingsStore memory = SettingsStore::in_memory();
  const SettingsStore disk = SettingsStore::open(m_dir.path());
  // Gives the memory store a key that differs from "Other" only in case and from "other " only by
  // the trailing space, so a loose comparison of keys would be noticed.
  memory.set_int("other", 5);
  for (const SettingsStore* store : std::initializer_list<const SettingsStore*>{&memory, &disk}) {
    for (const char* key : {"missing", "", "Other", "other "}) {
      EXPECT_FALSE(store->has_key(key)) << key;
      EXPECT_EQ(store->get_int(key), 0) << key;
      EXPECT_EQ(store->get_text(key), "") << key;
    }
  }
  // Not even the lock file may appear: opening a store and reading from it leave the directory
  // untouched.
  EXPECT_TRUE(dir_listing(m_dir.path()).empty());
}

TEST_F(SettingsStoreTest, LatestWriteDecidesTheKindOfAKey) {
  // Each order of writes has its own key, so the second pass cannot succeed on what the first one
  // left in the file.
  for (const bool int_first : {true, false}) {
    SCOPED_TRACE(int_first ? "int then text" : "text then int");
    const std::string key = int_first ? "a" : "b";
    {
      // The inner block ends this store before the file is read again.
      SettingsStore store = SettingsStore::open(m_dir.path());
      if (int_first) {
        store.set_int(key, 5);
        store.set_text(key, "five");
      } else {
        store.set_text(key, "five");
        store.set_int(key, 5);
      }
    }
    const SettingsStore reopened = SettingsStore::open(m_dir.path());
    EXPECT_TRUE(reopened.has_key(key));
    // With the number written first, the text "five" wins and the number reads as 0; in the other
    // order 5 wins and the text reads as empty.
    EXPECT_EQ(reopened.get_int(key), int_first ? 0 : 5);
    EXPECT_EQ(reopened.get_text(key), int_first ? "five" : "");
  }
}

TEST_F(SettingsStoreTest, FileIsPrettySortedJsonWithFormatVersion) {
  SettingsStore store = SettingsStore::open(m_dir.path());
  // The keys are written out of order on purpose. The expected order is by byte value, which puts
  // the capital U of "Uroven_igri" before the lower case "imya".
  store.set_text("yazik", "_rus");
  store.set_int("zvuk", 0);
  store.set_int("Uroven_igri", 1);
  store.set_text("imya", "\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9");
  EXPECT_EQ(store.file(), m_dir.settings());
  EXPECT_EQ(read_bytes(m_dir.settings()),
            "{\n"
            "  \"format\": 1,\n"
            "  \"values\": {\n"
            "    \"Uroven_igri\": 1,\n"
            "    \"imya\": \"\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9\",\n"
            "    \"yazik\": \"_rus\",\n"
            "    \"zvuk\": 0\n"
            "  }\n"
            "}\n");
  // The entries in memory must come in the same order as the lines of the file.
  std::vector<std::string> order;
  for (const auto& [key, value] : store.entries()) order.push_back(key);
  EXPECT_EQ(order, (std::vector<std::string>{"Uroven_igri", "imya", "yazik", "zvuk"}));
  // Nothing but the file and its lock is left in the directory.
  EXPECT_EQ(dir_listing(m_dir.path()), (std::vector<std::string>{"settings.json", "settings.json.lock"}));
}

// One spoiled settings file. In each case no entry is usable, so the store must open empty whether
// the fault lies in the whole file or in a single entry.
struct BadFile {
  const char* name;
  std::string bytes;
  bool whole_file;  // unusable as a whole (moved aside) rather than entries skipped (copied aside)
};

// GoogleTest calls this to show the parameter in its messages; the name is enough, as some of the
// files run to hundreds of thousands of bytes.
void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.name; }

class SettingsStoreBadFileTest : public StoreTest, public ::testing::WithParamInterface<BadFile> {};

// Follows one bad file through its whole course: open, report, keep the original aside, write a
// new value, and open again without complaint.
TEST_P(SettingsStoreBadFileTest, OpensEmptyKeepsOriginalAsideAndRecovers) {
  const BadFile& bad = GetParam();
  write_bytes(m_dir.settings(), bad.bytes);
  {
    SettingsStore store = SettingsStore::open(m_dir.path());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(store.persistent());
    // An assertion that stops the test, since the next checks look into the last log line.
    ASSERT_EQ(log_count(), 1u);
    // The log line has to name the settings file itself as well as the copy; names_file does not
    // let the longer name of the copy stand in for it.
    EXPECT_TRUE(names_file(last_log(), m_dir.settings())) << last_log();
    EXPECT_NE(last_log().find(m_dir.settings().string() + ".bad-1"), std::string::npos) << last_log();
    // A file unusable as a whole is moved, so its old name is free; a file with a bad entry is
    // only copied and stays in place until the next write.
    EXPECT_EQ(fs::exists(m_dir.settings()), !bad.whole_file);
    EXPECT_EQ(read_bytes(m_dir.path() / "settings.json.bad-1"), bad.bytes);
    // For a copied file the bad bytes are still in settings.json at this point, so this write must
    // replace them without making a second copy; the listing below would show a bad-2.
    store.set_int("after", 3);
  }
  EXPECT_EQ(dir_listing(m_dir.path()),
            (std::vector<std::string>{"settings.json", "settings.json.bad-1", "settings.json.lock"}));
  EXPECT_EQ(read_bytes(m_dir.path() / "settings.json.bad-1"), bad.bytes);
  // Drops the report of the first open, so that a count of zero afterwards speaks for the second
  // open alone.
  platform::log_clear();
  const SettingsStore reopened = SettingsStore::open(m_dir.path());
  EXPECT_EQ(log_count(), 0u) << last_log();
  // Only the new key is left: a skipped entry "a" must not come back from the rewritten file.
  EXPECT_EQ(reopened.entries(), (SettingsStore::Entries{{"after", 3}}));
  const auto doc = nlohmann::json::parse(read_bytes(m_dir.settings()));
  EXPECT_EQ(doc.at("format"), 1);
}

// Valid JSON with 100000 nested arrays as the value of one entry. Only that entry is unusable, so
// depth alone must not condemn the file or exhaust the stack.
const std::string kDeepEntry =
    R"({"format": 1, "values": {"a": )" + std::string(100000, '[') + std::string(100000, ']') + "}}";
// The same nesting in place of the format number, where it makes the whole file unusable. At about
// 600000 bytes it stays below the 1 MiB limit, so size is not what rejects it.
const std::string kDeepFormat =
    R"({"format": )" + std::string(300000, '[') + std::string(300000, ']') + R"(, "values": {"a": 1}})";
// Well-formed JSON followed by 1048576 spaces, 1048603 bytes in all, so that its size is the only
// thing wrong with it.
const std::string kTooLarge = "{\"format\": 1, \"values\": {}}" + std::string(1 << 20, ' ');

// The flag separates the two outcomes: text that does not parse, a wrong format or unusable
// "values" spoil the whole file, while a value of the wrong type or range costs only its entry.
// The int32 cases lie one step past each end, 2147483648 and -2147483649. Even 2.0 is skipped,
// since a floating-point number is not taken as an integer. The names become parts of test names,
// so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    SettingsStore, SettingsStoreBadFileTest,
    ::testing::Values(BadFile{"empty", "", true}, BadFile{"truncated", R"({"format": 1, "values": {"a": 1)", true},
                      BadFile{"garbage", "\x00\xff\xfe garbage \x01\n"s, true},
                      BadFile{"non_utf8_text", "{\"format\": 1, \"values\": {\"a\": \"\xc3\x28\"}}", true},
                      BadFile{"array", "[1, 2, 3]", true}, BadFile{"bare_text", R"("settings")", true},
                      BadFile{"no_format", R"({"values": {"a": 1}})", true},
                      BadFile{"newer_format", R"({"format": 2, "values": {"a": 1}})", true},
                      BadFile{"format_as_text", R"({"format": "1", "values": {"a": 1}})", true},
                      BadFile{"format_overflow", R"({"format": 1e999, "values": {"a": 1}})", true},
                      BadFile{"no_values", R"({"format": 1})", true},
                      BadFile{"values_array", R"({"format": 1, "values": [1, 2]})", true},
                      BadFile{"too_large", kTooLarge, true}, BadFile{"deep_unclosed", std::string(100000, '['), true},
                      BadFile{"deep_entry", kDeepEntry, false}, BadFile{"deep_format", kDeepFormat, true},
                      BadFile{"huge_number", R"({"format": 1, "values": {"a": 99999999999999999999}})", false},
                      BadFile{"above_int32", R"({"format": 1, "values": {"a": 2147483648}})", false},
                      BadFile{"below_int32", R"({"format": 1, "values": {"a": -2147483649}})", false},
                      BadFile{"fraction", R"({"format": 1, "values": {"a": 1.5}})", false},
                      BadFile{"whole_float", R"({"format": 1, "values": {"a": 2.0}})", false},
                      BadFile{"array_value", R"({"format": 1, "values": {"a": [1]}})", false},
                      BadFile{"object_value", R"({"format": 1, "values": {"a": {"b": 1}}})", false},
                      BadFile{"null_value", R"({"format": 1, "values": {"a": null}})", false},
                      BadFile{"bool_value", R"({"format": 1, "values": {"a": true}})", false}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, WrongTypedEntriesAreSkippedAndTheRestKept) {
  // Two usable entries among three of a wrong type, plus "extra", a key beside "values" that must
  // be reported too.
  const std::string original =
      R"({"format": 1, "extra": 7, "values": {"good": 5, "list": [1, 2], "name": "Ali", "big": 1e30, "flag": true}})";
  write_bytes(m_dir.settings(), original);
  const SettingsStore::Entries kept = {{"good", 5}, {"name", "Ali"s}};
  for (int round = 0; round < 2; ++round) {
    // Opening again without a write must not pile up copies.
    SCOPED_TRACE("open " + std::to_string(round + 1));
    platform::log_clear();
    const SettingsStore store = SettingsStore::open(m_dir.path());
    EXPECT_EQ(store.entries(), kept);
    ASSERT_EQ(log_count(), 1u);
    // A single log line has to name everything that was left out and the copy that still holds it.
    // The quotes in the search make it match the key as a quoted name.
    for (const char* named : {"\"list\"", "\"big\"", "\"flag\"", "\"extra\"", "settings.json.bad-1"}) {
      EXPECT_NE(last_log().find(named), std::string::npos) << named << " in " << last_log();
    }
    // Opening must not rewrite the file: the skipped entries stay in it until something is stored.
    EXPECT_EQ(read_bytes(m_dir.settings()), original);
    EXPECT_EQ(dir_listing(m_dir.path()),
              (std::vector<std::string>{"settings.json", "settings.json.bad-1", "settings.json.lock"}));
    EXPECT_EQ(read_bytes(m_dir.path() / "settings.json.bad-1"), original);
  }
  // The first write replaces the file with the kept entries and the new one, after which a fresh
  // open has nothing left to report.
  SettingsStore::open(m_dir.path()).set_int("new", 1);
  platform::log_clear();
  const SettingsStore clean = SettingsStore::open(m_dir.path());
  EXPECT_EQ(log_count(), 0u) << last_log();
  EXPECT_EQ(clean.entries(), (SettingsStore::Entries{{"good", 5}, {"name", "Ali"s}, {"new", 1}}));
}

TEST_F(SettingsStoreTest, FileSpoiledDuringTheRunIsKeptAsideBeforeTheNextWrite) {
  SettingsStore store = SettingsStore::open(m_dir.path());
  store.set_int("a", 1);
  // Changes the file behind the back of a store that is still open, so it is the next write that
  // has to discover the damage.
  write_bytes(m_dir.settings(), "spoiled by hand");
  store.set_int("b", 2);
  EXPECT_TRUE(store.persistent());
  ASSERT_EQ(log_count(), 1u);
  EXPECT_NE(last_log().find("settings.json.bad-1"), std::string::npos) << last_log();
  EXPECT_EQ(read_bytes(m_dir.path() / "settings.json.bad-1"), "spoiled by hand");
  // Key "a" was lost from the disk with the spoiled file; it survives because the store still held
  // it and wrote it out again along with "b".
  EXPECT_EQ(SettingsStore::open(m_dir.path()).entries(), (SettingsStore::Entries{{"a", 1}, {"b", 2}}));
}

TEST_F(SettingsStoreTest, EarlierAsideFilesAreNeverOverwritten) {
  write_bytes(m_dir.path() / "settings.json.bad-1", "first");
  write_bytes(m_dir.path() / "settings.json.bad-2", "second");
  // Numbers 1 and 2 are taken at the start and the first round takes 3, so the second round must
  // find 4.
  for (const std::string& expected_name : {"settings.json.bad-3"s, "settings.json.bad-4"s}) {
    // The text differs from round to round, so a copy that landed under the wrong number would be
    // seen.
    const std::string garbage = "not json, bound for " + expected_name;
    write_bytes(m_dir.settings(), garbage);
    const SettingsStore store = SettingsStore::open(m_dir.path());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(read_bytes(m_dir.path() / expected_name), garbage);
  }
  EXPECT_EQ(read_bytes(m_dir.path() / "settings.json.bad-1"), "first");
  EXPECT_EQ(read_bytes(m_dir.path() / "settings.json.bad-2"), "second");
}

TEST_F(SettingsStoreTest, UnreadableFileIsMovedAside) {
  // A directory where the file should be cannot be read as settings.
  fs::create_directory(m_dir.settings());
  // A file inside makes the directory non-empty and later shows that it was moved with its
  // contents, not removed and created anew.
  write_bytes(m_dir.settings() / "inside", "kept");
  SettingsStore store = SettingsStore::open(m_dir.path());
  EXPECT_TRUE(store.entries().empty());
  EXPECT_EQ(log_count(), 1u);
  EXPECT_EQ(read_bytes(m_dir.path() / "settings.json.bad-1" / "inside"), "kept");
  store.set_int("a", 1);
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(SettingsStore::open(m_dir.path()).get_int("a"), 1);
}

TEST_F(SettingsStoreTest, LeftoverTemporaryFilesAreRemovedAndIgnored) {
  SettingsStore::open(m_dir.path()).set_int("a", 1);
  // What an interrupted write leaves: a complete newer state and a torn one.
  write_bytes(m_dir.path() / "settings.json.tmp-A1b2C3", R"({"format": 1, "values": {"a": 2}})");
  // Neither temporary file may be adopted: the complete one holds 2 for "a", yet the store must go
  // on reading 1.
  write_bytes(m_dir.path() / "settings.json.tmp-zzzzzz", R"({"format": 1, "val)");
  // Has the same ending but not the settings.json prefix, so the cleanup must leave it alone.
  write_bytes(m_dir.path() / "notes.tmp-A1b2C3", "someone else's");
  const SettingsStore store = SettingsStore::open(m_dir.path());
  EXPECT_EQ(store.get_int("a"), 1);
  // Clearing up after an interrupted write is routine and is not reported.
  EXPECT_EQ(log_count(), 0u) << last_log();
  EXPECT_EQ(dir_listing(m_dir.path()),
            (std::vector<std::string>{"notes.tmp-A1b2C3", "settings.json", "settings.json.lock"}));
}

TEST_F(SettingsStoreTest, UnusableDirectoryRunsInMemoryAndSaysSoOnce) {
  write_bytes(m_dir.path() / "plain_file", "x");
  // The first path is a regular file and the second lies beneath one, so neither can serve as a
  // directory, even for root.
  for (const fs::path& dir : {m_dir.path() / "plain_file", m_dir.path() / "plain_file" / "talvesh"}) {
    SCOPED_TRACE(dir.string());
    platform::log_clear();
    SettingsStore store = SettingsStore::open(dir);
    EXPECT_FALSE(store.persistent());
    // Further writes work in memory and stay silent; the log must still hold exactly one line
    // after all four of them.
    for (int i = 0; i < 3; ++i) store.set_int("level", i);
    store.set_text("name", "Ali");
    EXPECT_EQ(store.get_int("level"), 2);
    EXPECT_EQ(store.get_text("name"), "Ali");
    ASSERT_EQ(log_count(), 1u);
    EXPECT_NE(last_log().find(dir.string()), std::string::npos) << last_log();
  }
  EXPECT_EQ(read_bytes(m_dir.path() / "plain_file"), "x");
}

TEST_F(SettingsStoreTest, TextThatIsNotUtf8IsRefused) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  // The valid cases reach the last code point, U+10FFFF, and the invalid ones include the first
  // value past it, so both sides of that limit are covered.
  const Case cases[] = {
      {"plain", true},
      {"\xd8\xa3\xd9\x84\xd9\x81", true},  // Arabic
      {"\xf0\x9f\x98\x80", true},          // outside the BMP
      {"\xf4\x8f\xbf\xbf", true},          // highest code point
      {"\xff", false},
      {"\xc3\x28", false},          // bad continuation
      {"\xc0\xaf", false},          // overlong
      {"\xe0\x80\xaf", false},      // overlong, three bytes
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xe2\x82", false},          // cut short
  };
  SettingsStore store = SettingsStore::open(m_dir.path());
  for (const Case& c : cases) {
    // With its default settings the dump would throw on invalid UTF-8; here bad bytes are replaced
    // and the rest is written as ASCII escapes.
    SCOPED_TRACE(nlohmann::json(c.bytes).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
    platform::log_clear();
    // The bytes are tried once as a value and once as a key, which is why a refused case logs two
    // lines.
    store.set_text("value", c.bytes);
    store.set_int(c.bytes, 1);
    // After a refusal "value" still holds the last accepted text, so it differs from the refused
    // bytes.
    EXPECT_EQ(store.get_text("value") == c.bytes, c.valid);
    EXPECT_EQ(store.has_key(c.bytes), c.valid);
    EXPECT_EQ(log_count(), c.valid ? 0u : 2u);
    EXPECT_TRUE(store.persistent());
  }
  // What was accepted is exactly what comes back from the file.
  const SettingsStore reopened = SettingsStore::open(m_dir.path());
  EXPECT_EQ(reopened.entries(), store.entries());
}

TEST_F(SettingsStoreTest, ValueThatWouldOverfillTheFileIsRefused) {
  // The store reads files of at most 1 MiB, so it must never write a larger one.
  const std::string huge(1 << 20, 'x');
  SettingsStore store = SettingsStore::open(m_dir.path());
  store.set_text("kept", "small");
  const std::string before = read_bytes(m_dir.settings());
  // Covers both replacing a value and adding a key. The text alone is 1048576 bytes, so with the
  // JSON around it the file would pass the limit.
  for (const char* key : {"kept", "new"}) {
    SCOPED_TRACE(key);
    platform::log_clear();
    store.set_text(key, huge);
    EXPECT_EQ(log_count(), 1u);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(read_bytes(m_dir.settings()), before);
  }
  // A refused value must not linger in memory either, or the store would differ from its file and
  // later writes would fail as well.
  EXPECT_EQ(store.entries(), (SettingsStore::Entries{{"kept", "small"s}}));
  store.set_text("kept", std::string(1000, 'y'));
  EXPECT_EQ(SettingsStore::open(m_dir.path()).get_text("kept"), std::string(1000, 'y'));
}

// The environment belongs to the whole process, so the test saves both variables first and puts
// them back at the end.
TEST(SettingsStoreDefaultDir, FollowsEnvironment) {
  struct Case {
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  // An empty or relative XDG_CONFIG_HOME counts as unset and HOME is used instead; with HOME empty
  // or unset too, the result is a relative path.
  const Case cases[] = {
      {"/x/cfg", "/home/u", "/x/cfg/talvesh"},
      {"", "/home/u", "/home/u/.config/talvesh"},
      {std::nullopt, "/home/u", "/home/u/.config/talvesh"},
      {"relative/cfg", "/home/u", "/home/u/.config/talvesh"},
      {std::nullopt, "", "talvesh-config"},
      {std::nullopt, std::nullopt, "talvesh-config"},
  };
  // Keeps an unset variable apart from an empty one, and copies the text because a later setenv
  // may invalidate the pointer from getenv.
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto put = [](const char* name, const std::optional<std::string>& v) {
    if (v) {
      ::setenv(name, v->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  };
  const auto old_xdg = saved("XDG_CONFIG_HOME");
  const auto old_home = saved("HOME");
  for (const Case& c : cases) {
    put("XDG_CONFIG_HOME", c.xdg);
    put("HOME", c.home);
    // A failed expectation does not leave the function, so the variables are still restored below.
    EXPECT_EQ(platform::default_config_dir(), c.expected)
        << "XDG_CONFIG_HOME=" << c.xdg.value_or("<unset>") << " HOME=" << c.home.value_or("<unset>");
  }
  put("XDG_CONFIG_HOME", old_xdg);
  put("HOME", old_home);
}

}  // namespace

// The record of play on disk: written in batches as play goes on, read back
// by the next run, merged with another copy's counts, kept aside when
// damaged, left alone when unreadable, and written again after a failure.
#include "platform/record_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "tests/platform/settings_store_test_support.h"

namespace {

using platform::Day;
using platform::PlayRecord;
using platform::RecordStore;
using platform::Tally;
using settings_test::dir_listing;
using settings_test::read_bytes;
using settings_test::run_in_child;
using settings_test::StoreTest;
using settings_test::write_bytes;
namespace fs = std::filesystem;

// Runs the store on a scratch directory with a clock the test sets, and looks at its memory, at
// progress.json and at the log. count and play gather changes, and the time passed to play makes a
// write due; flush, save_soon, reset and the end of the store write without that wait. Another
// store opened on the same directory plays the next run or a second copy of the app. Tests that
// give up rights or limit file sizes do so in a child process, which returns its failures as text,
// empty for none.
constexpr Day kDay = 20150;
// Starts a child's report when the test cannot run there; the parent then skips the test, since a
// skip inside the child would not reach it.
constexpr std::string_view kSkip = "SKIP: ";

class RecordStoreTest : public StoreTest {
 protected:
  fs::path file() const { return m_dir.path() / "progress.json"; }
  // By default writes happen within the call that makes them due, so writes() can be checked right
  // after it. The clock reads m_today through this fixture each time it is asked, so a test can
  // change the day while a store is open.
  RecordStore open(RecordStore::Writes w = RecordStore::Writes::caller) {
    return RecordStore::open(
        m_dir.path(), [this] { return m_today; }, w);
  }
  // Looks up with find, so a missing day or letter gives 0 and nothing is inserted.
  static int count(RecordStore& s, Day d, int letter, Tally t) {
    const auto& days = s.record().days;
    const auto day = days.find(d);
    if (day == days.end()) return 0;
    const auto l = day->second.letters.find(letter);
    return l == day->second.letters.end() ? 0 : platform::at(l->second, t);
  }
  Day m_today = kDay;
};

TEST_F(RecordStoreTest, CountsAreWrittenInBatchesAsPlayGoesOnAndReadBackNextRun) {
  {
    RecordStore s = open();
    EXPECT_TRUE(s.persistent());
    s.count(3, Tally::guess_right);
    s.count(3, Tally::guess_wrong);
    s.play(1.5);
    EXPECT_EQ(s.writes(), 0) << "a count waits a little for the ones after it";
    s.count(4, Tally::cards_shown);
    // 1.5 + 0.6 = 2.1 seconds after the first count. The count just made does not start the wait
    // anew, or this step would be too short for a write.
    s.play(0.6);
    EXPECT_EQ(s.writes(), 1);
    s.play(30);
    EXPECT_EQ(s.writes(), 1) << "play time alone waits longer";
    // Now 60 seconds have been played since the last write, enough for time without any count.
    s.play(30);
    EXPECT_EQ(s.writes(), 2);
    s.count(5, Tally::memory_filled);
    s.save_soon();
    EXPECT_EQ(s.writes(), 3) << "a scene's end writes at once";
    s.play(5);
    EXPECT_EQ(s.writes(), 3) << "time played since waits for a later write";
    // The date changes while the store is open: the next count goes to a new row, and the time
    // played so far stays with the old one.
    m_today = kDay + 1;
    s.count(3, Tally::tracing_finished);
  }  // the end of the run writes the rest
  RecordStore s = open();
  EXPECT_EQ(count(s, kDay, 3, Tally::guess_right), 1);
  EXPECT_EQ(count(s, kDay, 3, Tally::guess_wrong), 1);
  EXPECT_EQ(count(s, kDay, 4, Tally::cards_shown), 1);
  EXPECT_EQ(count(s, kDay, 5, Tally::memory_filled), 1);
  EXPECT_EQ(count(s, kDay + 1, 3, Tally::tracing_finished), 1);
  // 1.5 + 0.6 + 30 + 30 + 5 = 67.1. Fractions are carried from call to call; cutting each one off
  // would give 66.
  EXPECT_EQ(s.record().days.at(kDay).seconds, 67);
  // Only the two guesses are answers; cards, memory and tracing leave no mark here.
  EXPECT_EQ(s.record().recent[3], "rw");
  EXPECT_EQ(log_count(), 0u) << last_log();
  EXPECT_EQ(dir_listing(m_dir.path()), (std::vector<std::string>{"progress.json", "progress.json.lock"}));
}

TEST_F(RecordStoreTest, WritesOnItsOwnThreadReachTheFile) {
  {
    RecordStore s = open(RecordStore::Writes::own_thread);
    // 50 counts go round 28 letters, so letters 1 to 22 get two and the rest one. The 25 seconds
    // of play make writes due along the way, before the flush asks for one.
    for (int i = 0; i < 50; ++i) {
      s.count(1 + i % 28, Tally::balloons_right);
      s.play(0.5);
    }
    EXPECT_TRUE(s.flush());
    EXPECT_GE(s.writes(), 2);
    // Comes after the flush, so only the end of the store can bring it to the file.
    s.count(2, Tally::balloons_wrong);
  }
  RecordStore s = open();
  EXPECT_EQ(count(s, kDay, 1, Tally::balloons_right), 2);
  EXPECT_EQ(count(s, kDay, 2, Tally::balloons_right), 2);
  EXPECT_EQ(count(s, kDay, 2, Tally::balloons_wrong), 1);
  EXPECT_EQ(s.record().days.at(kDay).seconds, 25);
}

// Each write adds this store's counts to what is on disk, so neither copy
// loses the other's, and each takes up the other's with its next write.
TEST_F(RecordStoreTest, TwoCopiesOnOneDirectoryAddUpTheirCounts) {
  // Both open before anything is written, so neither starts with the other's counts.
  RecordStore first = open();
  RecordStore second = open();
  first.count(1, Tally::guess_right);
  first.count(1, Tally::guess_right);
  second.count(1, Tally::guess_right);
  second.count(1, Tally::guess_wrong);
  second.count(2, Tally::flight_right);
  first.play(10);
  second.play(20);
  ASSERT_TRUE(first.flush());
  ASSERT_TRUE(second.flush());
  // Two from the first store, already on disk, and one of its own.
  EXPECT_EQ(count(second, kDay, 1, Tally::guess_right), 3);
  // The answers on disk come first, "rr", then this store's "rw".
  EXPECT_EQ(second.record().recent[1], "rrrw");
  first.count(2, Tally::flight_right);
  ASSERT_TRUE(first.flush());
  // One flight answer was written by the second store; this write picks it up and adds its own.
  EXPECT_EQ(count(first, kDay, 2, Tally::flight_right), 2);
  EXPECT_EQ(first.record().days.at(kDay).seconds, 30);
  RecordStore third = open();
  EXPECT_EQ(count(third, kDay, 1, Tally::guess_wrong), 1);
}

TEST_F(RecordStoreTest, ResetForgetsEverythingOnDiskAndCountsGoOnAfterIt) {
  {
    RecordStore s = open();
    s.count(7, Tally::guess_right);
    s.play(100);
  }
  RecordStore s = open();
  // Opened before the reset, so it has letter 7 in memory. Its later write must add only what it
  // counted itself, or the forgotten letter would come back.
  RecordStore other = open();
  s.reset();
  EXPECT_TRUE(s.record().empty());
  EXPECT_EQ(s.writes(), 1) << "a reset is written at once";
  other.count(8, Tally::cards_shown);  // another copy counts on after the reset
  ASSERT_TRUE(other.flush());
  s.count(9, Tally::cards_shown);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(count(s, kDay, 7, Tally::guess_right), 0);
  EXPECT_EQ(count(s, kDay, 8, Tally::cards_shown), 1);
  EXPECT_EQ(count(s, kDay, 9, Tally::cards_shown), 1);
  // The row exists again because of the new counts, but the 100 seconds from before the reset are
  // gone.
  EXPECT_EQ(s.record().days.at(kDay).seconds, 0);
}

TEST_F(RecordStoreTest, RowsOlderThanAYearAreFoldedOnTheNextWrite) {
  {
    RecordStore s = open();
    s.count(4, Tally::guess_right);
    s.play(60);
  }
  // Exactly kKeptDays after the row's day, which is already old enough to fold.
  m_today = kDay + PlayRecord::kKeptDays;
  RecordStore s = open();
  // Folded in memory on opening; the file is looked at only after the next write.
  EXPECT_TRUE(s.record().days.empty());
  EXPECT_EQ(s.record().older[4].first, kDay);
  s.count(4, Tally::guess_right);
  ASSERT_TRUE(s.flush());
  const std::string bytes = read_bytes(file());
  // The colon tells the two uses of the date apart: as the key of a day row it is followed by one,
  // as the value of "first" it is not.
  EXPECT_EQ(bytes.find("\"2025-03-03\":"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\"first\":\"2025-03-03\""), std::string::npos) << bytes;
  EXPECT_EQ(platform::at(platform::letter_totals(s.record(), 4).tallies, Tally::guess_right), 2);
}

struct DamagedCase {
  const char* name;
  const char* bytes;
};
// Lets GoogleTest show a case by its name instead of its raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

// Joins the store fixture with the parameter, so each damaged file gets its own directory and log.
class RecordStoreDamagedTest : public RecordStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(RecordStoreDamagedTest, IsKeptAsideAndTheRecordStartsAfresh) {
  write_bytes(file(), GetParam().bytes);
  RecordStore s = open();
  EXPECT_TRUE(s.record().empty());
  EXPECT_TRUE(s.persistent());
  ASSERT_EQ(log_count(), 1u);
  EXPECT_NE(last_log().find("moved it to " + file().string() + ".bad-1"), std::string::npos) << last_log();
  // The bytes are kept exactly as found, so what could not be read is still there to look at.
  EXPECT_EQ(read_bytes(m_dir.path() / "progress.json.bad-1"), GetParam().bytes);
  s.count(2, Tally::cards_shown);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(count(s, kDay, 2, Tally::cards_shown), 1);
  // Writing the new record adds no line: the damage is reported once.
  EXPECT_EQ(log_count(), 1u) << last_log();
}

// "later_format" is sound JSON of an unknown version. It is moved aside like the damaged ones, so
// its contents are not lost when a new record is written. The names become test names, so they
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RecordStore, RecordStoreDamagedTest,
                         ::testing::Values(DamagedCase{"truncated", "{\"format\": 1, \"days\": {\"2025-03-03\": {"},
                                           DamagedCase{"not_json", "\x01\x02garbage"}, DamagedCase{"empty", ""},
                                           DamagedCase{"array", "[1, 2, 3]"},
                                           DamagedCase{"later_format", "{\"format\": 9, \"days\": {}}"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordStoreTest, AFileWithBadEntriesIsCopiedAsideAndTheRestKept) {
  const std::string bytes =
      R"({"format": 1, "days": {"2025-03-03": {"letters": {"3": {"guess": [4, 1]}, "99": {"cards": 1}}}}})";
  write_bytes(file(), bytes);
  RecordStore s = open();
  EXPECT_EQ(count(s, kDay, 3, Tally::guess_right), 4);
  ASSERT_EQ(log_count(), 1u);
  EXPECT_NE(last_log().find("skipped 1 unusable entries"), std::string::npos) << last_log();
  // The copy still has the entry for letter 99, which the record in memory has dropped and the
  // next write would leave out.
  EXPECT_EQ(read_bytes(m_dir.path() / "progress.json.bad-1"), bytes);
}

// The file belongs to root with mode 0600: an unprivileged user cannot read it.
TEST_F(RecordStoreTest, AnUnreadableFileIsLeftUntouchedAndTheRecordLivesInMemory) {
  {
    RecordStore s = open();
    s.count(3, Tally::guess_right);
  }
  fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
  // The directory is open to everyone, so after the rights are dropped it is the file itself that
  // refuses to be read.
  fs::permissions(m_dir.path(), fs::perms::all);
  const std::string before = read_bytes(file());
  const std::vector<std::string> listing = dir_listing(m_dir.path());
  // Runs in a child because giving up root would otherwise last for the tests that follow.
  const std::string failure = run_in_child([&]() -> std::string {
    if (::geteuid() != 0) fs::permissions(file(), fs::perms::none);
    if (std::string why = settings_test::drop_root(); !why.empty()) return std::string(kSkip) + why;
    platform::log_clear();
    RecordStore s = open();
    std::string errors;
    if (s.persistent()) errors += "claims to be persistent\n";
    if (!s.record().empty()) errors += "starts with something\n";
    s.count(4, Tally::guess_right);
    s.play(100);
    s.flush();
    if (count(s, kDay, 4, Tally::guess_right) != 1) errors += "does not count in memory\n";
    if (platform::log_lines().size() != 1) errors += "log lines: " + std::to_string(platform::log_lines().size());
    if (dir_listing(m_dir.path()) != listing) errors += "the directory changed\n";
    return errors;
  });
  if (failure.starts_with(kSkip)) GTEST_SKIP() << failure.substr(kSkip.size());
  EXPECT_EQ(failure, "");
  EXPECT_EQ(read_bytes(file()), before);
}

// A file size limit makes the kernel refuse the write part-way, as a full disk
// does. The counts stay in memory, the old file stays whole, and once there is
// room the retry writes them all.
TEST_F(RecordStoreTest, AFailedWriteKeepsTheCountsAndIsTriedAgain) {
  {
    RecordStore s = open();
    // A card for each of the 28 letters makes the record longer than the 100 bytes allowed below.
    for (int n = 1; n <= 28; ++n) s.count(n, Tally::cards_shown);
  }
  const std::string before = read_bytes(file());
  // The limit holds for a whole process, so a child takes it on and the test program can go on
  // writing.
  const std::string failure = run_in_child([&]() -> std::string {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft one
    // again without special rights.
    const rlim_t unlimited = lim.rlim_cur;
    lim.rlim_cur = 100;
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return "setrlimit failed";
    platform::log_clear();
    // With its own writing thread, so flush has to wait for that thread and hand back its result.
    RecordStore s = open(RecordStore::Writes::own_thread);
    s.count(1, Tally::guess_right);
    std::string errors;
    if (s.flush()) errors += "a write over the limit reports success\n";
    if (s.persistent()) errors += "still claims to be persistent\n";
    if (read_bytes(file()) != before) errors += "the old file changed\n";
    s.count(1, Tally::guess_wrong);
    // One second short of the retry delay: no new attempt is made, so the log still has the one
    // failure.
    s.play(RecordStore::kRetryDelay - 1);
    if (platform::log_lines().size() != 1) errors += "failures logged: " + std::to_string(platform::log_lines().size());
    lim.rlim_cur = unlimited;
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return "setrlimit failed";
    // Takes the time since the failure past the delay, so a retry is due now that there is room.
    s.play(RecordStore::kRetryDelay);
    if (!s.flush()) errors += "not written once there is room\n";
    if (!s.persistent()) errors += "not persistent once writes work again\n";
    // One line for the failure and one for the recovery.
    if (platform::log_lines().size() != 2) errors += "log lines after recovery\n";
    if (dir_listing(m_dir.path()) != std::vector<std::string>{"progress.json", "progress.json.lock"})
      errors += "a temporary file is left\n";
    return errors;
  });
  EXPECT_EQ(failure, "");
  RecordStore s = open();
  EXPECT_EQ(count(s, kDay, 1, Tally::guess_right), 1);
  EXPECT_EQ(count(s, kDay, 1, Tally::guess_wrong), 1);
  EXPECT_EQ(count(s, kDay, 1, Tally::cards_shown), 1);
  // One answer was counted before the failed write and one after it; both arrive, in order.
  EXPECT_EQ(s.record().recent[1], "rw");
}

TEST_F(RecordStoreTest, InMemoryCountsAndWritesNothing) {
  RecordStore s = RecordStore::in_memory([] { return kDay; });
  s.count(5, Tally::guess_right);
  // Letter 0 is ignored here as in a store with a file.
  s.count(0, Tally::guess_right);
  s.play(61.5);
  s.reset();
  s.count(6, Tally::cards_shown);
  // Having nowhere to write is no failure: flush succeeds although the store is not persistent.
  EXPECT_TRUE(s.flush());
  EXPECT_FALSE(s.persistent());
  EXPECT_EQ(count(s, kDay, 5, Tally::guess_right), 0);
  EXPECT_EQ(count(s, kDay, 6, Tally::cards_shown), 1);
  EXPECT_TRUE(dir_listing(m_dir.path()).empty());
}

}  // namespace

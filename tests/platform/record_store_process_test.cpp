// The record of play across processes: two copies of the app counting into
// one record at once, and a writer killed at random moments of its writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/record_store.h"
#include "tests/platform/settings_store_test_support.h"

namespace {

using settings_test::dir_listing;
using settings_test::finish_program;
using settings_test::Program;
using settings_test::ProgramResult;
using settings_test::run_program;
using settings_test::start_program;
using settings_test::StoreTest;

// Starts helper programs on the fixture's scratch directory and judges the record by what they
// print and what they leave there. One test lets two programs count side by side and then opens
// the record here to compare the totals. The other leaves the killing to one helper and parses the
// line of figures it prints.
class RecordStoreProcessTest : public StoreTest {};

TEST_F(RecordStoreProcessTest, TwoProcessesCountingAtOnceKeepEveryCount) {
  constexpr int kChanges = 300;
  constexpr int kPerOpen = 20;
  // Holding the lock keeps both at their first open until both are running.
  const int lock = ::open((m_dir.path() / "progress.json.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // The lock belongs to the open file, and O_CLOEXEC keeps the started programs from inheriting
  // it; otherwise closing it here would not let it go.
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  std::vector<Program> programs;
  for (const char* letter : {"3", "17"}) {
    programs.push_back(start_program({SETTINGS_STORE_SHARER, m_dir.path().string(), letter, std::to_string(kChanges),
                                      std::to_string(kPerOpen), "record"}));
  }
  // Time for both programs to start and reach the lock. If one comes too late, the others_changed
  // check below reports it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::close(lock);
  for (Program& p : programs) {
    ASSERT_GE(p.pid, 0) << "cannot start " << SETTINGS_STORE_SHARER;
    const ProgramResult run = finish_program(p);
    std::printf("[ record ] %s", run.out.c_str());
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    // Stays 0 if the output does not have the expected form, so the check below fails then as
    // well.
    int others_changed = 0;
    std::sscanf(run.out.c_str(), "changes=%*d opens=%*d others_changed=%d", &others_changed);
    EXPECT_GT(others_changed, 0) << "the two did not run at the same time: " << run.out;
  }
  platform::RecordStore r = platform::RecordStore::open(m_dir.path(), [] { return 20150; });
  const auto cards = [&r](int n) {
    return platform::at(platform::letter_totals(r.record(), n).tallies, platform::Tally::cards_shown);
  };
  EXPECT_EQ(cards(3), kChanges);
  EXPECT_EQ(cards(17), kChanges);
  EXPECT_EQ(log_count(), 0u) << last_log();
  // Only the record and its lock may remain: no temporary file and no damaged copy put aside.
  EXPECT_EQ(dir_listing(m_dir.path()), (std::vector<std::string>{"progress.json", "progress.json.lock"}));
}

TEST_F(RecordStoreProcessTest, KilledWritersNeverLeaveATornOrLostRecord) {
  constexpr int kKills = 2000;
  constexpr int kBudgetMs = 8000;
  constexpr int kLeastKills = 150;
  constexpr unsigned kSeed = 20250303;
  const ProgramResult run =
      run_program({SETTINGS_STORE_KILLER, m_dir.path().string(), std::to_string(kKills), std::to_string(kSeed),
                   std::to_string(kBudgetMs), std::to_string(kLeastKills), "record"});
  std::printf("[ record ] %s", run.out.c_str());
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status << ": " << run.out;
  // Starting at -1 keeps a figure that was not read from passing for zero losses.
  int kills = -1, losses = -1, torn = -1, after_rename = -1, not_killed = -1;
  ASSERT_EQ(std::sscanf(run.out.c_str(), "kills=%d losses=%d torn=%d after_rename=%d not_killed=%d", &kills, &losses,
                        &torn, &after_rename, &not_killed),
            5)
      << run.out;
  EXPECT_EQ(losses, 0) << run.out;
  EXPECT_EQ(not_killed, 0) << "the writer stopped on its own: " << run.out;
  EXPECT_GE(kills, kLeastKills) << "too few kills to mean much";
  // Zero losses mean something only if kills struck both during a write and after the rename, so
  // each must have happened at least once.
  EXPECT_GT(torn, 0) << "no kill reached into a write";
  EXPECT_GT(after_rename, 0);
}

}  // namespace

// Two instances of the app on one settings directory: neither loses the
// other's changes, and start-up never removes a write still in progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings_store.h"
#include "tests/platform/settings_store_test_support.h"

namespace {

using platform::SettingsStore;
using settings_test::comes_down_to;
using settings_test::dir_listing;
using settings_test::finish_program;
using settings_test::open_descriptors;
using settings_test::Program;
using settings_test::ProgramResult;
using settings_test::read_bytes;
using settings_test::running_threads;
using settings_test::start_program;
using settings_test::StoreTest;
using settings_test::write_bytes;
namespace fs = std::filesystem;

class SettingsStoreSharedTest : public StoreTest {};

TEST_F(SettingsStoreSharedTest, TwoProcessesChangingDifferentKeysKeepBothSetsOfChanges) {
  // Must match the helper: keys <prefix>0..7, change i sets key i % 8 to i.
  constexpr int kKeys = 8;
  constexpr int kChanges = 400;
  constexpr int kPerOpen = 25;
  SettingsStore::open(m_dir.path()).set_int("Uroven_igri", 3);

  // Holding the lock keeps both at their first open until both are running.
  const int lock = ::open((m_dir.path() / "settings.json.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const std::vector<std::string> prefixes = {"first.", "second."};
  std::vector<Program> programs;
  for (const std::string& prefix : prefixes) {
    programs.push_back(start_program(
        {SETTINGS_STORE_SHARER, m_dir.path().string(), prefix, std::to_string(kChanges), std::to_string(kPerOpen)}));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::close(lock);
  for (std::size_t p = 0; p < programs.size(); ++p) {
    ASSERT_GE(programs[p].pid, 0) << "cannot start " << SETTINGS_STORE_SHARER;
    const ProgramResult run = finish_program(programs[p]);
    std::printf("[ settings ] %s %s", prefixes[p].c_str(), run.out.c_str());
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << prefixes[p] << " " << run.out;
    int others_changed = 0;
    std::sscanf(run.out.c_str(), "changes=%*d opens=%*d others_changed=%d", &others_changed);
    EXPECT_GT(others_changed, 0) << "the two did not run at the same time: " << run.out;
  }

  SettingsStore::Entries expected = {{"Uroven_igri", 3}};
  for (const std::string& prefix : prefixes) {
    for (int key = 0; key < kKeys; ++key) expected[prefix + std::to_string(key)] = kChanges - kKeys + key;
  }
  const SettingsStore store = SettingsStore::open(m_dir.path());
  EXPECT_EQ(log_count(), 0u) << last_log();
  EXPECT_EQ(store.entries(), expected);
  EXPECT_EQ(dir_listing(m_dir.path()), (std::vector<std::string>{"settings.json", "settings.json.lock"}));
}

// A writer that is still running holds the lock from creating its temporary
// to renaming it. A store opened meanwhile waits for it, then removes only
// what a writer that is gone left behind, and reads the finished write.
TEST_F(SettingsStoreSharedTest, StartUpKeepsTheTemporaryOfAWriteInProgress) {
  SettingsStore::open(m_dir.path()).set_int("a", 1);
  const fs::path dead = m_dir.path() / "settings.json.tmp-Dead01";
  const fs::path live = m_dir.path() / "settings.json.tmp-Live01";
  write_bytes(dead, R"({"format": 1, "val)");

  const int lock = ::open((m_dir.path() / "settings.json.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  write_bytes(live, R"({"format": 1, "values": {"a": 2, "b": 5}})");

  SettingsStore opened = SettingsStore::in_memory();
  std::thread opener([&] { opened = SettingsStore::open(m_dir.path()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(dead));
  // The writer finishes as replace_file does, then lets go of the lock.
  EXPECT_EQ(::rename(live.c_str(), (m_dir.path() / "settings.json").c_str()), 0);
  ::close(lock);
  opener.join();

  EXPECT_EQ(opened.entries(), (SettingsStore::Entries{{"a", 2}, {"b", 5}}));
  EXPECT_TRUE(opened.persistent());
  EXPECT_EQ(log_count(), 0u) << last_log();
  EXPECT_EQ(dir_listing(m_dir.path()), (std::vector<std::string>{"settings.json", "settings.json.lock"}));
}

// Each write puts back only the keys this store changed, over the file as it
// is now, and takes up what the other store wrote.
TEST_F(SettingsStoreSharedTest, EachWriteKeepsKeysTheOtherStoreChanged) {
  SettingsStore first = SettingsStore::open(m_dir.path());
  SettingsStore second = SettingsStore::open(m_dir.path());
  first.set_int("level", 2);
  second.set_text("yazik", "_ar");
  first.set_int("sound", 100);
  second.set_int("level", 5);
  const SettingsStore::Entries all = {{"level", 5}, {"sound", 100}, {"yazik", std::string("_ar")}};
  EXPECT_EQ(SettingsStore::open(m_dir.path()).entries(), all);
  EXPECT_EQ(second.entries(), all);
  EXPECT_EQ(first.get_text("yazik"), "_ar");  // taken up with its own last write
  EXPECT_EQ(log_count(), 0u) << last_log();
}

// The inode of the settings file: every write puts a new file in its place.
ino_t inode_of(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A change is written unless the file already holds it, whatever value this
// store held: setting back a value another store replaced must reach the file.
TEST_F(SettingsStoreSharedTest, AChangeIsDecidedAgainstTheFileNotTheValueThisStoreHeld) {
  SettingsStore::open(m_dir.path()).set_int("level", 1);
  SettingsStore a = SettingsStore::open(m_dir.path());
  SettingsStore b = SettingsStore::open(m_dir.path());
  struct Step {
    SettingsStore* store;
    const char* who;
    int level;
    bool writes;
  };
  const Step steps[] = {
      {&a, "a", 3, true},   // a: 1 -> 3
      {&b, "b", 1, true},   // b held 1, the file 3: back to 1
      {&a, "a", 3, true},   // a held 3, the file 1
      {&a, "a", 3, false},  // the file holds 3 already
      {&b, "b", 3, false},  // so does b's 3, though b held 1
  };
  for (const Step& step : steps) {
    const ino_t before = inode_of(m_dir.settings());
    step.store->set_int("level", step.level);
    EXPECT_EQ(SettingsStore::open(m_dir.path()).get_int("level"), step.level) << step.who << " sets " << step.level;
    EXPECT_EQ(inode_of(m_dir.settings()) != before, step.writes) << step.who << " sets " << step.level;
    EXPECT_EQ(step.store->get_int("level"), step.level);
  }
  EXPECT_EQ(log_count(), 0u) << last_log();
}

// A writer stuck with the lock (stopped, its disk hanging) holds up the other's
// changes only for a while: they stay pending, and reach the file with the next
// change once the lock is free, or when the store goes.
TEST_F(SettingsStoreSharedTest, ALockThatStaysHeldDelaysChangesUntilItIsFree) {
  SettingsStore store = SettingsStore::open(m_dir.path());
  store.set_int("a", 1);
  const std::string before = read_bytes(m_dir.settings());
  const auto hold_lock = [&] {
    const int fd = ::open((m_dir.path() / "settings.json.lock").c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_EQ(::flock(fd, LOCK_EX), 0);
    return fd;
  };
  // Runs a change, failing (and letting the lock go so the change can end) if it waits on.
  const auto change_while_locked = [&](int lock, const std::function<void()>& change) {
    std::future<void> done = std::async(std::launch::async, change);
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ::close(lock);
      done.wait();
      return false;
    }
    return true;
  };

  int lock = hold_lock();
  ASSERT_TRUE(change_while_locked(lock, [&] { store.set_int("a", 2); }))
      << "the change waited for the lock without end";
  EXPECT_EQ(store.get_int("a"), 2);
  EXPECT_FALSE(store.persistent());
  EXPECT_EQ(read_bytes(m_dir.settings()), before);
  ASSERT_EQ(log_count(), 1u);
  EXPECT_NE(last_log().find("settings.json.lock stayed locked"), std::string::npos) << last_log();
  ::close(lock);

  store.set_int("b", 3);
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(SettingsStore::open(m_dir.path()).entries(), (SettingsStore::Entries{{"a", 2}, {"b", 3}}));
  EXPECT_EQ(log_count(), 2u) << "the recovery is logged once";

  lock = hold_lock();
  ASSERT_TRUE(change_while_locked(lock, [&] { store.set_int("c", 4); }));
  ::close(lock);
  store = SettingsStore::in_memory();  // the store goes: its last attempt finds the lock free
  EXPECT_EQ(SettingsStore::open(m_dir.path()).entries(), (SettingsStore::Entries{{"a", 2}, {"b", 3}, {"c", 4}}));
}

// However many changes a stuck writer holds up, they keep one thread and one
// descriptor waiting for its lock, and land with the first change after it.
TEST_F(SettingsStoreSharedTest, ChangesHeldUpByAStuckLockKeepOneWaiterAndLandOnceItIsFree) {
  SettingsStore store = SettingsStore::open(m_dir.path());
  store.set_int("a", 1);
  const int lock = ::open((m_dir.path() / "settings.json.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const std::size_t descriptors = open_descriptors();
  const std::size_t threads = running_threads();

  store.set_int("a", 2);
  store.set_int("b", 3);
  EXPECT_FALSE(store.persistent());
  EXPECT_LE(open_descriptors(), descriptors + 1);
  EXPECT_LE(running_threads(), threads + 1);

  ::close(lock);
  store.set_int("c", 4);
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(SettingsStore::open(m_dir.path()).entries(), (SettingsStore::Entries{{"a", 2}, {"b", 3}, {"c", 4}}));
  EXPECT_TRUE(comes_down_to(open_descriptors, descriptors - 1)) << open_descriptors() << " descriptors open";
  EXPECT_TRUE(comes_down_to(running_threads, threads)) << running_threads() << " threads";
}

}  // namespace

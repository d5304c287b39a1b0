// The lock of a settings file while another copy of the app keeps it: every
// attempt gives up in time, all of them together keep one thread and one
// descriptor waiting in the kernel's queue, and the lock goes to each attempt
// still waiting once it is free.
#include "platform/settings_store_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/settings_store_test_support.h"

namespace {

using platform::settings_io::FileLock;
using platform::settings_io::lock_path;
using settings_test::comes_down_to;
using settings_test::open_descriptors;
using settings_test::running_threads;
using settings_test::StoreTest;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

class SettingsStoreLockTest : public StoreTest {
 protected:
  // Takes the lock on a descriptor of its own, as another copy of the app does.
  int hold_elsewhere() const {
    const int fd = ::open(lock_path(m_dir.settings()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX), 0);
    return fd;
  }
  // Whether a new descriptor could take the lock now.
  bool free_now() const {
    const int fd = ::open(lock_path(m_dir.settings()).c_str(), O_RDWR | O_CLOEXEC);
    const bool taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return taken;
  }
};

TEST_F(SettingsStoreLockTest, AttemptsOnALockHeldElsewhereShareOneWaiter) {
  const int other = hold_elsewhere();
  const std::size_t descriptors = open_descriptors();
  const std::size_t threads = running_threads();

  for (int i = 0; i < 40; ++i) {
    std::string error;
    const FileLock lock = FileLock::acquire(m_dir.settings(), error, milliseconds(2));
    ASSERT_FALSE(lock.held());
    EXPECT_NE(error.find("settings.json.lock stayed locked by another copy of the app for 2 ms"), std::string::npos)
        << error;
  }
  EXPECT_LE(open_descriptors(), descriptors + 1);
  EXPECT_LE(running_threads(), threads + 1);

  // Attempts from several threads at once take over the same waiter.
  std::atomic<int> given_up{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&] {
      for (int i = 0; i < 10; ++i) {
        std::string error;
        if (!FileLock::acquire(m_dir.settings(), error, milliseconds(2)).held()) ++given_up;
      }
    });
  }
  for (std::thread& w : writers) w.join();
  EXPECT_EQ(given_up, 40);
  EXPECT_LE(open_descriptors(), descriptors + 1);
  EXPECT_TRUE(comes_down_to(running_threads, threads + 1)) << running_threads() << " threads, " << threads << " before";

  // Once the lock is free the next attempt takes it, and nothing stays waiting.
  ::close(other);
  {
    std::string error;
    const FileLock lock = FileLock::acquire(m_dir.settings(), error);
    ASSERT_TRUE(lock.held()) << error;
    EXPECT_FALSE(free_now());
  }
  EXPECT_TRUE(free_now());
  EXPECT_TRUE(comes_down_to(open_descriptors, descriptors - 1)) << open_descriptors() << " descriptors open";
  EXPECT_TRUE(comes_down_to(running_threads, threads)) << running_threads() << " threads";
}

// An attempt made while the waiter of one given up on is still queued takes
// it over; when the lock is let go it passes to every attempt waiting, one at
// a time.
TEST_F(SettingsStoreLockTest, TheLockGoesToEachAttemptStillWaitingInTurn) {
  const int other = hold_elsewhere();
  const std::size_t descriptors = open_descriptors();
  const std::size_t threads = running_threads();
  std::string error;
  ASSERT_FALSE(FileLock::acquire(m_dir.settings(), error, milliseconds(2)).held());

  constexpr int kAttempts = 3;
  std::atomic<int> holding{0}, held{0}, overlapped{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < kAttempts; ++t) {
    writers.emplace_back([&] {
      std::string why;
      const FileLock lock = FileLock::acquire(m_dir.settings(), why, std::chrono::seconds(20));
      if (!lock.held()) {
        ADD_FAILURE() << why;
        return;
      }
      if (++holding > 1) ++overlapped;
      EXPECT_FALSE(free_now());
      std::this_thread::sleep_for(milliseconds(5));
      --holding;
      ++held;
    });
  }
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(held, 0);
  EXPECT_LE(open_descriptors(), descriptors + 1) << "each attempt opened a descriptor of its own";
  EXPECT_LE(running_threads(), threads + kAttempts + 1) << "each attempt started a waiter of its own";

  ::close(other);
  for (std::thread& w : writers) w.join();
  EXPECT_EQ(held, kAttempts);
  EXPECT_EQ(overlapped, 0);
  EXPECT_TRUE(free_now());
  EXPECT_TRUE(comes_down_to(open_descriptors, descriptors - 1)) << open_descriptors() << " descriptors open";
  EXPECT_TRUE(comes_down_to(running_threads, threads)) << running_threads() << " threads";
}

}  // namespace

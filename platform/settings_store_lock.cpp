#include "platform/settings_store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#endif

namespace platform::settings_io {
namespace fs = std::filesystem;

fs::path lock_path(const fs::path& file) {
  fs::path lock = file;
  lock += ".lock";
  return lock;
}

namespace {

// Opens the lock file, creating it if needed; -1 with error set when it cannot.
int open_lock_file(const fs::path& path, std::string& error) {
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
  // flock() needs no write access, so a lock file made by someone else still serves.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR)) fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) error = "cannot open the lock file " + path.string() + ": " + std::system_category().message(errno);
  return fd;
}

#ifndef __EMSCRIPTEN__
// A lock held by another copy of the app is waited for by a thread blocked in
// flock() on a descriptor of its own: the kernel's queue wakes waiters in turn,
// where polling would lose every short gap to a copy that writes without pause.
// An attempt waits for that thread only so long. The thread stays queued after
// an attempt gives up, and a later attempt on the same lock file takes it over
// rather than starting another, so a copy that stays stuck with the lock costs
// this process one thread and one descriptor, however many writes it holds up.
struct Waiter {
  int fd = -1;  // handed to the attempt that takes the lock
  enum class State { waiting, held, taken, failed } state = State::waiting;
  int err = 0;     // when failed
  int wanted = 0;  // attempts waiting on it now
  std::condition_variable cv;
};

// The waiters still blocked, by lock file. One mutex guards the map and every
// waiter's fields.
struct Waiters {
  std::mutex m;
  std::map<std::string, std::shared_ptr<Waiter>> blocked;
};

// Never destroyed: a detached waiter may still be blocked while the process exits.
Waiters& waiters() {
  static Waiters* const all = new Waiters;
  return *all;
}

// The waiter's thread: once flock() returns, the lock goes to an attempt still
// waiting for it, or is let go at once when none is.
void wait_in_queue(const std::shared_ptr<Waiter>& waiter, const std::string& key, int fd) {
  int r = 0;
  do r = ::flock(fd, LOCK_EX);
  while (r != 0 && errno == EINTR);
  const int err = r == 0 ? 0 : errno;
  bool unwanted = false;
  {
    Waiters& all = waiters();
    const std::lock_guard<std::mutex> hold(all.m);
    if (const auto found = all.blocked.find(key); found != all.blocked.end() && found->second == waiter)
      all.blocked.erase(found);
    if (r == 0 && waiter->wanted > 0) {
      waiter->state = Waiter::State::held;
    } else {
      waiter->state = r == 0 ? Waiter::State::taken : Waiter::State::failed;
      waiter->err = err;
      waiter->fd = -1;
      unwanted = true;
    }
    waiter->cv.notify_all();
  }
  if (unwanted) ::close(fd);
}
#endif

}  // namespace

FileLock FileLock::acquire(const fs::path& file, std::string& error, std::chrono::milliseconds wait) {
  const fs::path path = lock_path(file);
#ifdef __EMSCRIPTEN__
  // One page, one writer: the browser's lock never waits.
  (void)wait;
  const int fd = open_lock_file(path, error);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno != EWOULDBLOCK && errno != EINTR) {
    error = "cannot lock " + path.string() + ": " + std::system_category().message(errno);
    ::close(fd);
    return FileLock(-1);
  }
  return FileLock(fd);
#else
  const std::string key = path.string();
  const auto deadline = std::chrono::steady_clock::now() + wait;
  Waiters& all = waiters();
  for (;;) {
    std::unique_lock<std::mutex> hold(all.m);
    std::shared_ptr<Waiter> waiter;
    if (const auto found = all.blocked.find(key); found != all.blocked.end()) waiter = found->second;
    if (!waiter) {
      hold.unlock();
      const int fd = open_lock_file(path, error);
      if (fd < 0) return FileLock(-1);
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock(fd);
      if (errno != EWOULDBLOCK && errno != EINTR) {
        error = "cannot lock " + key + ": " + std::system_category().message(errno);
        ::close(fd);
        return FileLock(-1);
      }
      hold.lock();
      if (const auto found = all.blocked.find(key); found != all.blocked.end()) {
        waiter = found->second;  // another thread started one meanwhile
        ::close(fd);
      } else {
        waiter = std::make_shared<Waiter>();
        waiter->fd = fd;
        try {
          std::thread(wait_in_queue, waiter, key, fd).detach();
        } catch (const std::system_error& e) {
          error = "cannot wait for the lock on " + key + ": " + e.what();
          ::close(fd);
          return FileLock(-1);
        }
        all.blocked.emplace(key, waiter);
      }
    }
    ++waiter->wanted;
    const bool done = waiter->cv.wait_until(hold, deadline, [&] { return waiter->state != Waiter::State::waiting; });
    --waiter->wanted;
    if (!done) {
      error = key + " stayed locked by another copy of the app for " + std::to_string(wait.count()) + " ms";
      return FileLock(-1);
    }
    switch (waiter->state) {
      case Waiter::State::held:
        waiter->state = Waiter::State::taken;
        return FileLock(std::exchange(waiter->fd, -1));
      case Waiter::State::failed:
        error = "cannot lock " + key + ": " + std::system_category().message(waiter->err);
        return FileLock(-1);
      default:
        break;  // another attempt took it: wait for the lock again, what is left of the time
    }
  }
#endif
}

FileLock::FileLock(FileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  // Without this check a self-move would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

// Closing the descriptor releases the lock.
FileLock::~FileLock() {
  if (m_fd >= 0) ::close(m_fd);
}

}  // namespace platform::settings_io

#include "platform/settings_store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace platform::settings_io {
namespace fs = std::filesystem;

fs::path lock_path(const fs::path& file) {
  fs::path lock = file;
  lock += ".lock";
  return lock;
}

FileLock FileLock::acquire(const fs::path& file, std::string& error, std::chrono::milliseconds wait) {
  const fs::path path = lock_path(file);
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
  // flock() needs no write access, so a lock file made by someone else still serves.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR)) fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) {
    error = "cannot open the lock file " + path.string() + ": " + std::system_category().message(errno);
    return FileLock(-1);
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock(fd);
  if (errno != EWOULDBLOCK && errno != EINTR) {
    error = "cannot lock " + path.string() + ": " + std::system_category().message(errno);
    ::close(fd);
    return FileLock(-1);
  }
#ifdef __EMSCRIPTEN__
  // One page, one writer: the browser's lock never waits.
  (void)wait;
  return FileLock(fd);
#else
  // Held by another copy of the app. A thread waits for it in the kernel's own
  // queue, which wakes waiters in turn (polling would lose every short gap to a
  // copy that writes without pause), while this one waits for that thread only
  // so long. A thread given up on lets the lock go as soon as it gets it.
  struct Waiter {
    std::mutex m;
    std::condition_variable cv;
    enum class State { waiting, held, failed, given_up } state = State::waiting;
    int err = 0;
  };
  const auto waiter = std::make_shared<Waiter>();
  try {
    std::thread([waiter, fd] {
      int r = 0;
      do r = ::flock(fd, LOCK_EX);
      while (r != 0 && errno == EINTR);
      const int err = r == 0 ? 0 : errno;
      const std::lock_guard<std::mutex> hold(waiter->m);
      if (waiter->state == Waiter::State::given_up) {
        ::close(fd);
        return;
      }
      waiter->state = r == 0 ? Waiter::State::held : Waiter::State::failed;
      waiter->err = err;
      waiter->cv.notify_one();
    }).detach();
  } catch (const std::system_error& e) {
    error = "cannot wait for the lock on " + path.string() + ": " + e.what();
    ::close(fd);
    return FileLock(-1);
  }
  std::unique_lock<std::mutex> hold(waiter->m);
  if (!waiter->cv.wait_for(hold, wait, [&] { return waiter->state != Waiter::State::waiting; })) {
    waiter->state = Waiter::State::given_up;  // the thread closes fd
    error = path.string() + " stayed locked by another copy of the app for " + std::to_string(wait.count()) + " ms";
    return FileLock(-1);
  }
  if (waiter->state == Waiter::State::failed) {
    error = "cannot lock " + path.string() + ": " + std::system_category().message(waiter->err);
    ::close(fd);
    return FileLock(-1);
  }
  return FileLock(fd);
#endif
}

FileLock::FileLock(FileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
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

/*
 * Takes an exclusive flock() on a sibling of the given file and hands the descriptor to a
 * move-only owner. Both failure paths in acquire fill error and return an owner of -1, so held()
 * is false; success leaves error untouched.
 */
#include "platform/settings_store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace platform::settings_io {
namespace fs = std::filesystem;

fs::path lock_path(const fs::path& file) {
  fs::path lock = file;
  lock += ".lock";
  return lock;
}

FileLock FileLock::acquire(const fs::path& file, std::string& error) {
  const fs::path path = lock_path(file);
  // The lock belongs to the open file description, so a descriptor inherited across exec would
  // keep it held; O_CLOEXEC prevents that.
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
  // flock() needs no write access, so a lock file made by someone else still serves.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR)) fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) {
    error = "cannot open the lock file " + path.string() + ": " + std::system_category().message(errno);
    return FileLock(-1);
  }
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error = "cannot lock " + path.string() + ": " + std::system_category().message(errno);
    ::close(fd);
    return FileLock(-1);
  }
  return FileLock(fd);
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

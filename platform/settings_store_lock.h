#pragma once
// Advisory lock that serialises the writers of one settings file across
// processes: "<file>.lock" beside it, held with flock() for the length of a
// read-merge-write or of the start-up clean-up. The kernel drops the lock when
// its holder exits, so a crashed writer never leaves the file locked; one that
// is stuck (stopped, or its disk hanging) is waited for only so long.
#include <chrono>
#include <filesystem>
#include <string>

namespace platform::settings_io {

class FileLock {
 public:
  /// A write of the small settings file takes milliseconds; a holder that keeps
  /// the lock this long is stuck.
  static constexpr std::chrono::milliseconds kWait{1000};

  /// Waits up to `wait` until the lock on "<file>.lock" is held, creating the
  /// lock file if needed. When it cannot be taken in that time, held() is false
  /// and error says why. While another holds the lock, the attempts on one
  /// lock file in this process share one thread and descriptor waiting for it.
  static FileLock acquire(const std::filesystem::path& file, std::string& error,
                          std::chrono::milliseconds wait = kWait);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  bool held() const { return m_fd >= 0; }

 private:
  explicit FileLock(int fd) : m_fd(fd) {}
  int m_fd = -1;
};

/// The lock file of a settings file.
std::filesystem::path lock_path(const std::filesystem::path& file);

}  // namespace platform::settings_io

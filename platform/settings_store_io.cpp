#include "platform/settings_store_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/browser.h"

namespace platform::settings_io {
namespace fs = std::filesystem;

namespace {

constexpr int kMaxAsideNumber = 9999;

std::string reason(const std::string& what, const fs::path& path, int err) {
  return what + " " + path.string() + ": " + std::system_category().message(err);
}

// Closes the descriptor when it goes out of scope, unless released.
class Fd {
 public:
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return m_fd; }
  int release() { return std::exchange(m_fd, -1); }

 private:
  int m_fd;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Flushes the directory entry after a rename or create (and in the browser
// copies the folder into its persistent storage). A failure here only weakens
// durability against power loss: the new name is already in place and
// readable, so it is not reported as a failed write.
void sync_directory(const fs::path& file) {
  fs::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  const Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
  browser::save_storage();
}

// Closes fd and reports an error (errno set) if any data may not have reached the disk.
bool sync_and_close(Fd& fd) {
  if (::fsync(fd.get()) != 0) return false;
  return ::close(fd.release()) == 0;
}

fs::path aside_name(const fs::path& file, int number) {
  fs::path name = file;
  name += ".bad-" + std::to_string(number);
  return name;
}

// Renames without replacing an existing target; falls back to a checked
// rename on file systems that do not support the no-replace flag (and in the
// browser, whose C library has no renameat2).
int rename_no_replace(const fs::path& from, const fs::path& to) {
#ifndef __EMSCRIPTEN__
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The regular files named like replace_file's temporaries for file.
std::vector<fs::path> list_temporaries(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".tmp-";
  fs::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code type_ec;
    if (name.starts_with(prefix) && it->symlink_status(type_ec).type() == fs::file_type::regular) {
      found.push_back(it->path());
    }
  }
  return found;
}

FileStamp stamp_from(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + static_cast<long long>(st.st_mtim.tv_nsec)};
}

}  // namespace

std::optional<FileStamp> stamp_of(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return stamp_from(st);
}

ReadOutcome read_file(const fs::path& file, std::size_t max_bytes) {
  ReadOutcome out;
  // Non-blocking, so a FIFO in the file's place cannot stall the open.
  const Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT) {
      out.status = ReadOutcome::Status::missing;
    } else {
      out.error = reason("cannot open", file, errno);
    }
    return out;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    out.error = reason("cannot inspect", file, errno);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.status = ReadOutcome::Status::unusable;
    out.error = file.string() + " is not a regular file";
    return out;
  }
  // Read until end of file rather than trusting st_size, but never more than the limit.
  std::string bytes;
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.error = reason("cannot read", file, errno);
      return out;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (bytes.size() > max_bytes) {
      out.status = ReadOutcome::Status::unusable;
      out.error = file.string() + " is larger than " + std::to_string(max_bytes) + " bytes";
      return out;
    }
  }
  out.status = ReadOutcome::Status::ok;
  out.bytes = std::move(bytes);
  out.stamp = stamp_from(st);
  return out;
}

Outcome replace_file(const fs::path& file, std::string_view bytes) {
  std::string temp = file.string() + ".tmp-XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return {reason("cannot create a temporary file next to", file, errno)};
  // Captures errno before anything else can change it, then cleans up.
  const auto fail = [&](const char* what) {
    const int err = errno;
    if (fd.get() >= 0) ::close(fd.release());
    ::unlink(temp.c_str());
    std::string text = std::string(what) + " " + temp;
    if (what == std::string_view("cannot rename")) text += " to " + file.string();
    return Outcome{text + ": " + std::system_category().message(err)};
  };
  if (!write_all(fd.get(), bytes)) return fail("cannot write");
  if (!sync_and_close(fd)) return fail("cannot flush");
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot rename");
  sync_directory(file);
  return {};
}

bool has_temporaries(const fs::path& file) { return !list_temporaries(file).empty(); }

void remove_leftover_temporaries(const fs::path& file) {
  std::error_code ec;
  for (const fs::path& path : list_temporaries(file)) fs::remove(path, ec);
}

Outcome move_aside(const fs::path& file, fs::path& aside) {
  for (int number = 1; number <= kMaxAsideNumber; ++number) {
    const fs::path target = aside_name(file, number);
    const int err = rename_no_replace(file, target);
    if (err == EEXIST) continue;
    if (err != 0) return {reason("cannot rename", file, err)};
    sync_directory(file);
    aside = target;
    return {};
  }
  return {"too many kept files next to " + file.string()};
}

Outcome create_file(const fs::path& file, std::string_view bytes, bool& existed, unsigned mode) {
  existed = false;
  Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(mode)));
  if (fd.get() < 0) {
    existed = errno == EEXIST;
    return {reason("cannot create", file, errno)};
  }
  if (!write_all(fd.get(), bytes) || !sync_and_close(fd)) {
    const int err = errno;
    ::unlink(file.c_str());
    return {reason("cannot write", file, err)};
  }
  sync_directory(file);
  return {};
}

Outcome copy_aside(const fs::path& file, std::string_view bytes, fs::path& aside) {
  for (int number = 1; number <= kMaxAsideNumber; ++number) {
    const fs::path target = aside_name(file, number);
    bool existed = false;
    const Outcome created = create_file(target, bytes, existed);
    if (existed) {
      const ReadOutcome existing = read_file(target, bytes.size());
      if (existing.status == ReadOutcome::Status::ok && existing.bytes == bytes) {
        aside = target;
        return {};
      }
      continue;
    }
    if (!created.ok()) return created;
    aside = target;
    return {};
  }
  return {"too many kept files next to " + file.string()};
}

}  // namespace platform::settings_io

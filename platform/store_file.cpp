#include "platform/store_file.h"

#include <system_error>

#include "platform/log.h"
#include "platform/settings_store_io.h"
#include "platform/settings_store_lock.h"

namespace platform::settings_io {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxListedEntries = 5;

// Length of the well-formed UTF-8 sequence at the start of s, or 0 if there is
// none (overlong forms, surrogates and code points above U+10FFFF are refused).
std::size_t sequence_length(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

std::string printable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    const std::size_t n = sequence_length(s);
    const bool control = n == 1 && (static_cast<unsigned char>(s[0]) < 0x20 || s[0] == 0x7F);
    if (n == 0 || control) {
      out += '?';
      s.remove_prefix(1);
    } else {
      out.append(s.substr(0, n));
      s.remove_prefix(n);
    }
  }
  return out;
}

void log(const StoreFile& f, const std::string& line) { log_store(f.log_prefix, line); }

// The first few skipped entries, joined for a log line.
std::string list_skipped(const std::vector<std::string>& skipped) {
  std::string text;
  for (std::size_t i = 0; i < skipped.size() && i < kMaxListedEntries; ++i) {
    if (i > 0) text += ", ";
    text += skipped[i];
  }
  if (skipped.size() > kMaxListedEntries)
    text += ", and " + std::to_string(skipped.size() - kMaxListedEntries) + " more";
  return text;
}

}  // namespace

bool valid_utf8(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = sequence_length(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

void log_store(std::string_view prefix, const std::string& line) { log_line(printable(std::string(prefix) + line)); }

Opened open_store(const fs::path& dir, const StoreFile& f, const Reader& read, FileStamp* known) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    log(f, "cannot use directory " + dir.string() + " (" + ec.message() + "); " + f.in_memory);
    read(nullptr);
    return Opened::memory;
  }
  std::error_code status_ec;
  const bool present = fs::symlink_status(f.file, status_ec).type() != fs::file_type::not_found;
  if (!present && !has_temporaries(f.file)) {
    read(nullptr);  // a fresh directory: nothing to read or clean up
    return Opened::disk;
  }
  // Under the lock no other instance is half-way through a write, so leftover
  // temporaries are safe to remove and a bad file is not swapped under us.
  // Without it (read-only directory, no free descriptors) nothing is removed.
  std::string lock_error;
  const FileLock lock = FileLock::acquire(f.file, lock_error);
  if (lock.held()) remove_leftover_temporaries(f.file);

  const ReadOutcome got = read_file(f.file, f.max_bytes);
  const std::string name = f.file.string();
  if (got.status == ReadOutcome::Status::failed) {
    // Nothing is known about the content, so it is neither moved nor overwritten.
    log(f, got.error + "; left it untouched, " + f.started_default + " and nothing is saved during this run");
    read(nullptr);
    return Opened::memory;
  }
  if (got.status == ReadOutcome::Status::missing) {
    read(nullptr);
    return Opened::disk;
  }
  Parsed parsed;
  if (got.status == ReadOutcome::Status::ok) {
    parsed = read(&got.bytes);
    if (known) *known = got.stamp;
  } else {
    parsed.problem = got.error;
  }
  if (!parsed.usable()) {
    // Keep the unusable file under a new name so nothing is lost, then start empty.
    read(nullptr);
    fs::path aside;
    const Outcome moved = move_aside(f.file, aside);
    if (moved.ok()) {
      log(f, name + " is unusable (" + parsed.problem + "); moved it to " + aside.string() + " and " + f.started_empty);
      return Opened::disk;
    }
    log(f, name + " is unusable (" + parsed.problem + ") and could not be moved aside (" + moved.error +
               "); left it untouched, " + f.in_memory);
    return Opened::memory;
  }
  if (parsed.skipped.empty()) return Opened::disk;
  // The next write drops the skipped entries, so keep the file as it is now.
  fs::path aside;
  const Outcome copied = copy_aside(f.file, got.bytes, aside);
  const std::string what = "skipped " + std::to_string(parsed.skipped.size()) + " unusable entries in " + name + ": " +
                           list_skipped(parsed.skipped);
  if (copied.ok()) {
    log(f, what + "; the original is kept as " + aside.string());
    return Opened::disk;
  }
  log(f, what + "; could not keep a copy (" + copied.error + "), so the file is left untouched and " + f.in_memory);
  return Opened::memory;
}

std::string write_merged(const StoreFile& f, const Reader& read,
                         const std::function<std::optional<std::string>(std::string& error)>& encode,
                         FileStamp* known) {
  std::string error;
  const FileLock lock = FileLock::acquire(f.file, error);
  if (!lock.held()) return error;

  // What is on disk now, which another instance may have changed since we read it.
  const std::optional<FileStamp> now = known ? stamp_of(f.file) : std::nullopt;
  const bool unchanged = now && *now == *known;
  const ReadOutcome got = unchanged ? ReadOutcome{} : read_file(f.file, f.max_bytes);
  bool keep_copy = false;  // of a file whose unusable entries the new one drops
  if (unchanged) {
    read(nullptr);
  } else if (got.status == ReadOutcome::Status::failed) {
    return got.error;
  } else if (got.status == ReadOutcome::Status::missing) {
    read(nullptr);
  } else {
    Parsed parsed;
    if (got.status == ReadOutcome::Status::ok) {
      parsed = read(&got.bytes);
    } else {
      parsed.problem = got.error;
    }
    fs::path aside;
    if (!parsed.usable()) {
      // Replaced by something unusable during the run: keep it aside and write ours.
      const Outcome moved = move_aside(f.file, aside);
      if (!moved.ok()) return "it became unusable (" + parsed.problem + ") and cannot be moved aside: " + moved.error;
      log(f, f.file.string() + " became unusable (" + parsed.problem + "); moved it to " + aside.string());
      read(nullptr);
    } else {
      keep_copy = !parsed.skipped.empty();
    }
  }

  const std::optional<std::string> encoded = encode(error);
  if (!error.empty()) return error;
  if (!encoded) return {};
  const std::string& bytes = *encoded;
  if (keep_copy) {
    fs::path aside;
    const Outcome copied = copy_aside(f.file, got.bytes, aside);
    if (!copied.ok()) return "cannot keep a copy of its unusable entries: " + copied.error;
  }
  if (bytes.size() > f.max_bytes) {
    return "with what is on disk the file would grow beyond " + std::to_string(f.max_bytes) + " bytes";
  }
  const Outcome written = replace_file(f.file, bytes);
  if (!written.ok()) return written.error;
  if (known) *known = stamp_of(f.file).value_or(FileStamp{});
  return {};
}

}  // namespace platform::settings_io

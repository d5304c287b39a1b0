#pragma once
// The life of a store kept in one file, shared by the stores that keep the
// app's data between runs: opening it at start-up and writing it over what is
// on disk under the lock. The store says how to read its bytes and how to
// write its entries; this says what happens around that:
//
//   - a fresh directory is made; temporaries of writers that are gone are
//     removed, under the lock, so a write still in progress is never touched;
//   - a file that cannot be read (permissions, I/O) is left untouched and
//     the store runs in memory only;
//   - an unusable file is moved aside under a new name and the store starts
//     empty; a file with unusable entries is copied aside before the next
//     write drops them;
//   - a write reads the file under the lock, lets the store merge its changes
//     into it, and replaces it atomically (temporary file, flush, rename).
//
// Every problem is logged as one line that names the file and what was done.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store_io.h"

namespace platform::settings_io {

/// A store's file and the words its log lines use.
struct StoreFile {
  std::filesystem::path file;
  std::size_t max_bytes = 0;
  std::string log_prefix;       // starts each log line, e.g. "settings: "
  std::string in_memory;        // e.g. "settings are kept in memory only for this run"
  std::string started_empty;    // after an unusable file was moved aside, e.g. "started with empty settings"
  std::string started_default;  // when the file could not be read, e.g. "started with default settings"
};

/// What a store made of a file's bytes: nothing (problem says why), or its
/// entries, some perhaps left out (each with its reason).
struct Parsed {
  std::string problem;
  std::vector<std::string> skipped;
  bool usable() const { return problem.empty(); }
};
/// Reads the file's bytes into the store; null bytes: there is no usable file
/// (none, or it was moved aside), so the store starts from nothing.
using Reader = std::function<Parsed(const std::string* bytes)>;

/// Whether the store may write its file during this run.
enum class Opened { memory, disk };

/// Opens the store's file in dir (made if needed) at start-up, reading it
/// through read (with null bytes when there is no file). Never throws on bad
/// content. With `known`, sets it to the stamp of the file read.
Opened open_store(const std::filesystem::path& dir, const StoreFile& f, const Reader& read, FileStamp* known = nullptr);

/// One write under the lock: read gets the file as it is now (null bytes when
/// there is none or it turned unusable and was moved aside) and merges the
/// store's changes into it; encode then returns the file's new bytes, nothing
/// when the file holds them already (it is left as it is), or sets error.
/// Returns why the write failed, or "" when the file holds the changes.
/// With `known`, the stamp of the file as the store last read or wrote it: a
/// file that still has that stamp is not read again (read gets null bytes, and
/// the store merges into what it knows), and the new file's stamp is kept in it.
std::string write_merged(const StoreFile& f, const Reader& read,
                         const std::function<std::optional<std::string>(std::string& error)>& encode,
                         FileStamp* known = nullptr);

/// Whether text is well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool valid_utf8(std::string_view text);
/// Logs prefix + line as one printable line of valid UTF-8, even where it
/// quotes bad file content: control characters and broken sequences become '?'.
void log_store(std::string_view prefix, const std::string& line);

}  // namespace platform::settings_io

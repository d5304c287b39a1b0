#pragma once
// File operations behind SettingsStore: bounded reads, crash-safe replacement
// and keeping bad files aside without ever overwriting an earlier one.
// Every function reports failure as a readable reason instead of throwing.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::settings_io {

struct Outcome {
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

/// Which file a path named when it was looked at: a write that replaces it, or
/// any change of its content, gives another stamp.
struct FileStamp {
  unsigned long long device = 0, inode = 0;
  long long size = -1, modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};
/// The stamp of the file at path now; nothing when there is none.
std::optional<FileStamp> stamp_of(const std::filesystem::path& file);

struct ReadOutcome {
  // failed: the file could not be opened or read (permissions, I/O, no free
  // descriptors), which says nothing about its content; unusable: what is
  // there is not a settings file (not a regular file, or too large).
  enum class Status { ok, missing, failed, unusable };
  Status status = Status::failed;
  std::string bytes;
  std::string error;
  FileStamp stamp;  // of the file read (ok)
};

/// Reads the whole file; files larger than max_bytes count as unusable.
ReadOutcome read_file(const std::filesystem::path& file, std::size_t max_bytes);

/// Replaces file with bytes: writes "<file>.tmp-XXXXXX" next to it, fsyncs it,
/// renames it over file and fsyncs the directory. On failure the temporary
/// file is removed and file is left as it was. Callers hold the FileLock.
Outcome replace_file(const std::filesystem::path& file, std::string_view bytes);

/// True when temporary files of replace_file lie next to file.
bool has_temporaries(const std::filesystem::path& file);

/// Removes temporary files left by an interrupted replace_file. Only call it
/// while holding the FileLock of file: every writer holds it from creating its
/// temporary to renaming it, so what is found then belongs to writers that are gone.
void remove_leftover_temporaries(const std::filesystem::path& file);

/// Creates file, never over an existing one (then `existed` is set), and writes
/// bytes to it, flushed. On failure nothing is left behind.
Outcome create_file(const std::filesystem::path& file, std::string_view bytes, bool& existed, unsigned mode = 0600);

/// Renames file to the first free "<file>.bad-<N>"; sets aside to the new name.
Outcome move_aside(const std::filesystem::path& file, std::filesystem::path& aside);

/// Keeps bytes (the current content of file) as "<file>.bad-<N>". When an
/// existing "<file>.bad-<N>" already holds exactly these bytes it is reused, so
/// opening the same file again does not pile up copies.
Outcome copy_aside(const std::filesystem::path& file, std::string_view bytes, std::filesystem::path& aside);

}  // namespace platform::settings_io

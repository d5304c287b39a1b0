#pragma once
// Settings the app keeps between runs: integers and texts under text keys,
// stored as one pretty-printed JSON file. Every write replaces the file
// atomically (temporary file, fsync, rename, fsync of the directory), so a
// crash leaves either the previous or the new settings on disk.
//
// Several instances of the app may share the file: writes are serialised by an
// advisory lock beside it, and each write reads the file under that lock and
// puts back only the keys this instance changed, so no instance drops
// another's changes. A change is written unless the file already holds it,
// whatever this instance held before.
//
// Bad content never stops the app: an unusable file is moved aside under a
// new name and the store starts empty; entries of a wrong type are skipped
// after a copy of the file is kept aside. A file that cannot be read at all
// (permissions, I/O error) is left untouched: the store starts with defaults
// and writes nothing during the run. When a write fails, or the lock stays
// held by a stuck instance for a second, the changes stay in memory and the
// next change tries again with all of them, as does the store when it goes;
// the failure and the recovery are each logged once (the file's life is
// store_file.h's, shared with the record of play). Not thread-safe: use it
// from one thread.
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class SettingsStore {
 public:
  using Value = std::variant<int, std::string>;
  using Entries = std::map<std::string, Value, std::less<>>;

  /// Opens <dir>/settings.json, creating dir if needed. Never throws on bad content.
  static SettingsStore open(const std::filesystem::path& dir);
  /// A store that lives in memory only (tests, or when no directory can be used).
  static SettingsStore in_memory();

  SettingsStore(SettingsStore&& other) noexcept;
  SettingsStore& operator=(SettingsStore&& other) noexcept;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  /// Makes a last attempt to save changes that have not reached the file.
  ~SettingsStore();

  /// The integer under key; 0 when absent or when the key holds a text.
  int get_int(std::string_view key) const;
  void set_int(std::string_view key, int value);
  /// The text under key; "" when absent or when the key holds an integer.
  std::string get_text(std::string_view key) const;
  /// Keys and texts must be valid UTF-8, and the whole file stays within 1 MiB;
  /// anything else is refused with a log line and the old value kept.
  void set_text(std::string_view key, std::string_view value);
  bool has_key(std::string_view key) const;
  /// True while every change has reached the file; false for in_memory(), an
  /// unusable directory or unreadable file, and while writes are failing.
  bool persistent() const { return m_mode == Mode::disk && !m_failing; }
  /// Every key and value, sorted by key (for the automation dump).
  const Entries& entries() const { return m_entries; }
  /// The settings file; empty for in_memory().
  const std::filesystem::path& file() const { return m_file; }

 private:
  enum class Mode { memory, disk };

  SettingsStore() = default;
  void set_value(std::string_view key, Value value);
  // Writes the pending keys over what is on disk unless it holds them already;
  // returns why it failed, or "".
  std::string save_pending();
  // save_pending, logging the first failure and the recovery after it.
  void save_and_log();
  // A last save_and_log of changes not yet in the file, when this store goes or is replaced.
  void save_before_going() noexcept;

  Entries m_entries;
  // Keys changed here that have not reached the file yet.
  std::set<std::string, std::less<>> m_pending;
  std::filesystem::path m_file;
  Mode m_mode = Mode::memory;
  bool m_failing = false;  // the last write failed; logged once
};

/// Default directory: $XDG_CONFIG_HOME/talvesh, else $HOME/.config/talvesh, else ./talvesh-config.
std::filesystem::path default_config_dir();

}  // namespace platform

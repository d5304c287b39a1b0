#pragma once
// Settings the app keeps between runs: integers and texts under text keys,
// stored as one pretty-printed JSON file. Every write replaces the file
// atomically (temporary file, fsync, rename, fsync of the directory), so a
// crash leaves either the previous or the new settings on disk.
//
// Bad content never stops the app: an unusable file is moved aside under a
// new name and the store starts empty; entries of a wrong type are skipped
// after a copy of the file is kept aside. When the disk cannot be written the
// store goes on in memory, says so once in the log, and leaves the old file
// alone. Not thread-safe: use it from one thread.
#include <filesystem>
#include <functional>
#include <map>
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
  ~SettingsStore() = default;

  /// The integer under key; 0 when absent or when the key holds a text.
  int get_int(std::string_view key) const;
  void set_int(std::string_view key, int value);
  /// The text under key; "" when absent or when the key holds an integer.
  std::string get_text(std::string_view key) const;
  /// Keys and texts must be valid UTF-8, and the whole file stays within 1 MiB;
  /// anything else is refused with a log line and the old value kept.
  void set_text(std::string_view key, std::string_view value);
  bool has_key(std::string_view key) const;
  /// False once running in memory (in_memory(), unusable directory, failed write).
  bool persistent() const { return m_persistent; }
  /// Every key and value, sorted by key (for the automation dump).
  const Entries& entries() const { return m_entries; }
  /// The settings file; empty for in_memory().
  const std::filesystem::path& file() const { return m_file; }

 private:
  SettingsStore() = default;
  void set_value(std::string_view key, Value value);
  void fall_back_to_memory(const std::string& why);

  Entries m_entries;
  std::filesystem::path m_file;
  bool m_persistent = false;
};

/// Default directory: $XDG_CONFIG_HOME/talvesh, else $HOME/.config/talvesh, else ./talvesh-config.
std::filesystem::path default_config_dir();

}  // namespace platform

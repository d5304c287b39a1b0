#include "platform/settings_store.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/settings_store_io.h"
#include "platform/settings_store_lock.h"

namespace platform {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr int kFormatVersion = 1;
constexpr std::size_t kMaxFileBytes = 1 << 20;  // settings are tiny; anything bigger is not ours
constexpr std::size_t kMaxListedKeys = 5;

// Length of the well-formed UTF-8 sequence at the start of s, or 0 if there is
// none (overlong forms, surrogates and code points above U+10FFFF are refused).
std::size_t utf8_sequence_length(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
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
  if (s.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

bool valid_utf8(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = utf8_sequence_length(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

// Log lines stay one printable line of valid UTF-8 even when they quote bad
// file content: control characters and broken sequences become '?'.
std::string printable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    const std::size_t n = utf8_sequence_length(s);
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

void log_settings(const std::string& line) { log_line(printable("settings: " + line)); }

struct Loaded {
  bool usable = false;
  std::string problem;  // why the file is unusable
  SettingsStore::Entries entries;
  std::vector<std::string> skipped;  // entries that were left out, with the reason
};

std::string describe_skipped(const std::string& key, const std::string& why) {
  return json(key).dump() + " (" + why + ")";
}

// Converts one stored JSON value; returns the reason when it is not an int32 or a text.
std::string convert_value(const json& value, SettingsStore::Value& out) {
  if (value.is_string()) {
    out = value.get<std::string>();
    return {};
  }
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      const auto number = value.get<std::uint64_t>();
      if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return "number out of range";
      out = static_cast<int>(number);
      return {};
    }
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
      return "number out of range";
    }
    out = static_cast<int>(number);
    return {};
  }
  if (value.is_number_float()) return "fraction or number out of range";
  return value.type_name();
}

Loaded parse_settings(const std::string& bytes) {
  Loaded loaded;
  // Values are read one level deep and a nested one is skipped, never walked:
  // the file may nest as deep as it likes.
  JsonError error;
  std::optional<json> parsed = parse_json(bytes, error, std::numeric_limits<int>::max());
  if (!parsed) {
    loaded.problem = "not valid JSON: " + error.what;
    return loaded;
  }
  const json doc = std::move(*parsed);
  if (!doc.is_object()) {
    loaded.problem = std::string("the top level is not an object (") + doc.type_name() + ")";
    return loaded;
  }
  const auto format = doc.find("format");
  if (format == doc.end()) {
    loaded.problem = "no \"format\" version";
    return loaded;
  }
  if (!format->is_number_integer() || *format != kFormatVersion) {
    // A list or an object is named by its type: printing it would walk every level of it.
    loaded.problem = "unknown \"format\" version " + (format->is_structured() ? format->type_name() : format->dump());
    return loaded;
  }
  const auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) {
    loaded.problem = values == doc.end() ? "no \"values\""
                                         : std::string("\"values\" is not an object (") + values->type_name() + ")";
    return loaded;
  }
  for (const auto& [key, value] : doc.items()) {
    if (key != "format" && key != "values") loaded.skipped.push_back(describe_skipped(key, "unknown member"));
  }
  for (const auto& [key, value] : values->items()) {
    SettingsStore::Value converted;
    const std::string why = convert_value(value, converted);
    if (why.empty()) {
      loaded.entries.emplace(key, std::move(converted));
    } else {
      loaded.skipped.push_back(describe_skipped(key, why));
    }
  }
  loaded.usable = true;
  return loaded;
}

std::string list_skipped(const std::vector<std::string>& skipped) {
  std::string text;
  for (std::size_t i = 0; i < skipped.size() && i < kMaxListedKeys; ++i) {
    if (i > 0) text += ", ";
    text += skipped[i];
  }
  if (skipped.size() > kMaxListedKeys) text += ", and " + std::to_string(skipped.size() - kMaxListedKeys) + " more";
  return text;
}

std::string serialize(const SettingsStore::Entries& entries) {
  json values = json::object();
  // Plain pair access: clang 14 cannot capture a structured binding in a lambda.
  for (const auto& entry : entries) {
    const std::string& key = entry.first;
    std::visit([&values, &key](const auto& v) { values[key] = v; }, entry.second);
  }
  const json doc = {{"format", kFormatVersion}, {"values", std::move(values)}};
  return doc.dump(2) + "\n";
}

}  // namespace

SettingsStore SettingsStore::in_memory() { return SettingsStore(); }

SettingsStore SettingsStore::open(const fs::path& dir) {
  SettingsStore store;
  store.m_file = dir / "settings.json";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    log_settings("cannot use directory " + dir.string() + " (" + ec.message() +
                 "); settings are kept in memory only for this run");
    return store;
  }
  std::error_code status_ec;
  const bool present = fs::symlink_status(store.m_file, status_ec).type() != fs::file_type::not_found;
  if (!present && !settings_io::has_temporaries(store.m_file)) {
    store.m_mode = Mode::disk;  // a fresh directory: nothing to read or clean up
    return store;
  }
  // Under the lock no other instance is half-way through a write, so leftover
  // temporaries are safe to remove and a bad file is not swapped under us.
  // Without it (read-only directory, no free descriptors) nothing is removed.
  std::string lock_error;
  const settings_io::FileLock lock = settings_io::FileLock::acquire(store.m_file, lock_error);
  if (lock.held()) settings_io::remove_leftover_temporaries(store.m_file);

  const settings_io::ReadOutcome read = settings_io::read_file(store.m_file, kMaxFileBytes);
  const std::string name = store.m_file.string();
  if (read.status == settings_io::ReadOutcome::Status::failed) {
    // Nothing is known about the content, so it is neither moved nor overwritten.
    log_settings(read.error +
                 "; left it untouched, started with default settings and nothing is saved during this run");
    return store;
  }
  store.m_mode = Mode::disk;
  if (read.status == settings_io::ReadOutcome::Status::missing) return store;
  Loaded loaded;
  if (read.status == settings_io::ReadOutcome::Status::ok) {
    loaded = parse_settings(read.bytes);
  } else {
    loaded.problem = read.error;
  }

  if (!loaded.usable) {
    // Keep the unusable file under a new name so nothing is lost, then start empty.
    fs::path aside;
    const settings_io::Outcome moved = settings_io::move_aside(store.m_file, aside);
    if (moved.ok()) {
      log_settings(name + " is unusable (" + loaded.problem + "); moved it to " + aside.string() +
                   " and started with empty settings");
    } else {
      store.m_mode = Mode::memory;
      log_settings(name + " is unusable (" + loaded.problem + ") and could not be moved aside (" + moved.error +
                   "); left it untouched, settings are kept in memory only for this run");
    }
    return store;
  }

  store.m_entries = std::move(loaded.entries);
  if (!loaded.skipped.empty()) {
    // The next write drops the skipped entries, so keep the file as it is now.
    fs::path aside;
    const settings_io::Outcome copied = settings_io::copy_aside(store.m_file, read.bytes, aside);
    const std::string what = "skipped " + std::to_string(loaded.skipped.size()) + " unusable entries in " + name +
                             ": " + list_skipped(loaded.skipped);
    if (copied.ok()) {
      log_settings(what + "; the original is kept as " + aside.string());
    } else {
      store.m_mode = Mode::memory;
      log_settings(what + "; could not keep a copy (" + copied.error +
                   "), so the file is left untouched and settings are kept in memory only for this run");
    }
  }
  return store;
}

SettingsStore::SettingsStore(SettingsStore&& other) noexcept
    : m_entries(std::move(other.m_entries)),
      m_pending(std::move(other.m_pending)),
      m_file(std::move(other.m_file)),
      m_mode(std::exchange(other.m_mode, Mode::memory)),
      m_failing(std::exchange(other.m_failing, false)) {
  other.m_entries.clear();
  other.m_pending.clear();
  other.m_file.clear();
}

SettingsStore::~SettingsStore() { save_before_going(); }

void SettingsStore::save_before_going() noexcept {
  if (m_mode != Mode::disk || m_pending.empty()) return;
  try {
    save_and_log();
  } catch (const std::exception&) {
    // Out of memory on the way out: the file keeps what it had.
  }
}

SettingsStore& SettingsStore::operator=(SettingsStore&& other) noexcept {
  if (this != &other) {
    save_before_going();
    m_entries = std::move(other.m_entries);
    m_pending = std::move(other.m_pending);
    m_file = std::move(other.m_file);
    m_mode = std::exchange(other.m_mode, Mode::memory);
    m_failing = std::exchange(other.m_failing, false);
    other.m_entries.clear();
    other.m_pending.clear();
    other.m_file.clear();
  }
  return *this;
}

int SettingsStore::get_int(std::string_view key) const {
  const auto it = m_entries.find(key);
  if (it == m_entries.end()) return 0;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : 0;
}

std::string SettingsStore::get_text(std::string_view key) const {
  const auto it = m_entries.find(key);
  if (it == m_entries.end()) return {};
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string();
}

bool SettingsStore::has_key(std::string_view key) const { return m_entries.find(key) != m_entries.end(); }

void SettingsStore::set_int(std::string_view key, int value) { set_value(key, value); }

void SettingsStore::set_text(std::string_view key, std::string_view value) { set_value(key, std::string(value)); }

void SettingsStore::set_value(std::string_view key, Value value) {
  // The file is UTF-8 JSON; bytes that cannot be stored there faithfully are refused
  // rather than saved altered or left to fail every later write.
  const std::string* text = std::get_if<std::string>(&value);
  const std::string shown = json(std::string(key)).dump(-1, ' ', false, json::error_handler_t::replace);
  if (!valid_utf8(key) || (text && !valid_utf8(*text))) {
    log_settings("refused to store " + shown + ": the key or text is not valid UTF-8");
    return;
  }
  auto it = m_entries.find(key);
  std::optional<Value> previous;
  if (it != m_entries.end()) {
    // The same value here may not be the value on disk: another copy of the app
    // may have written another since. Whether to write is decided under the lock.
    if (it->second == value && m_mode != Mode::disk) return;
    previous = std::exchange(it->second, std::move(value));
  } else {
    it = m_entries.emplace(std::string(key), std::move(value)).first;
  }
  if (m_mode != Mode::disk) return;

  std::string bytes;
  try {
    bytes = serialize(m_entries);
  } catch (const json::exception&) {
    bytes.clear();  // cannot happen for valid UTF-8; the write below reports it
  }
  if (bytes.size() > kMaxFileBytes) {
    // A file this large would be refused when read back, so the value is not taken.
    if (previous) {
      it->second = std::move(*previous);
    } else {
      m_entries.erase(it);
    }
    log_settings("refused to store " + shown + ": the settings file would grow beyond " +
                 std::to_string(kMaxFileBytes) + " bytes");
    return;
  }
  m_pending.emplace(key);
  save_and_log();
}

void SettingsStore::save_and_log() {
  const std::string error = save_pending();
  if (error.empty()) {
    if (std::exchange(m_failing, false)) {
      log_settings("saved " + m_file.string() + " again; it holds every change made so far");
    }
  } else if (!std::exchange(m_failing, true)) {
    log_settings("could not save " + m_file.string() + " (" + error +
                 "); the file on disk is unchanged, changes are kept in memory and saved with the next change");
  }
}

std::string SettingsStore::save_pending() {
  std::string error;
  const settings_io::FileLock lock = settings_io::FileLock::acquire(m_file, error);
  if (!lock.held()) return error;

  // What is on disk now, which another instance may have changed since we read it.
  const settings_io::ReadOutcome read = settings_io::read_file(m_file, kMaxFileBytes);
  if (read.status == settings_io::ReadOutcome::Status::failed) return read.error;
  Entries merged;
  if (read.status == settings_io::ReadOutcome::Status::missing) {
    merged = m_entries;
  } else {
    Loaded loaded;
    if (read.status == settings_io::ReadOutcome::Status::ok) {
      loaded = parse_settings(read.bytes);
    } else {
      loaded.problem = read.error;
    }
    fs::path aside;
    if (!loaded.usable) {
      // Replaced by something unusable during the run: keep it aside and write ours.
      const settings_io::Outcome moved = settings_io::move_aside(m_file, aside);
      if (!moved.ok()) return "it became unusable (" + loaded.problem + ") and cannot be moved aside: " + moved.error;
      log_settings(m_file.string() + " became unusable (" + loaded.problem + "); moved it to " + aside.string());
      merged = m_entries;
    } else {
      merged = std::move(loaded.entries);
      bool changed = false;
      for (const std::string& key : m_pending) {
        const Value& ours = m_entries.find(key)->second;
        const auto [at, added] = merged.try_emplace(key, ours);
        if (added) {
          changed = true;
        } else if (at->second != ours) {
          at->second = ours;
          changed = true;
        }
      }
      if (!changed) {
        // The file already holds every change: take up the rest of it, write nothing.
        m_entries = std::move(merged);
        m_pending.clear();
        return {};
      }
      if (!loaded.skipped.empty()) {
        const settings_io::Outcome copied = settings_io::copy_aside(m_file, read.bytes, aside);
        if (!copied.ok()) return "cannot keep a copy of its unusable entries: " + copied.error;
      }
    }
  }

  std::string bytes;
  try {
    bytes = serialize(merged);
  } catch (const json::exception& e) {
    return std::string("cannot encode the settings: ") + e.what();
  }
  if (bytes.size() > kMaxFileBytes) {
    return "with the other settings on disk the file would grow beyond " + std::to_string(kMaxFileBytes) + " bytes";
  }
  const settings_io::Outcome written = settings_io::replace_file(m_file, bytes);
  if (!written.ok()) return written.error;
  m_entries = std::move(merged);
  m_pending.clear();
  return {};
}

fs::path default_config_dir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Relative values are invalid for this variable and are ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "talvesh";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".config" / "talvesh";
  return fs::path("talvesh-config");
}

}  // namespace platform

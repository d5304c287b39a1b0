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
#include "platform/store_file.h"

namespace platform {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr int kFormatVersion = 1;
constexpr std::size_t kMaxFileBytes = 1 << 20;  // settings are tiny; anything bigger is not ours

settings_io::StoreFile settings_file(const fs::path& dir) {
  return {dir / "settings.json",
          kMaxFileBytes,
          "settings: ",
          "settings are kept in memory only for this run",
          "started with empty settings",
          "started with default settings"};
}

void log_settings(const std::string& line) { settings_io::log_store("settings: ", line); }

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
  std::optional<json> parsed = parse_versioned(bytes, kFormatVersion, loaded.problem, std::numeric_limits<int>::max());
  if (!parsed) return loaded;
  const json doc = std::move(*parsed);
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
  const settings_io::StoreFile f = settings_file(dir);
  store.m_file = f.file;
  const auto read = [&store](const std::string* bytes) -> settings_io::Parsed {
    if (!bytes) {
      store.m_entries.clear();
      return {};
    }
    Loaded loaded = parse_settings(*bytes);
    if (!loaded.usable) return {loaded.problem, {}};
    store.m_entries = std::move(loaded.entries);
    return {{}, std::move(loaded.skipped)};
  };
  store.m_mode = settings_io::open_store(dir, f, read) == settings_io::Opened::disk ? Mode::disk : Mode::memory;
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
  if (!settings_io::valid_utf8(key) || (text && !settings_io::valid_utf8(*text))) {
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
  Entries merged;
  bool held = false;  // the file already holds every change
  const auto read = [&](const std::string* bytes) -> settings_io::Parsed {
    // No file, or one that turned unusable and was moved aside: write ours.
    if (!bytes) {
      merged = m_entries;
      return {};
    }
    Loaded loaded = parse_settings(*bytes);
    if (!loaded.usable) return {loaded.problem, {}};
    merged = std::move(loaded.entries);
    held = true;
    for (const std::string& key : m_pending) {
      const Value& ours = m_entries.find(key)->second;
      const auto [at, added] = merged.try_emplace(key, ours);
      if (!added && at->second == ours) continue;
      at->second = ours;
      held = false;
    }
    return {{}, std::move(loaded.skipped)};
  };
  const auto encode = [&](std::string& error) -> std::optional<std::string> {
    // The file already holds every change: take up the rest of it, write nothing.
    if (held) return std::nullopt;
    try {
      return serialize(merged);
    } catch (const json::exception& e) {
      error = std::string("cannot encode the settings: ") + e.what();
      return std::string();
    }
  };
  const std::string error = settings_io::write_merged(settings_file(m_file.parent_path()), read, encode);
  if (!error.empty()) return error;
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

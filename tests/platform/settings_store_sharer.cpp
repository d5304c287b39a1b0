// One of two instances sharing a settings directory: makes <changes> changes
// to its own keys <prefix>0..<prefix>7, reopening the store every <per_open>
// changes as a new start of the app would. On each reopen its own keys must
// still hold what it last wrote, whatever the other instance wrote meanwhile.
// Prints one summary line, with how often a reopen found the other instance's
// keys changed (so the test knows the two really ran at the same time); exits
// non-zero with the reason on the first fault.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace {

constexpr int kKeys = 8;

[[noreturn]] void fail(const std::string& why) {
  std::printf("fault: %s\n", why.c_str());
  for (const std::string& line : platform::log_lines()) std::printf("log: %s\n", line.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <directory> <key prefix> <changes> <changes per open>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::string prefix = argv[2];
  const int changes = std::atoi(argv[3]);
  const int per_open = std::max(1, std::atoi(argv[4]));
  platform::log_set_quiet(true);

  int opens = 0;
  int others_changed = 0;
  platform::SettingsStore::Entries others;
  platform::SettingsStore store = platform::SettingsStore::in_memory();
  for (int i = 0; i < changes; ++i) {
    if (i % per_open == 0) {
      store = platform::SettingsStore::open(dir);
      ++opens;
      platform::SettingsStore::Entries now;
      for (const auto& entry : store.entries()) {
        if (!entry.first.starts_with(prefix)) now.insert(entry);
      }
      if (opens > 1 && now != others) ++others_changed;
      others = std::move(now);
      for (int done = std::max(0, i - kKeys); done < i; ++done) {
        const std::string key = prefix + std::to_string(done % kKeys);
        if (store.get_int(key) != done) {
          fail("after reopening, " + key + " is " + std::to_string(store.get_int(key)) + ", want " +
               std::to_string(done));
        }
      }
    }
    store.set_int(prefix + std::to_string(i % kKeys), i);
    if (!store.persistent()) fail("change " + std::to_string(i) + " was not saved");
  }
  if (!platform::log_lines().empty()) fail("the store logged a problem");
  std::printf("changes=%d opens=%d others_changed=%d\n", changes, opens, others_changed);
  return 0;
}

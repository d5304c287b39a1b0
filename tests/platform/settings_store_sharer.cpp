// One of two instances sharing a settings directory: makes <changes> changes
// to its own keys <prefix>0..<prefix>7, reopening the store every <per_open>
// changes as a new start of the app would. On each reopen its own keys must
// still hold what it last wrote, whatever the other instance wrote meanwhile.
// With "record" it counts instead, in the record of play, one card of its own
// letter (the number <prefix>) a change, and on each reopen its letter must
// hold every card it counted. Prints one summary line, with how often a reopen
// found the other instance's keys or counts changed (so the test knows the two
// really ran at the same time); exits non-zero with the reason on the first fault.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/record_store.h"
#include "platform/settings_store.h"

namespace {

constexpr int kKeys = 8;

[[noreturn]] void fail(const std::string& why) {
  std::printf("fault: %s\n", why.c_str());
  for (const std::string& line : platform::log_lines()) std::printf("log: %s\n", line.c_str());
  std::exit(1);
}

// The cards of each letter in the record.
std::vector<int> cards(platform::RecordStore& r) {
  std::vector<int> out;
  for (int n = 1; n <= platform::PlayRecord::kLetters; ++n)
    out.push_back(platform::at(platform::letter_totals(r.record(), n).tallies, platform::Tally::cards_shown));
  return out;
}

int count_cards(const std::filesystem::path& dir, int letter, int changes, int per_open) {
  int opens = 0;
  int others_changed = 0;
  std::vector<int> others;
  for (int i = 0; i < changes; i += per_open) {
    platform::RecordStore r = platform::RecordStore::open(dir, [] { return 20150; });
    ++opens;
    std::vector<int> now = cards(r);
    if (now[static_cast<std::size_t>(letter - 1)] != i)
      fail("after reopening, letter " + std::to_string(letter) + " has " +
           std::to_string(now[static_cast<std::size_t>(letter - 1)]) + " cards, want " + std::to_string(i));
    now[static_cast<std::size_t>(letter - 1)] = 0;
    if (opens > 1 && now != others) ++others_changed;
    others = std::move(now);
    for (int k = i; k < std::min(changes, i + per_open); ++k) {
      r.count(letter, platform::Tally::cards_shown);
      r.play(1);  // a write falls due now and then while it counts on
    }
    if (!r.flush()) fail("the counts of open " + std::to_string(opens) + " were not saved");
  }
  if (!platform::log_lines().empty()) fail("the record logged a problem");
  std::printf("changes=%d opens=%d others_changed=%d\n", changes, opens, others_changed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s <directory> <key prefix> <changes> <changes per open> [record]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::string prefix = argv[2];
  const int changes = std::atoi(argv[3]);
  const int per_open = std::max(1, std::atoi(argv[4]));
  platform::log_set_quiet(true);
  if (argc == 6 && std::string(argv[5]) == "record") return count_cards(dir, std::atoi(argv[2]), changes, per_open);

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

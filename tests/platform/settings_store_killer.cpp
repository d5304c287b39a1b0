// Kill campaign for the settings store and the record of play: forks a writer
// that keeps writing the next state (the settings' "state" replaced by the
// next payload; one more card counted in the record), SIGKILLs it after a
// random delay, then checks that the file still opens cleanly and holds the
// state before or after the interrupted write. Repeats, then prints one
// summary line (and the first loss, if any). Runs as its own small process
// because forking a large test process, above all a sanitized one, costs many
// times more.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/record_store.h"
#include "platform/settings_store.h"
#include "tests/platform/settings_store_kill_payload.h"

namespace {

namespace fs = std::filesystem;
using platform::SettingsStore;
using settings_test::index_of;
using settings_test::payload;
using std::chrono::microseconds;

// What is killed: the settings or the record, each written one state at a time.
struct Subject {
  const char* file;
  // Opens the store as a new run would; the state it holds, -1 when unknown.
  int (*state)(const fs::path& dir);
  // Writes the next state, durably; false when it could not.
  struct Writer {
    virtual ~Writer() = default;
    virtual bool write_next(int next) = 0;
  };
  std::unique_ptr<Writer> (*open)(const fs::path& dir);
  // Puts a known state back after a loss.
  void (*restore)(const fs::path& dir, int state);
};

struct SettingsWriter : Subject::Writer {
  explicit SettingsWriter(const fs::path& dir) : store(SettingsStore::open(dir)) {}
  bool write_next(int next) override {
    store.set_text("state", payload(next));
    return store.persistent();
  }
  SettingsStore store;
};

// The record's state is the cards counted on its one day, over its 28 letters.
constexpr platform::Day kDay = 20150;
platform::RecordStore open_record(const fs::path& dir) {
  return platform::RecordStore::open(
      dir, [] { return kDay; }, platform::RecordStore::Writes::caller);
}
int cards_counted(platform::RecordStore& r) {
  int n = 0;
  for (int letter = 1; letter <= platform::PlayRecord::kLetters; ++letter)
    n += platform::at(platform::letter_totals(r.record(), letter).tallies, platform::Tally::cards_shown);
  return n;
}

struct RecordWriter : Subject::Writer {
  explicit RecordWriter(const fs::path& dir) : store(open_record(dir)) {}
  bool write_next(int next) override {
    store.count(1 + next % platform::PlayRecord::kLetters, platform::Tally::cards_shown);
    return store.flush();
  }
  platform::RecordStore store;
};

const Subject kSettings{
    "settings.json", [](const fs::path& dir) { return index_of(SettingsStore::open(dir).get_text("state")); },
    [](const fs::path& dir) -> std::unique_ptr<Subject::Writer> { return std::make_unique<SettingsWriter>(dir); },
    [](const fs::path& dir, int state) {
      SettingsStore store = SettingsStore::open(dir);
      store.set_int("Uroven_igri", 3);
      store.set_text("state", payload(state));
    }};

const Subject kRecord{
    "progress.json",
    [](const fs::path& dir) {
      platform::RecordStore r = open_record(dir);
      return cards_counted(r);
    },
    [](const fs::path& dir) -> std::unique_ptr<Subject::Writer> { return std::make_unique<RecordWriter>(dir); },
    [](const fs::path& dir, int state) {
      platform::RecordStore r = open_record(dir);
      r.reset();
      for (int i = 0; i < state; ++i) r.count(1 + i % platform::PlayRecord::kLetters, platform::Tally::cards_shown);
    }};

[[noreturn]] void write_until_killed(const Subject& subject, const fs::path& dir, int ack_fd) {
  const std::unique_ptr<Subject::Writer> writer = subject.open(dir);
  for (int next = subject.state(dir) + 1;; ++next) {
    if (!writer->write_next(next)) ::_exit(3);
    // Report each completed write so the parent knows the newest durable state.
    if (::write(ack_fd, &next, sizeof next) != sizeof next) ::_exit(4);
  }
}

struct Writer {
  pid_t pid = -1;
  int acks = -1;
};

Writer start_writer(const Subject& subject, const fs::path& dir) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    write_until_killed(subject, dir, fds[1]);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return {};
  }
  return {pid, fds[0]};
}

// Kills the writer and returns the last index it reported, or fallback.
int stop_writer(const Writer& writer, int fallback, bool& killed) {
  ::kill(writer.pid, SIGKILL);
  int status = 0;
  while (::waitpid(writer.pid, &status, 0) < 0 && errno == EINTR) {
  }
  killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  int last = fallback;
  for (int acked = 0; ::read(writer.acks, &acked, sizeof acked) == sizeof acked;) last = acked;
  ::close(writer.acks);
  return last;
}

microseconds since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - start);
}

std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr,
                 "usage: %s <empty directory> <kills> <seed> <time budget in ms> <least kills> [settings|record]\n",
                 argv[0]);
    return 2;
  }
  const Subject& subject = argc == 7 && std::string(argv[6]) == "record" ? kRecord : kSettings;
  // The settings (the calibration writes a level) and the subject's file, with their locks.
  const std::set<std::string> names = {"settings.json", "settings.json.lock", subject.file,
                                       std::string(subject.file) + ".lock"};
  const std::vector<std::string> files(names.begin(), names.end());
  const fs::path dir = argv[1];
  const int kills = std::atoi(argv[2]);
  const unsigned seed = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
  const auto budget = std::chrono::milliseconds(std::atol(argv[4]));
  // A loaded machine may reach few kills within the budget: go on past it
  // until the least number is reached, but never beyond four budgets.
  const int least = std::atoi(argv[5]);
  const auto hard_stop = budget * 4;
  platform::log_set_quiet(true);

  // Calibrate: one write here, and the time until a fresh writer's first write.
  auto start = std::chrono::steady_clock::now();
  {
    SettingsStore store = SettingsStore::open(dir);
    store.set_int("Uroven_igri", 3);
    const std::unique_ptr<Subject::Writer> writer = subject.open(dir);
    start = std::chrono::steady_clock::now();
    writer->write_next(0);
  }
  const microseconds write_time = since(start);
  // Best of three, as the first start also warms caches.
  microseconds startup = microseconds::max();
  for (int probe_round = 0; probe_round < 3; ++probe_round) {
    start = std::chrono::steady_clock::now();
    const Writer probe = start_writer(subject, dir);
    int first = -1;
    if (probe.pid < 0 || ::read(probe.acks, &first, sizeof first) != sizeof first) {
      std::fprintf(stderr, "the writer did not complete a write\n");
      return 1;
    }
    startup = std::min(startup, since(start));
    bool killed = false;
    stop_writer(probe, first, killed);
  }
  // From before the writer has opened the store to a couple of writes in.
  const microseconds max_delay = std::min(startup + write_time * 2, microseconds(50000));

  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> delay_us(0, max_delay.count());
  int before = subject.state(dir);
  int done = 0, losses = 0, torn = 0, after_rename = 0, not_killed = 0;
  bool killed = false;
  std::string first_loss;
  const auto campaign = std::chrono::steady_clock::now();
  const auto in_time = [&] {
    const auto spent = std::chrono::steady_clock::now() - campaign;
    return spent < budget || (done < least && spent < hard_stop);
  };
  for (; done < kills && in_time(); ++done) {
    const Writer writer = start_writer(subject, dir);
    if (writer.pid < 0) {
      std::fprintf(stderr, "cannot start a writer\n");
      return 1;
    }
    std::this_thread::sleep_for(microseconds(delay_us(rng)));
    const int last = stop_writer(writer, before, killed);
    if (!killed) ++not_killed;

    for (const std::string& name : listing(dir)) {
      if (name.starts_with(std::string(subject.file) + ".tmp-")) ++torn;
    }
    platform::log_clear();
    const int found = subject.state(dir);
    const bool intact = platform::log_lines().empty() && SettingsStore::open(dir).get_int("Uroven_igri") == 3 &&
                        (found == last || found == last + 1) && listing(dir) == files;
    if (found == last + 1) ++after_rename;
    if (intact) {
      before = found;
      continue;
    }
    if (losses++ == 0) {
      first_loss = "kill " + std::to_string(done) + ": expected state " + std::to_string(last) + " or " +
                   std::to_string(last + 1) + ", found " + std::to_string(found) +
                   (platform::log_lines().empty() ? "" : "; log: " + platform::log_lines().back());
    }
    // Put a known state back so later kills are judged on their own.
    for (const std::string& name : listing(dir)) {
      if (!names.count(name)) fs::remove(dir / name);
    }
    SettingsStore::open(dir).set_int("Uroven_igri", 3);
    subject.restore(dir, last + 1);
    before = last + 1;
  }
  std::printf(
      "kills=%d losses=%d torn=%d after_rename=%d not_killed=%d seed=%u max_delay_us=%lld start_us=%lld "
      "write_us=%lld\n",
      done, losses, torn, after_rename, not_killed, seed, static_cast<long long>(max_delay.count()),
      static_cast<long long>(startup.count()), static_cast<long long>(write_time.count()));
  if (losses > 0) std::printf("first loss: %s\n", first_loss.c_str());
  return 0;
}

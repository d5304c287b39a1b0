// Kill campaign for the settings store: forks a writer that keeps replacing
// the store's "state" with the next payload, SIGKILLs it after a random delay,
// then checks that the file still opens cleanly and holds the state before or
// after the interrupted write. Repeats, then prints one summary line (and the
// first loss, if any). Runs as its own small process because forking a large
// test process, above all a sanitized one, costs many times more.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/settings_store.h"
#include "tests/platform/settings_store_kill_payload.h"

namespace {

namespace fs = std::filesystem;
using platform::SettingsStore;
using settings_test::index_of;
using settings_test::payload;
using std::chrono::microseconds;

[[noreturn]] void write_until_killed(const fs::path& dir, int ack_fd) {
  SettingsStore store = SettingsStore::open(dir);
  for (int next = index_of(store.get_text("state")) + 1;; ++next) {
    store.set_text("state", payload(next));
    if (!store.persistent()) ::_exit(3);
    // Report each completed write so the parent knows the newest durable state.
    if (::write(ack_fd, &next, sizeof next) != sizeof next) ::_exit(4);
  }
}

struct Writer {
  pid_t pid = -1;
  int acks = -1;
};

Writer start_writer(const fs::path& dir) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    write_until_killed(dir, fds[1]);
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
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s <empty directory> <kills> <seed> <time budget in ms> <least kills>\n", argv[0]);
    return 2;
  }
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
    start = std::chrono::steady_clock::now();
    store.set_text("state", payload(0));
  }
  const microseconds write_time = since(start);
  // Best of three, as the first start also warms caches.
  microseconds startup = microseconds::max();
  for (int probe_round = 0; probe_round < 3; ++probe_round) {
    start = std::chrono::steady_clock::now();
    const Writer probe = start_writer(dir);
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
  int before = index_of(SettingsStore::open(dir).get_text("state"));
  int done = 0, losses = 0, torn = 0, after_rename = 0, not_killed = 0;
  bool killed = false;
  std::string first_loss;
  const auto campaign = std::chrono::steady_clock::now();
  const auto in_time = [&] {
    const auto spent = std::chrono::steady_clock::now() - campaign;
    return spent < budget || (done < least && spent < hard_stop);
  };
  for (; done < kills && in_time(); ++done) {
    const Writer writer = start_writer(dir);
    if (writer.pid < 0) {
      std::fprintf(stderr, "cannot start a writer\n");
      return 1;
    }
    std::this_thread::sleep_for(microseconds(delay_us(rng)));
    const int last = stop_writer(writer, before, killed);
    if (!killed) ++not_killed;

    for (const std::string& name : listing(dir)) {
      if (name.starts_with("settings.json.tmp-")) ++torn;
    }
    platform::log_clear();
    SettingsStore store = SettingsStore::open(dir);
    const int found = index_of(store.get_text("state"));
    const bool intact = platform::log_lines().empty() && store.get_int("Uroven_igri") == 3 &&
                        (found == last || found == last + 1) &&
                        listing(dir) == std::vector<std::string>{"settings.json", "settings.json.lock"};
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
      if (name != "settings.json" && name != "settings.json.lock") fs::remove(dir / name);
    }
    store.set_int("Uroven_igri", 3);
    store.set_text("state", payload(last + 1));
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

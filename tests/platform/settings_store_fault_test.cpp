// The settings store when the disk works against it: a read-only directory,
// writes that run out of space, and a process killed in the middle of writing.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "tests/platform/settings_store_test_support.h"

namespace {

using platform::SettingsStore;
using settings_test::dir_listing;
using settings_test::read_bytes;
using settings_test::run_in_child;
using settings_test::StoreTest;
using settings_test::write_bytes;
namespace fs = std::filesystem;

constexpr std::string_view kSkip = "SKIP: ";

std::string expect_equal(const std::string& what, const std::string& got, const std::string& want) {
  return got == want ? std::string() : what + ": got '" + got + "', want '" + want + "'\n";
}

// In a child process: makes dir unwritable for this process, or says why it cannot.
std::string lose_write_access(const fs::path& dir) {
  if (::geteuid() == 0) {
    // Root writes through any mode bits, so continue as an unprivileged user.
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      return std::string(kSkip) + "cannot switch to an unprivileged user";
    }
  }
  const fs::path probe = dir / "probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    return std::string(kSkip) + "the directory stays writable";
  }
  return {};
}

struct ReadOnlyCase {
  const char* name;
  std::string initial;  // empty: written by the store itself
  SettingsStore::Entries expected;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

class SettingsStoreReadOnlyTest : public StoreTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(SettingsStoreReadOnlyTest, RunsInMemoryLeavesFileIntactAndLogsOnce) {
  const ReadOnlyCase& c = GetParam();
  if (c.initial.empty()) {
    SettingsStore store = SettingsStore::open(m_dir.path());
    store.set_int("a", 1);
    store.set_text("name", "Ali");
  } else {
    write_bytes(m_dir.settings(), c.initial);
  }
  fs::permissions(m_dir.settings(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const std::string before = read_bytes(m_dir.settings());
  fs::permissions(m_dir.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  const std::string failure = run_in_child([&]() -> std::string {
    if (std::string why = lose_write_access(m_dir.path()); !why.empty()) return why;
    platform::log_clear();
    SettingsStore store = SettingsStore::open(m_dir.path());
    std::string errors;
    if (store.entries() != c.expected) errors += "entries after open differ\n";
    store.set_int("a", 2);
    store.set_text("name", "Sara");
    store.set_int("a", 3);
    errors += expect_equal("a", std::to_string(store.get_int("a")), "3");
    errors += expect_equal("name", store.get_text("name"), "Sara");
    if (store.persistent()) errors += "still claims to be persistent\n";
    if (platform::log_lines().size() != 1) {
      errors += "log lines: " + std::to_string(platform::log_lines().size()) + ", want 1\n";
    }
    errors += expect_equal("file", read_bytes(m_dir.settings()), before);
    const auto listing = dir_listing(m_dir.path());
    if (listing != std::vector<std::string>{"settings.json"}) errors += "directory gained files\n";
    return errors;
  });
  if (failure.starts_with(kSkip)) GTEST_SKIP() << failure.substr(kSkip.size());
  EXPECT_EQ(failure, "");
  EXPECT_EQ(read_bytes(m_dir.settings()), before);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, SettingsStoreReadOnlyTest,
    ::testing::Values(ReadOnlyCase{"valid_file", "", {{"a", 1}, {"name", std::string("Ali")}}},
                      ReadOnlyCase{"unusable_file", "{\"format\": 1, \"val", {}},
                      ReadOnlyCase{"skipped_entries", R"({"format": 1, "values": {"a": 1, "bad": [1]}})", {{"a", 1}}}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& info) { return std::string(info.param.name); });

class SettingsStoreDiskFullTest : public StoreTest, public ::testing::WithParamInterface<rlim_t> {};

// A file size limit makes the kernel refuse the write part-way, like a full
// disk does; it is set in a child so the test process keeps its own limits.
TEST_P(SettingsStoreDiskFullTest, FailedWriteKeepsOldFileAndLogsOnce) {
  const rlim_t limit = GetParam();
  {
    SettingsStore store = SettingsStore::open(m_dir.path());
    store.set_int("level", 1);
    store.set_text("big", std::string(16000, 'a'));
  }
  const std::string before = read_bytes(m_dir.settings());
  ASSERT_GT(before.size(), limit);

  const std::string failure = run_in_child([&]() -> std::string {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = limit;
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return "setrlimit failed";
    platform::log_clear();
    SettingsStore store = SettingsStore::open(m_dir.path());
    std::string errors;
    errors += expect_equal("level at open", std::to_string(store.get_int("level")), "1");
    store.set_text("big", std::string(16001, 'b'));
    store.set_int("level", 2);
    store.set_text("name", "Ali");
    if (store.get_text("big") != std::string(16001, 'b')) errors += "big does not read back\n";
    errors += expect_equal("level", std::to_string(store.get_int("level")), "2");
    errors += expect_equal("name", store.get_text("name"), "Ali");
    if (store.persistent()) errors += "still claims to be persistent\n";
    if (platform::log_lines().size() != 1) {
      errors += "log lines: " + std::to_string(platform::log_lines().size()) + ", want 1\n";
    }
    if (read_bytes(m_dir.settings()) != before) errors += "old file changed\n";
    if (dir_listing(m_dir.path()) != std::vector<std::string>{"settings.json"}) errors += "temporary file left\n";
    return errors;
  });
  EXPECT_EQ(failure, "");
  EXPECT_EQ(read_bytes(m_dir.settings()), before);
}

// No room at all, room for a few bytes, and running out near the end.
INSTANTIATE_TEST_SUITE_P(SettingsStore, SettingsStoreDiskFullTest, ::testing::Values(0, 1, 4096, 16000));

// Runs program with args, returning what it printed on stdout and its exit status.
struct ProgramResult {
  std::string out;
  int status = -1;
};

ProgramResult run_program(const std::vector<std::string>& args) {
  ProgramResult run;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<std::string> storage = args;
  std::vector<char*> argv;
  for (std::string& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned == 0) {
    char chunk[512];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      run.out.append(chunk, static_cast<std::size_t>(n));
    }
    while (::waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(fds[0]);
  return run;
}

// The kills happen in a small separate process (settings_store_killer); this
// test starts it and judges its summary.
class SettingsStoreKillTest : public StoreTest {};

TEST_F(SettingsStoreKillTest, FileHoldsTheStateBeforeOrAfterTheInterruptedWrite) {
  constexpr int kKills = 3000;
  constexpr int kBudgetMs = 15000;
  constexpr unsigned kSeed = 20241223;
  const ProgramResult run = run_program({SETTINGS_STORE_KILLER, m_dir.path().string(), std::to_string(kKills),
                                         std::to_string(kSeed), std::to_string(kBudgetMs)});
  std::printf("[ settings ] %s", run.out.c_str());
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status << ": " << run.out;
  int kills = -1, losses = -1, torn = -1, after_rename = -1, not_killed = -1;
  ASSERT_EQ(std::sscanf(run.out.c_str(), "kills=%d losses=%d torn=%d after_rename=%d not_killed=%d", &kills, &losses,
                        &torn, &after_rename, &not_killed),
            5)
      << run.out;
  EXPECT_EQ(losses, 0) << run.out;
  EXPECT_EQ(not_killed, 0) << "the writer stopped on its own: " << run.out;
  // A plain build reaches all kills in about 10 s; slow disks and sanitized
  // builds (where each fork costs several ms) stop at the time budget instead.
  EXPECT_GE(kills, 200) << "too few kills to mean much";
  // The kills must reach into the writes themselves, not only land between them.
  EXPECT_GT(torn, 0);
  EXPECT_GT(after_rename, 0);
}

}  // namespace

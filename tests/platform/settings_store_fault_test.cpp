// The settings store when the disk works against it: a read-only directory,
// writes that run out of space, and a process killed in the middle of writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "tests/platform/settings_store_test_support.h"

namespace {

using platform::SettingsStore;
using settings_test::dir_listing;
using settings_test::ProgramResult;
using settings_test::read_bytes;
using settings_test::run_in_child;
using settings_test::run_program;
using settings_test::StoreTest;
using settings_test::write_bytes;
namespace fs = std::filesystem;

constexpr std::string_view kSkip = "SKIP: ";

std::string expect_equal(const std::string& what, const std::string& got, const std::string& want) {
  return got == want ? std::string() : what + ": got '" + got + "', want '" + want + "'\n";
}

// In a child process: makes dir unwritable for this process, or says why it cannot.
std::string lose_write_access(const fs::path& dir) {
  if (std::string why = settings_test::drop_root(); !why.empty()) return std::string(kSkip) + why;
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
  const std::vector<std::string> listing_before = dir_listing(m_dir.path());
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
    if (dir_listing(m_dir.path()) != listing_before) errors += "directory gained files\n";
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
// Lifting it again is the disk getting room: the next change saves them all.
TEST_P(SettingsStoreDiskFullTest, FailedWritesKeepOldFileAndTheNextChangeSavesThemAll) {
  const rlim_t limit = GetParam();
  {
    SettingsStore store = SettingsStore::open(m_dir.path());
    store.set_int("level", 1);
    store.set_text("big", std::string(16000, 'a'));
  }
  const std::string before = read_bytes(m_dir.settings());
  ASSERT_GT(before.size(), limit);
  const std::vector<std::string> listing = {"settings.json", "settings.json.lock"};
  const SettingsStore::Entries saved = {
      {"big", std::string(16001, 'b')}, {"level", 2}, {"name", std::string("Ali")}, {"after", 1}};

  const std::string failure = run_in_child([&]() -> std::string {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    const rlim_t unlimited = lim.rlim_cur;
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
    if (dir_listing(m_dir.path()) != listing) errors += "temporary file left\n";

    lim.rlim_cur = unlimited;
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return "setrlimit failed";
    store.set_int("after", 1);
    if (!store.persistent()) errors += "not persistent once writes work again\n";
    if (platform::log_lines().size() != 2) {
      errors += "log lines after recovery: " + std::to_string(platform::log_lines().size()) + ", want 2\n";
    }
    if (SettingsStore::open(m_dir.path()).entries() != saved) errors += "the file lacks earlier changes\n";
    if (dir_listing(m_dir.path()) != listing) errors += "temporary file left after recovery\n";
    return errors;
  });
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(SettingsStore::open(m_dir.path()).entries() == saved)
      << "the file lacks changes made while writes failed";
  EXPECT_EQ(log_count(), 0u) << last_log();
}

// No room at all, room for a few bytes, and running out near the end.
INSTANTIATE_TEST_SUITE_P(SettingsStore, SettingsStoreDiskFullTest, ::testing::Values(0, 1, 4096, 16000));

// Ways to make the file unreadable without it being bad: each runs in the
// child before the store opens, and undo (if any) runs right after.
struct ReadErrorCase {
  const char* name;
  std::function<std::string(const fs::path& dir)> block;
  std::function<void()> undo;
};

void PrintTo(const ReadErrorCase& c, std::ostream* out) { *out << c.name; }

std::vector<int> g_filler_fds;

// Leaves the process without a free file descriptor.
std::string use_up_descriptors(const fs::path&) {
  rlimit lim{};
  ::getrlimit(RLIMIT_NOFILE, &lim);
  lim.rlim_cur = std::min<rlim_t>(lim.rlim_max, 256);
  if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) return std::string(kSkip) + "cannot lower the descriptor limit";
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) g_filler_fds.push_back(fd);
  return errno == EMFILE ? std::string() : "filling descriptors stopped with " + std::to_string(errno);
}

void free_descriptors() {
  for (const int fd : g_filler_fds) ::close(fd);
  g_filler_fds.clear();
}

// The file belongs to root with mode 0600 and the directory is open to all, so
// an unprivileged user could move or replace the file but cannot read it.
std::string deny_reading(const fs::path& dir) {
  if (::geteuid() != 0) {
    fs::permissions(dir / "settings.json", fs::perms::none);
  } else if (std::string why = settings_test::drop_root(); !why.empty()) {
    return std::string(kSkip) + why;
  }
  const int fd = ::open((dir / "settings.json").c_str(), O_RDONLY);
  if (fd >= 0) {
    ::close(fd);
    return std::string(kSkip) + "the file stays readable";
  }
  return {};
}

class SettingsStoreReadErrorTest : public StoreTest, public ::testing::WithParamInterface<ReadErrorCase> {};

TEST_P(SettingsStoreReadErrorTest, UnreadableFileIsLeftAloneAndNothingIsSavedOverIt) {
  const ReadErrorCase& c = GetParam();
  const SettingsStore::Entries stored = {{"Uroven_igri", 4}, {"yazik", std::string("_ar")}};
  {
    SettingsStore store = SettingsStore::open(m_dir.path());
    store.set_int("Uroven_igri", 4);
    store.set_text("yazik", "_ar");
  }
  fs::permissions(m_dir.settings(), fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(m_dir.path(), fs::perms::all);
  const std::string before = read_bytes(m_dir.settings());
  const std::vector<std::string> listing = dir_listing(m_dir.path());

  const std::string failure = run_in_child([&]() -> std::string {
    if (std::string why = c.block(m_dir.path()); !why.empty()) return why;
    platform::log_clear();
    SettingsStore store = SettingsStore::open(m_dir.path());
    if (c.undo) c.undo();
    std::string errors;
    if (!store.entries().empty()) errors += "entries after open are not the defaults\n";
    if (store.persistent()) errors += "claims to be persistent\n";
    store.set_int("Uroven_igri", 1);
    store.set_text("name", "Sara");
    errors += expect_equal("level in memory", std::to_string(store.get_int("Uroven_igri")), "1");
    errors += expect_equal("name in memory", store.get_text("name"), "Sara");
    if (platform::log_lines().size() != 1) {
      errors += "log lines: " + std::to_string(platform::log_lines().size()) + ", want 1\n";
    } else if (platform::log_lines()[0].find(m_dir.settings().string()) == std::string::npos) {
      errors += "the log does not name the file: " + platform::log_lines()[0] + "\n";
    }
    if (dir_listing(m_dir.path()) != listing) errors += "the directory changed\n";
    return errors;
  });
  if (failure.starts_with(kSkip)) GTEST_SKIP() << failure.substr(kSkip.size());
  EXPECT_EQ(failure, "");
  EXPECT_EQ(read_bytes(m_dir.settings()), before);
  EXPECT_EQ(SettingsStore::open(m_dir.path()).entries(), stored);
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, SettingsStoreReadErrorTest,
                         ::testing::Values(ReadErrorCase{"permission_denied", deny_reading, nullptr},
                                           ReadErrorCase{"no_free_descriptors", use_up_descriptors, free_descriptors}),
                         [](const ::testing::TestParamInfo<ReadErrorCase>& info) {
                           return std::string(info.param.name);
                         });

// The kills happen in a small separate process (settings_store_killer); this
// test starts it and judges its summary.
class SettingsStoreKillTest : public StoreTest {};

TEST_F(SettingsStoreKillTest, FileHoldsTheStateBeforeOrAfterTheInterruptedWrite) {
  constexpr int kKills = 3000;
  constexpr int kBudgetMs = 15000;
  constexpr int kLeastKills = 200;
  constexpr unsigned kSeed = 20241223;
  const ProgramResult run =
      run_program({SETTINGS_STORE_KILLER, m_dir.path().string(), std::to_string(kKills), std::to_string(kSeed),
                   std::to_string(kBudgetMs), std::to_string(kLeastKills)});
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
  // builds (where each fork costs several ms) stop at the time budget instead,
  // or later on a loaded machine, once the least number of kills is reached.
  EXPECT_GE(kills, kLeastKills) << "too few kills to mean much";
  // The kills must reach into the writes themselves, not only land between them.
  EXPECT_GT(torn, 0);
  EXPECT_GT(after_rename, 0);
}

}  // namespace

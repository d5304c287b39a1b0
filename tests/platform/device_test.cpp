#include "platform/device.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace {

using platform::Device;

// The system's language: the first of LC_ALL, LC_MESSAGES and LANG that is set, as its
// language code; C and POSIX are English. Outside the browser that is the only one.
TEST(DeviceLanguage, TheFirstOfLcAllLcMessagesAndLangThatIsSet) {
  struct Row {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* code;
  };
  const Row rows[] = {
      {nullptr, nullptr, "ar_EG.UTF-8", "ar"}, {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", "ru"},
      {"de_DE", "ru_RU", "ar_EG", "de"},       {"", "", "ru", "ru"},
      {nullptr, nullptr, "C.UTF-8", "en"},     {"POSIX", nullptr, "ru_RU", "en"},
      {nullptr, nullptr, nullptr, "en"},
  };
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* n : names)
    if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
  for (const Row& row : rows) {
    const char* values[] = {row.lc_all, row.lc_messages, row.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i])
        setenv(names[i], values[i], 1);
      else
        unsetenv(names[i]);
    }
    EXPECT_EQ(Device::language_from_environment(), row.code) << row.code;
    const std::vector<std::string> list = Device::languages_from_environment();
    EXPECT_EQ(list, std::vector<std::string>{row.code});
  }
  for (const char* n : names) unsetenv(n);
  for (const auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
}

TEST(DeviceLanguage, TheSpokenPromptsTakeTheFirstOfTheSystemsLanguages) {
  Device d;
  EXPECT_EQ(d.system_language(), "en");
  d.set_system_languages({"de", "ru"});
  EXPECT_EQ(d.system_language(), "de");
  EXPECT_EQ(d.system_languages(), (std::vector<std::string>{"de", "ru"}));
  d.set_system_languages({"", ""});
  EXPECT_EQ(d.system_language(), "en");
  d.set_system_language("ar");
  EXPECT_EQ(d.system_languages(), std::vector<std::string>{"ar"});
}

// Whether a child of this process has exited and not been reaped, asked without reaping it.
bool a_zombie_child_is_left() {
  siginfo_t info{};
  return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

// A process's state ('R', 'S', 'Z', ...) from /proc/<pid>/stat, 0 when it is gone.
char state_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return 0;
  // "pid (name) state ...": the name may hold spaces and parentheses.
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : 0;
}

// Waits until every helper the device has started is no longer running (exited ones may be
// left as zombies).
void wait_until_helpers_stop(const Device& device) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto running = [&] {
    for (pid_t pid : device.pending_children())
      if (const char s = state_of(pid); s != 0 && s != 'Z' && s != 'X') return true;
    return false;
  };
  while (running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

constexpr double kFrame = 1.0 / 60;

// Runs frames until this process has no child at all any more (every helper has exited and
// been reaped). False when one is still there after a generous deadline.
bool run_frames_until_no_child_is_left(Device& device) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    device.advance(kFrame);
    siginfo_t info{};
    if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

struct OpenCase {
  const char* name;
  std::vector<std::string> opener;
  std::function<void(Device&, int)> open;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class DeviceChildren : public testing::TestWithParam<OpenCase> {
 protected:
  void SetUp() override { platform::log_set_quiet(true); }
};

TEST_P(DeviceChildren, EveryOpenerThatExitsIsReaped) {
  const OpenCase& c = GetParam();
  ASSERT_FALSE(a_zombie_child_is_left());
  Device device;
  device.set_opener(c.opener);
  for (int i = 0; i < 6; ++i) c.open(device, i);
  EXPECT_TRUE(run_frames_until_no_child_is_left(device))
      << (a_zombie_child_is_left() ? "helpers left as zombies after " : "helpers still running after ") << c.name;
  EXPECT_TRUE(device.pending_children().empty());
}

void open_address(Device& d, int i) { EXPECT_TRUE(d.open_url("https://example.org/page/" + std::to_string(i))); }
void share_draft(Device& d, int i) { d.share_text("Progress " + std::to_string(i), "Letters: 12 of 28", "Share"); }
void both(Device& d, int i) { i % 2 ? open_address(d, i) : share_draft(d, i); }

const OpenCase kOpenCases[] = {
    {"quick web opens", {"true"}, open_address},
    {"quick mail drafts", {"true"}, share_draft},
    // Still running on the first frames after the call, so reaped on a later one. The address
    // arrives as $1 and is never read by the fixed script.
    {"slow opens and drafts", {"sh", "-c", "sleep 0.3", "slow-opener"}, both},
    {"an opener that fails", {"false"}, both},
};

std::string case_name(const testing::TestParamInfo<OpenCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Openers, DeviceChildren, testing::ValuesIn(kOpenCases), case_name);

TEST(DeviceOpen, ALaterOpenReapsHelpersThatHaveExited) {
  platform::log_set_quiet(true);
  Device device;
  device.set_opener({"true"});
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(device.open_url("https://example.org/" + std::to_string(i)));
  // No frame runs meanwhile; each launch has already reaped the helpers gone before it.
  wait_until_helpers_stop(device);
  const std::vector<pid_t> earlier = device.pending_children();
  ASSERT_FALSE(earlier.empty());
  for (pid_t pid : earlier) ASSERT_EQ(state_of(pid), 'Z');
  EXPECT_TRUE(device.open_url("https://example.org/last"));
  ASSERT_EQ(device.pending_children().size(), 1u);
  for (pid_t pid : earlier) EXPECT_NE(state_of(pid), 'Z') << "helper " << pid << " left as a zombie";
  EXPECT_TRUE(run_frames_until_no_child_is_left(device));
}

// The engine takes its services (the device among them) by move.
TEST(DeviceOpen, HelpersMoveWithTheDevice) {
  platform::log_set_quiet(true);
  Device first;
  first.set_opener({"true"});
  EXPECT_TRUE(first.open_url("https://example.org/"));
  Device moved(std::move(first));
  Device assigned;
  assigned.set_opener({"true"});
  EXPECT_TRUE(assigned.open_url("https://example.org/"));
  assigned = std::move(moved);
  EXPECT_TRUE(run_frames_until_no_child_is_left(assigned));
}

TEST(DeviceOpen, MissingOpenerReportsFailureAndLeavesNothing) {
  platform::log_set_quiet(true);
  Device device;
  device.set_opener({"/nonexistent/talvesh-opener"});
  EXPECT_FALSE(device.open_url("https://example.org/"));
  EXPECT_TRUE(device.pending_children().empty());
  EXPECT_FALSE(a_zombie_child_is_left());
}

TEST(DeviceOpen, RefusesAddressesThatAreNotWeb) {
  platform::log_set_quiet(true);
  Device device;
  device.set_opener({"true"});
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://", "https://a b", "-h"})
    EXPECT_FALSE(device.open_url(url)) << url;
  EXPECT_TRUE(device.opened_urls().empty());
  EXPECT_TRUE(device.pending_children().empty());
}

}  // namespace

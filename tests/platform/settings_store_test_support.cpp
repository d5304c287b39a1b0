/*
 * Gives the store tests a directory of their own, raw access to the files in it, counts of what
 * the process holds open, and ways to run code in another process. Programs and forked checks both
 * report through a pipe, which the parent reads to its end before it waits for the child. That
 * order matters, since a child with more output than the pipe holds would otherwise block while
 * the parent waits for it. The reader sees the end only once every copy of the write end is
 * closed, so the parent closes its own first.
 */
#include "tests/platform/settings_store_test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace settings_test {

ScratchDir::ScratchDir() {
  std::string pattern = (fs::path(::testing::TempDir()) / "talvesh-settings-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, which then holds
  // the real name.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  m_path = pattern;
  // Readable by other users, so a check running under another uid can reach it.
  fs::permissions(m_path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // A test may have taken rights away from the directory, which would block the removal. Errors go
  // into ec because a destructor must not throw.
  fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(m_path, ec);
}

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // The failure comes back as text, so a comparison in a test fails and shows which file was
  // missing.
  if (!in) return "<cannot read " + file.string() + ">";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::vector<std::string> dir_listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, and the tests compare the list as a whole.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {
std::size_t entries_of(const char* dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
  return n;
}
}  // namespace

// The listing itself holds a descriptor open and counts it, so the number is useful for comparing
// with another call, not as an exact total.
std::size_t open_descriptors() { return entries_of("/proc/self/fd"); }
std::size_t running_threads() {
  // A runtime that starts a thread of its own along with the first new thread
  // (a thread sanitizer's) has it before the first count.
  static const bool started = (std::thread([] {}).join(), true);
  (void)started;
  return entries_of("/proc/self/task");
}

bool comes_down_to(const std::function<std::size_t()>& count, std::size_t most) {
  // Up to 500 tries 10 ms apart give about five seconds, but a count that is already low returns
  // at once.
  for (int i = 0; i < 500; ++i) {
    if (count() <= most) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return count() <= most;
}

Program start_program(const std::vector<std::string>& args) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the started program; the duplicate made on stdout
  // does not inherit the flag and stays open.
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  // posix_spawn takes pointers to non-const characters, so they point into this copy, which must
  // live until the call returns.
  std::vector<std::string> storage = args;
  std::vector<char*> argv;
  for (std::string& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    return {};
  }
  return {pid, fds[0]};
}

ProgramResult finish_program(const Program& program) {
  ProgramResult run;
  // A program that never started has nothing to read or wait for; its status stays -1.
  if (program.pid < 0) return run;
  char chunk[512];
  for (ssize_t n; (n = ::read(program.out, chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    run.out.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(program.out);
  while (::waitpid(program.pid, &run.status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

// The returned text is the only way to report a failure: a GoogleTest expectation that fails in
// the child is recorded in the child's copy of the memory and never reaches the parent.
std::string run_in_child(const std::function<std::string()>& check) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return "fork failed";
  }
  // The child leaves through _exit, so it does not run the destructors of objects copied by the
  // fork, such as a ScratchDir that would delete the parent's directory.
  if (pid == 0) {
    ::close(fds[0]);
    std::string message;
    try {
      message = check();
    } catch (const std::exception& e) {
      message = std::string("exception: ") + e.what();
    }
    std::string_view rest = message;
    // One write may take only part of a long message, so the rest is sent in turn.
    while (!rest.empty()) {
      const ssize_t n = ::write(fds[1], rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::_exit(message.empty() ? 0 : 1);
  }
  ::close(fds[1]);
  std::string message;
  char chunk[512];
  for (;;) {
    const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    message.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The child's own message says more than its exit code, so it comes first.
  if (!message.empty()) return message;
  if (WIFSIGNALED(status)) return "child killed by signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed without a message";
  return {};
}

std::string drop_root() {
  if (::geteuid() != 0) return {};
  constexpr uid_t kNobody = 65534;
  // The user is changed last, because without root rights the process could no longer change its
  // groups.
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
    return "cannot switch to an unprivileged user";
  return {};
}

}  // namespace settings_test

/*
 * Starts programs with posix_spawn and gathers what they print through pipes. run takes a child
 * from start to end in one call, emptying both streams before it reaps the child, while Running
 * leaves the child alive so the caller can read lines, sample CPU time and stop it. wait_line is
 * the one reader of Running's pipe: bytes go to m_buffer, finished lines to m_lines, and stop
 * drains the child through it. A positive m_pid means a child not yet reaped; m_out is -1 once the
 * pipe is closed.
 */
#include "bench/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <sstream>

extern char** environ;

namespace bench {

bool Child::exited_ok() const { return started && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// args must hold at least the program, given as a path: posix_spawn does not search PATH. A failed
// pipe or spawn returns with started false.
Child run(const std::vector<std::string>& args) {
  Child c;
  int out[2], err[2];
  if (pipe(out) != 0) return c;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return c;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addclose(&fa, err[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // While the parent held a write end, read would never report end of file and the loop below
  // would not finish.
  close(out[1]);
  close(err[1]);
  if (rc == 0) {
    c.started = true;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open_fds = 2;
    char buf[8192];
    // Both pipes are polled together, so a child that fills one cannot block while the other is
    // being read.
    while (open_fds > 0 && poll(fds, 2, -1) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        const ssize_t n = read(fds[i].fd, buf, sizeof buf);
        if (n <= 0) {
          close(fds[i].fd);
          // poll skips negative descriptors, so the closed stream drops out.
          fds[i].fd = -1;
          --open_fds;
        } else {
          (i == 0 ? c.out : c.err).append(buf, static_cast<std::size_t>(n));
        }
      }
    }
    rusage ru{};
    wait4(pid, &c.status, 0, &ru);
    c.max_rss_kb = ru.ru_maxrss;
  } else {
    close(out[0]);
    close(err[0]);
  }
  return c;
}

double monotonic_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

Running::Running(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  m_t0 = monotonic_ms();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return;
  }
  m_pid = pid;
  m_out = out[0];
}

Running::~Running() {
  if (m_pid > 0) stop(SIGKILL);
  if (m_out >= 0) close(m_out);
}

double Running::elapsed_ms() const { return monotonic_ms() - m_t0; }

// Buffered lines are searched before the clock is checked, so a zero timeout still finds one
// already read. Lines that do not match are used up: they stay in m_lines, but later calls do not
// see them.
std::string Running::wait_line(const std::string& prefix, double timeout_ms, double* at_ms) {
  const double end = monotonic_ms() + timeout_ms;
  for (;;) {
    for (std::size_t nl; (nl = m_buffer.find('\n')) != std::string::npos;) {
      std::string line = m_buffer.substr(0, nl);
      m_buffer.erase(0, nl + 1);
      m_lines += line + '\n';
      if (line.rfind(prefix, 0) == 0) {
        if (at_ms) *at_ms = elapsed_ms();
        return line;
      }
    }
    const double left = end - monotonic_ms();
    if (m_out < 0 || left <= 0) return {};
    pollfd fd{m_out, POLLIN, 0};
    // The added 1 rounds up: 0.4 ms left waits 1 ms instead of spinning with 0.
    if (poll(&fd, 1, static_cast<int>(left) + 1) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(m_out, buf, sizeof buf);
    if (n <= 0) {
      close(m_out);
      m_out = -1;
    } else {
      m_buffer.append(buf, static_cast<std::size_t>(n));
    }
  }
}

double Running::cpu_seconds() const {
  if (m_pid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields after the command name (which may hold spaces) start at the last ')'.
  const auto close_paren = all.rfind(')');
  if (close_paren == std::string::npos) return 0;
  // Skipping ") " makes the first field read number 3, hence the start of i. Fields 14 and 15 are
  // user and system time in clock ticks: 250 and 50 at 100 ticks a second give 3 s.
  std::istringstream rest(all.substr(close_paren + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; rest >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) {
      stime = std::stod(field);
      break;
    }
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long Running::stop(int sig) {
  if (m_pid <= 0) return 0;
  kill(m_pid, sig);
  // Keep reading so a child writing at its end cannot block on a full pipe; one that does not end is killed.
  for (int i = 0; m_out >= 0; ++i) {
    // Each round lasts up to 100 ms, so the kill comes after about 5 s.
    if (i == 50) kill(m_pid, SIGKILL);
    wait_line("\x01", 100);
  }
  int status = 0;
  rusage ru{};
  wait4(m_pid, &status, 0, &ru);
  // A reaped pid may be reused, so it is forgotten; a second stop or the destructor then sends no
  // signal.
  m_pid = -1;
  return ru.ru_maxrss;
}

}  // namespace bench

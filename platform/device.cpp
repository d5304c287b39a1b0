#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/log.h"

extern char** environ;

namespace platform {

std::string Device::language_from_environment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "en";
    std::string code;
    for (char c : s) {
      if (!std::isalpha(static_cast<unsigned char>(c))) break;
      code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!code.empty()) return code;
  }
  return "en";
}

bool is_web_address(std::string_view url) {
  const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!scheme) return false;
  const std::size_t host = url.find("://") + 3;
  if (host >= url.size()) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

namespace {
// Starts a program with an argument list (never through a shell) without waiting for it.
// Returns the child's id, or 0 when it could not be started.
pid_t spawn(const std::vector<std::string>& args) {
  if (args.empty() || args.front().empty()) return 0;
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
  return pid;
}

std::string program_name(const std::vector<std::string>& command) {
  return command.empty() || command.front().empty() ? std::string("no opener") : command.front();
}
}  // namespace

ChildProcesses::ChildProcesses(ChildProcesses&& other) noexcept : m_pids(std::exchange(other.m_pids, {})) {}

ChildProcesses& ChildProcesses::operator=(ChildProcesses&& other) noexcept {
  if (this != &other) {
    // Children already held stay ours to reap.
    m_pids.insert(m_pids.end(), other.m_pids.begin(), other.m_pids.end());
    other.m_pids.clear();
  }
  return *this;
}

// A child still running (a slow desktop handler) is tried again on a later call; one that is
// no longer ours (reaped elsewhere, or SIGCHLD ignored) is dropped.
void ChildProcesses::reap() {
  std::erase_if(m_pids, [](pid_t pid) {
    int status = 0;
    pid_t r = 0;
    do {
      r = waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    return r != 0;
  });
}

void Device::advance(double dt) {
  m_shake_left = m_shake_left > dt ? m_shake_left - dt : 0;
  m_children.reap();
}

bool Device::launch(std::string_view target) {
  m_children.reap();
  std::vector<std::string> args = m_opener;
  args.emplace_back(target);
  const pid_t pid = spawn(args);
  if (pid == 0) return false;
  m_children.add(pid);
  return true;
}

bool Device::open_url(std::string_view url) {
  if (!is_web_address(url)) {
    log_line("device: refused to open \"" + std::string(url) + "\": not an http(s) address");
    return false;
  }
  m_urls.emplace_back(url);
  if (m_launch && !launch(url)) {
    log_line("device: could not start " + program_name(m_opener) + " for " + std::string(url));
    return false;
  }
  return true;
}

void Device::share_text(std::string_view subject, std::string_view body, std::string_view chooser_title) {
  m_shares.push_back({std::string(subject), std::string(body), std::string(chooser_title)});
  if (!m_launch) return;
  // Desktop stand-in for a share sheet: a mail draft with subject and body.
  auto enc = [](std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
        out += static_cast<char>(c);
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
    return out;
  };
  std::string mailto = "mailto:?subject=" + enc(subject) + "&body=" + enc(body);
  if (!launch(mailto)) log_line("device: could not start " + program_name(m_opener) + " to share");
}

}  // namespace platform

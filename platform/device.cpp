#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>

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
// Starts a program with an argument list (never through a shell) and does not wait for it.
bool spawn_detached(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Reap it later without blocking the frame loop: a helper like xdg-open exits quickly.
  int status = 0;
  waitpid(pid, &status, WNOHANG);
  return true;
}
}  // namespace

bool Device::open_url(std::string_view url) {
  if (!is_web_address(url)) {
    log_line("device: refused to open \"" + std::string(url) + "\": not an http(s) address");
    return false;
  }
  m_urls.emplace_back(url);
  if (m_launch && !spawn_detached({"xdg-open", std::string(url)})) {
    log_line("device: could not start xdg-open for " + std::string(url));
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
  if (!spawn_detached({"xdg-open", mailto})) log_line("device: could not start xdg-open to share");
}

}  // namespace platform

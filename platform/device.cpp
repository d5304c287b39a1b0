/*
 * Turns requests for the outside world into browser calls, desktop helper processes or files, and
 * records them so a run without launching can still be inspected. Addresses and mail drafts both
 * pass through launch(), which starts the opener and hands the child's id to ChildProcesses.
 * advance() then collects finished helpers without blocking and picks up share sheet failures that
 * arrive after the sheet was offered. m_launch decides whether real effects happen; with it off, a
 * replaced share sheet and a set documents folder still work.
 */
#include "platform/device.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/browser.h"
#include "platform/documents.h"
#include "platform/log.h"

// POSIX leaves this declaration to the program; spawn() passes it on so the helper inherits our
// environment.
extern char** environ;

namespace platform {

namespace {
// "ar-EG", "ru_RU.UTF-8" -> "ar", "ru": the letters before anything else, in lower case.
std::string primary_code(std::string_view tag) {
  std::string code;
  for (char c : tag) {
    // The cast matters: bytes of 0x80 and above can be negative as char, which isalpha and tolower
    // do not accept.
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return code;
}
}  // namespace

std::string Device::language_from_environment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    // A plain C locale ends the search instead of falling through: LC_ALL=C with LANG=ru_RU gives
    // "en", not "ru".
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "en";
    if (std::string code = primary_code(s); !code.empty()) return code;
  }
  return "en";
}

std::vector<std::string> Device::languages_from_environment() {
  std::vector<std::string> codes;
  for (const std::string& tag : browser::languages())
    if (std::string code = primary_code(tag); !code.empty()) codes.push_back(std::move(code));
  // Empty outside the browser, and also when no page tag starts with a letter; the environment
  // then decides.
  if (!codes.empty()) return codes;
  return {language_from_environment()};
}

void Device::set_system_languages(std::vector<std::string> codes) {
  std::erase_if(codes, [](const std::string& c) { return c.empty(); });
  // The list must never be empty, since system_language() takes its front() unchecked.
  m_languages = codes.empty() ? std::vector<std::string>{"en"} : std::move(codes);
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
#ifndef __EMSCRIPTEN__
// Starts a program with an argument list (never through a shell) without waiting for it.
// Returns the child's id, or 0 when it could not be started.
pid_t spawn(const std::vector<std::string>& args) {
  if (args.empty() || args.front().empty()) return 0;
  // These pointers borrow from args, which outlives the call; the array must end in a null
  // pointer.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
  return pid;
}
#endif

std::string program_name(const std::vector<std::string>& command) {
  return command.empty() || command.front().empty() ? std::string("no opener") : command.front();
}
}  // namespace

// The source is left empty, so its destructor has no children to wait for.
ChildProcesses::ChildProcesses(ChildProcesses&& other) noexcept : m_pids(std::exchange(other.m_pids, {})) {}

ChildProcesses& ChildProcesses::operator=(ChildProcesses&& other) noexcept {
  if (this != &other) {
    // Children already held stay ours to reap.
    m_pids.insert(m_pids.end(), other.m_pids.begin(), other.m_pids.end());
    // Without this both objects would hold the same ids and wait for each child twice.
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
      // With WNOHANG the result is 0 while the child runs, its id once it has exited and -1 on
      // error; an interrupted call is repeated so that it isn't taken for a lost child.
      r = waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    return r != 0;
  });
}

void Device::advance(double dt) {
  // Stops at zero: 0.25 s left with frames of 0.1 s goes 0.15, 0.05, 0.
  m_shake_left = m_shake_left > dt ? m_shake_left - dt : 0;
  m_children.reap();
  // Asking the browser clears its own flag, so the failure is held here until
  // take_share_sheet_failure() collects it.
  if (m_launch && browser::take_share_failure()) m_sheet_failed = true;
}

float Device::pixels_per_inch() const {
  // Headless runs (launching off) keep to what they were given, in the browser too.
  if (m_launch)
    if (const float page = browser::pixels_per_inch(); page > 0) return page;
  return m_ppi;
}

void Device::vibrate() {
  ++m_vibrations;
  // A second vibration during a shake restarts the time rather than adding to it.
  m_shake_left = 0.25;
  if (m_launch) browser::vibrate(kVibrationMs);
}

bool Device::launch(std::string_view target) {
#ifdef __EMSCRIPTEN__
  return browser::open_in_tab(std::string(target));  // a page starts no programs
#else
  m_children.reap();
  // A copy, so m_opener keeps only the command; the target becomes one last argument, whatever
  // characters it holds.
  std::vector<std::string> args = m_opener;
  args.emplace_back(target);
  const pid_t pid = spawn(args);
  if (pid == 0) return false;
  m_children.add(pid);
  return true;
#endif
}

bool Device::open_url(std::string_view url) {
  if (!is_web_address(url)) {
    log_line("device: refused to open \"" + std::string(url) + "\": not an http(s) address");
    return false;
  }
  // Recorded before the launch, so an address whose opener fails to start is still listed.
  m_urls.emplace_back(url);
  if (m_launch && !launch(url)) {
    log_line("device: could not start " + program_name(m_opener) + " for " + std::string(url));
    return false;
  }
  return true;
}

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      // Works on bytes, high half first: a space (0x20) becomes %20, and a two-byte UTF-8 letter
      // such as C3 A9 becomes %C3%A9.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string mail_draft_address(std::string_view subject, std::string_view body) {
  // Encoding keeps the fields apart: an & in the subject becomes %26 and can't begin a new field.
  return "mailto:?subject=" + percent_encode(subject) + "&body=" + percent_encode(body);
}

std::optional<std::string> Device::save_document(std::string_view name, std::string_view bytes, std::string_view type) {
  // The dump shows the last few; a long run that saves again and again keeps no more.
  if (m_documents.size() >= kDocumentsKept) m_documents.erase(m_documents.begin());
  Document d{std::string(name), {}, std::string(type), std::string(bytes), false};
  if (m_documents_dir.empty() && !m_launch) {
    m_documents.push_back(std::move(d));
    return std::string();
  }
#ifdef __EMSCRIPTEN__
  if (m_documents_dir.empty()) {
    d.saved = browser::download(d.name, d.bytes, d.type);
    // Copied rather than moved, because d is still read for the log and the result.
    m_documents.push_back(d);
    if (!d.saved) log_line("device: the browser did not take the download of " + d.name);
    return d.saved ? std::optional<std::string>(std::string()) : std::nullopt;
  }
#endif
  std::string error;
  const auto file = write_new_file(m_documents_dir.empty() ? documents_dir() : std::filesystem::path(m_documents_dir),
                                   name, bytes, error);
  d.saved = file.has_value();
  if (file) d.path = file->string();
  // A failed save is recorded too, with saved false and an empty path.
  m_documents.push_back(d);
  if (!file) {
    log_line("device: could not save " + std::string(name) + ": " + error);
    return std::nullopt;
  }
  return d.path;
}

bool Device::copy_text(std::string_view text) {
  m_clipboard = std::string(text);
  if (!m_launch) return true;
#ifdef __EMSCRIPTEN__
  if (browser::copy(m_clipboard)) return true;
#endif
  // SDL's clipboard needs the video subsystem running. In a browser build this is reached when the
  // page's own clipboard call was refused.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_SetClipboardText(m_clipboard.c_str()) != 0) {
    log_line(std::string("device: could not copy to the clipboard: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool Device::share_sheet(std::string_view subject, std::string_view body, std::string_view chooser_title) {
  // Cleared before the offer, so an earlier sheet's failure is not blamed on this one.
  m_sheet_failed = false;
  const bool offered = m_sheet ? m_sheet(std::string(chooser_title), std::string(body))
                               : m_launch && browser::share(std::string(chooser_title), std::string(body));
  // A refused offer leaves no record; the caller's next attempt through share_text() makes its
  // own.
  if (!offered) return false;
  m_shares.push_back({std::string(subject), std::string(body), std::string(chooser_title), ShareWay::sheet, {}});
  return true;
}

bool Device::share_text(std::string_view subject, std::string_view body, std::string_view chooser_title, ShareWay way) {
  Share s{std::string(subject), std::string(body), std::string(chooser_title), way, {}};
  if (way == ShareWay::clipboard) {
    m_shares.push_back(std::move(s));
    return copy_text(body);
  }
  s.address = mail_draft_address(subject, body);
  // Taken before s is moved into the list, as the launch below still needs it.
  const std::string address = s.address;
  m_shares.push_back(std::move(s));
  if (!m_launch) return true;
  if (!launch(address)) {
    log_line("device: could not start " + program_name(m_opener) + " to share");
    return false;
  }
  return true;
}

}  // namespace platform

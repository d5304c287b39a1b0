#pragma once
// The device: vibration, system language, web addresses, quitting.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// Child processes started and not yet reaped. Moving hands them over; they are never copied.
/// Destruction reaps those that have exited; any still running are left to the system.
class ChildProcesses {
 public:
  ChildProcesses() = default;
  ~ChildProcesses() { reap(); }
  ChildProcesses(const ChildProcesses&) = delete;
  ChildProcesses& operator=(const ChildProcesses&) = delete;
  ChildProcesses(ChildProcesses&& other) noexcept;
  ChildProcesses& operator=(ChildProcesses&& other) noexcept;

  void add(pid_t pid) { m_pids.push_back(pid); }
  /// Collects every child that has exited, without blocking.
  void reap();
  const std::vector<pid_t>& pids() const { return m_pids; }

 private:
  std::vector<pid_t> m_pids;
};

class Device {
 public:
  /// Language code ("ru", "ar", "en", ...) from LC_ALL, LC_MESSAGES or LANG, unless overridden.
  static std::string language_from_environment();
  /// The system's languages, most wanted first: in the browser the page's languages
  /// ("ar-EG", "ru", ...), elsewhere the one of language_from_environment().
  static std::vector<std::string> languages_from_environment();

  /// One language (--lang-system), or the system's list; an empty list stands for "en".
  void set_system_language(std::string code) { m_languages = {std::move(code)}; }
  void set_system_languages(std::vector<std::string> codes);
  /// The first of the system's languages: the one the spoken prompts follow at a first start.
  const std::string& system_language() const { return m_languages.front(); }
  const std::vector<std::string>& system_languages() const { return m_languages; }

  /// The display's density in window pixels per inch, 0 where it is not known
  /// (headless runs, a display that does not say). In the browser the page is
  /// asked each time (a zoom changes it); elsewhere it is what the window set.
  float pixels_per_inch() const;
  void set_pixels_per_inch(float ppi) { m_ppi = ppi > 0 ? ppi : 0; }

  /// Vibrates the device where it can (a phone's browser); the window content also shakes briefly.
  void vibrate();
  static constexpr int kVibrationMs = 200;
  int vibrations() const { return m_vibrations; }
  /// Seconds of window shake still to show (the renderer eases it out).
  double shake_left() const { return m_shake_left; }
  /// Called once a frame: eases the shake out and reaps helpers that have exited.
  void advance(double dt);

  /// Opens an http(s) address in the user's browser. Anything else is refused.
  /// With launching off (headless runs) the address is only recorded.
  bool open_url(std::string_view url);
  const std::vector<std::string>& opened_urls() const { return m_urls; }
  void set_launching(bool on) { m_launch = on; }
  /// The program (and leading arguments) that opens addresses; the address is appended.
  /// Defaults to xdg-open.
  void set_opener(std::vector<std::string> command) { m_opener = std::move(command); }
  /// Ids of the helpers started and not yet reaped.
  const std::vector<pid_t>& pending_children() const { return m_children.pids(); }

  /// How a text is shared: the system's share sheet where there is one (a browser's),
  /// else, as on the desktop, by e-mail or the clipboard.
  enum class ShareWay { mail, clipboard, sheet };
  /// Offers a text to the system's share sheet. False where there is none (the desktop,
  /// headless runs): the caller then offers the other ways. Recorded when offered.
  bool share_sheet(std::string_view subject, std::string_view body, std::string_view chooser_title);
  /// The sheet answers later: one offered may still fail (no share target, or the browser
  /// refused it), which is no user's choice. Such a failure is taken once, by the caller
  /// that offered the sheet, which then offers the other ways. A new offer clears it.
  bool take_share_sheet_failure() { return std::exchange(m_sheet_failed, false); }
  /// Noted by advance() from the browser; a test notes it itself.
  void share_sheet_failed() { m_sheet_failed = true; }
  /// Replaces the system's share sheet (tests): it returns whether the sheet was offered.
  using ShareSheet = std::function<bool(const std::string& title, const std::string& text)>;
  void set_share_sheet(ShareSheet sheet) { m_sheet = std::move(sheet); }
  /// Shares a text: as an e-mail draft (a mailto: address opened by the opener) or by
  /// putting the body on the clipboard. Every share is recorded; with launching off
  /// (headless runs) nothing else happens. False when the draft or the copy failed.
  bool share_text(std::string_view subject, std::string_view body, std::string_view chooser_title,
                  ShareWay way = ShareWay::mail);
  struct Share {
    std::string subject, body, title;
    ShareWay way = ShareWay::mail;
    std::string address;  // the mailto: address of a draft
  };
  const std::vector<Share>& shares() const { return m_shares; }

  /// Saves a document for the user: on the desktop a new file in their documents
  /// folder (never over another), in the browser a download. Recorded; with
  /// launching off (headless runs) only recorded, unless a folder was set.
  /// Returns where it went ("" for a download), or nothing when it failed (logged).
  std::optional<std::string> save_document(std::string_view name, std::string_view bytes, std::string_view type);
  struct Document {
    std::string name, path, type;  // path: "" for a download or a document only recorded
    std::string bytes;
    bool saved = false;
  };
  /// The last documents saved, oldest first.
  const std::vector<Document>& documents() const { return m_documents; }
  static constexpr std::size_t kDocumentsKept = 16;
  /// The folder documents go to instead of the user's documents folder (tests, headless runs).
  void set_documents_dir(std::string dir) { m_documents_dir = std::move(dir); }

  /// Puts a text on the desktop's clipboard; with launching off it is only recorded.
  bool copy_text(std::string_view text);
  /// The last text copied, "" before any.
  const std::string& clipboard() const { return m_clipboard; }

  void request_quit() { m_quit = true; }
  bool quit_requested() const { return m_quit; }

 private:
  bool launch(std::string_view target);

  std::vector<std::string> m_languages{"en"};
  float m_ppi = 0;
  int m_vibrations = 0;
  double m_shake_left = 0;
  std::vector<std::string> m_urls;
  std::vector<Share> m_shares;
  ShareSheet m_sheet;
  bool m_sheet_failed = false;
  std::string m_clipboard;
  std::vector<Document> m_documents;
  std::string m_documents_dir;
  bool m_launch = true;
  std::vector<std::string> m_opener{"xdg-open"};
  ChildProcesses m_children;
  bool m_quit = false;
};

/// Whether a text is an http or https address without spaces or control characters.
bool is_web_address(std::string_view url);

/// Percent-encodes every byte but the unreserved ASCII letters, digits and "-._~".
std::string percent_encode(std::string_view text);
/// The mailto: address of a draft with this subject and body, both percent-encoded.
std::string mail_draft_address(std::string_view subject, std::string_view body);

}  // namespace platform

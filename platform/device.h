#pragma once
// The device: vibration, system language, web addresses, quitting.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Device {
 public:
  /// Language code ("ru", "ar", "en", ...) from LC_ALL, LC_MESSAGES or LANG, unless overridden.
  static std::string language_from_environment();

  void set_system_language(std::string code) { m_language = std::move(code); }
  const std::string& system_language() const { return m_language; }

  /// Vibrates the device; on a desktop the window content shakes briefly.
  void vibrate() {
    ++m_vibrations;
    m_shake_left = 0.25;
  }
  int vibrations() const { return m_vibrations; }
  /// Seconds of window shake still to show (the renderer eases it out).
  double shake_left() const { return m_shake_left; }
  void advance(double dt) { m_shake_left = m_shake_left > dt ? m_shake_left - dt : 0; }

  /// Opens an http(s) address in the user's browser. Anything else is refused.
  /// With launching off (headless runs) the address is only recorded.
  bool open_url(std::string_view url);
  const std::vector<std::string>& opened_urls() const { return m_urls; }
  void set_launching(bool on) { m_launch = on; }

  /// Shares a text through the desktop's mail/share handler (recorded in headless runs).
  void share_text(std::string_view subject, std::string_view body, std::string_view chooser_title);
  struct Share {
    std::string subject, body, title;
  };
  const std::vector<Share>& shares() const { return m_shares; }

  void request_quit() { m_quit = true; }
  bool quit_requested() const { return m_quit; }

 private:
  std::string m_language = "en";
  int m_vibrations = 0;
  double m_shake_left = 0;
  std::vector<std::string> m_urls;
  std::vector<Share> m_shares;
  bool m_launch = true;
  bool m_quit = false;
};

/// Whether a text is an http or https address without spaces or control characters.
bool is_web_address(std::string_view url);

}  // namespace platform

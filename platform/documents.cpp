/*
 * Finds the user's documents folder and writes files there without replacing existing ones.
 * documents_dir() reads the desktop's user-dirs.dirs and lets documents_in_user_dirs() pick the
 * folder from its text, falling back to an existing Documents folder and then to home.
 * write_new_file() takes whichever folder the caller chose and tries numbered names until one is
 * free.
 */
#include "platform/documents.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/settings_store_io.h"

namespace platform {
namespace fs = std::filesystem;

std::optional<fs::path> documents_in_user_dirs(std::string_view text, const fs::path& home) {
  std::optional<fs::path> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Consumed before the line is examined, so every continue below still moves on; a last line
    // without a newline empties the text.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    const std::size_t quote = line.find('"');
    if (quote == std::string_view::npos) continue;
    std::string_view value = line.substr(0, quote);
    fs::path dir;
    if (value.starts_with("$HOME")) {
      value.remove_prefix(5);
      // Refuses names that merely begin alike, such as $HOMEDIR/x.
      if (!value.empty() && value.front() != '/') continue;
      while (!value.empty() && value.front() == '/') value.remove_prefix(1);
      // The leading slashes had to go: joining an absolute path to home would discard home.
      dir = value.empty() ? home : home / std::string(value);
    } else if (value.starts_with('/')) {
      dir = std::string(value);
    } else {
      continue;
    }
    // The last line naming it counts; the home folder itself means "not set".
    found = dir.lexically_normal() == home.lexically_normal() ? std::nullopt : std::optional<fs::path>(dir);
  }
  return found;
}

fs::path documents_dir() {
  const char* home_env = std::getenv("HOME");
  std::error_code ec;
  const fs::path home = home_env && *home_env ? fs::path(home_env) : fs::current_path(ec);
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask.
  const fs::path config = xdg && *xdg && fs::path(xdg).is_absolute() ? fs::path(xdg) : home / ".config";
  std::ifstream in(config / "user-dirs.dirs", std::ios::binary);
  if (in) {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (const std::optional<fs::path> dir = documents_in_user_dirs(text, home)) return *dir;
  }
  if (fs::is_directory(home / "Documents", ec)) return home / "Documents";
  return home;
}

std::optional<fs::path> write_new_file(const fs::path& dir, std::string_view name, std::string_view bytes,
                                       std::string& error) {
  std::error_code ec;
  // An error here is not checked; if the folder is still missing, creating the file below reports
  // it.
  fs::create_directories(dir, ec);
  const fs::path base{std::string(name)};
  const std::string stem = base.stem().string(), ext = base.extension().string();
  for (int n = 1; n <= 999; ++n) {
    // "report.pdf" is tried first, then "report-2.pdf", "report-3.pdf" and so on up to 999.
    const fs::path file = dir / (n == 1 ? std::string(name) : stem + "-" + std::to_string(n) + ext);
    bool existed = false;
    const settings_io::Outcome made = settings_io::create_file(file, bytes, existed, 0644);
    // Tested before the outcome, because a taken name means trying the next number while any other
    // failure ends the search.
    if (existed) continue;
    if (!made.ok()) {
      error = made.error;
      return std::nullopt;
    }
    return file;
  }
  error = "too many files named like " + (dir / base).string();
  return std::nullopt;
}

}  // namespace platform

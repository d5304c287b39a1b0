#include "platform/log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
std::vector<std::string>& lines() {
  static std::vector<std::string> kept;
  return kept;
}
bool g_quiet = false;
std::mutex g_lines_mutex;  // lines come from the loading threads as well as the frame loop
}  // namespace

void log_line(std::string_view line) {
  const std::lock_guard<std::mutex> lock(g_lines_mutex);
  // Bound the kept log so a long soak cannot grow memory without limit.
  constexpr std::size_t kMaxKept = 10000;
  if (lines().size() >= kMaxKept) lines().erase(lines().begin(), lines().begin() + kMaxKept / 2);
  lines().emplace_back(line);
  if (!g_quiet) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}
const std::vector<std::string>& log_lines() { return lines(); }
void log_clear() {
  const std::lock_guard<std::mutex> lock(g_lines_mutex);
  lines().clear();
}
void log_set_quiet(bool quiet) { g_quiet = quiet; }

}  // namespace platform

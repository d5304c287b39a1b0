#include "platform/log.h"

#include <cstdio>

namespace platform {
namespace {
std::vector<std::string>& lines() {
  static std::vector<std::string> kept;
  return kept;
}
bool g_quiet = false;
}  // namespace

void log_line(std::string_view line) {
  // Bound the kept log so a long soak cannot grow memory without limit.
  constexpr std::size_t kMaxKept = 10000;
  if (lines().size() >= kMaxKept) lines().erase(lines().begin(), lines().begin() + kMaxKept / 2);
  lines().emplace_back(line);
  if (!g_quiet) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}
const std::vector<std::string>& log_lines() { return lines(); }
void log_clear() { lines().clear(); }
void log_set_quiet(bool quiet) { g_quiet = quiet; }

}  // namespace platform

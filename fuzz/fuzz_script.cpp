// Automation script parser: any bytes. Besides not crashing, every parsed
// command must carry values the runner can use as they are.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "app/script.h"

namespace {

[[noreturn]] void broken(int line, const char* what) {
  std::fprintf(stderr, "fuzz_script: line %d: %s\n", line, what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = talvesh::parse_script(text);
  // Counts the text after the last newline as a line too, so empty input has 1 line and "a\nb" and
  // "a\n" both have 2; this is the highest number a command or an error may carry.
  const long lines = std::count(text.begin(), text.end(), '\n') + 1;
  if (const auto* error = std::get_if<talvesh::ScriptError>(&parsed)) {
    if (error->line < 1 || error->line > lines) broken(error->line, "error names a line outside the script");
    if (error->message.empty()) broken(error->line, "error without a message");
    return 0;
  }
  int last = 0;
  for (const talvesh::ScriptCommand& c : std::get<std::vector<talvesh::ScriptCommand>>(parsed)) {
    // Starting from last = 0, this demands numbers of at least 1 that strictly rise, so two
    // commands sharing a line fail just as swapped ones do.
    if (c.line <= last || c.line > lines) broken(c.line, "line numbers out of order");
    last = c.line;
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) broken(c.line, "coordinate is not finite");
    // Written as a negated range so that NaN, which fails both comparisons, is caught along with
    // negative values and those above a million.
    if (!(c.seconds >= 0 && c.seconds <= 1e6)) broken(c.line, "seconds out of range");
    if (c.count < 0) broken(c.line, "negative count");
    // Kinds that must come with a name; for a kind not listed here an empty name passes.
    const bool named = c.kind == talvesh::ScriptCommand::Tap || c.kind == talvesh::ScriptCommand::Hold ||
                       c.kind == talvesh::ScriptCommand::Drag || c.kind == talvesh::ScriptCommand::Screenshot ||
                       c.kind == talvesh::ScriptCommand::Dump || c.kind == talvesh::ScriptCommand::Call ||
                       c.kind == talvesh::ScriptCommand::SetToggle || c.kind == talvesh::ScriptCommand::SetDropdown;
    if (named && c.name.empty()) broken(c.line, "command without its name");
  }
  return 0;
}

#pragma once
// The app's debug log: plain lines, no levels. Every line goes to stderr and is
// kept for the automation dump.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Appends one line to the log (and prints it to stderr unless quiet).
void log_line(std::string_view line);
/// All lines logged so far in this run, oldest first.
const std::vector<std::string>& log_lines();
/// Forgets the kept lines (tests).
void log_clear();
/// Stops echoing to stderr (tests, benchmarks); lines are still kept.
void log_set_quiet(bool quiet);

}  // namespace platform

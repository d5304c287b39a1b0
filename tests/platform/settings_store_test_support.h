#pragma once
// Shared pieces of the settings store tests: a scratch directory, raw file
// access, and running a check in a forked child process.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace settings_test {

namespace fs = std::filesystem;

/// A fresh directory (mode 0755) removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return m_path; }
  fs::path settings() const { return m_path / "settings.json"; }

 private:
  fs::path m_path;
};

std::string read_bytes(const fs::path& file);
void write_bytes(const fs::path& file, std::string_view bytes);
/// Names of everything in dir, sorted.
std::vector<std::string> dir_listing(const fs::path& dir);

/// What this process has open now: descriptors and threads.
std::size_t open_descriptors();
std::size_t running_threads();
/// Whether count() falls to `most` or below within a few seconds (a thread
/// that let a lock go is still ending, say).
bool comes_down_to(const std::function<std::size_t()>& count, std::size_t most);

/// A program started by start_program, with the read end of its stdout.
struct Program {
  int pid = -1;
  int out = -1;
};

/// What a program printed on stdout and its wait status.
struct ProgramResult {
  std::string out;
  int status = -1;
};

/// Starts args[0] with args (no shell); pid is -1 when it cannot be started.
Program start_program(const std::vector<std::string>& args);
/// Reads the program's output to the end and waits for it.
ProgramResult finish_program(const Program& program);
inline ProgramResult run_program(const std::vector<std::string>& args) { return finish_program(start_program(args)); }

/// Continues as an unprivileged user when running as root (who reads and writes
/// through any mode bits); returns why it could not, or "". Call it in a child.
std::string drop_root();

/// Runs check in a forked child. Returns "" when it returned "" and the child
/// exited normally, otherwise the child's message or how it ended.
std::string run_in_child(const std::function<std::string()>& check);

/// Every test starts with an empty, quiet log and its own directory.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::log_set_quiet(true);
    platform::log_clear();
  }
  static std::size_t log_count() { return platform::log_lines().size(); }
  static std::string last_log() { return platform::log_lines().empty() ? "" : platform::log_lines().back(); }

  ScratchDir m_dir;
};

}  // namespace settings_test

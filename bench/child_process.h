#pragma once
// Runs a program as a child (argument list, no shell), collecting its output and peak memory.
#include <string>
#include <vector>

namespace bench {

struct Child {
  std::string out, err;
  long max_rss_kb = 0;
  int status = -1;  // raw wait status
  bool started = false;
  bool exited_ok() const;
};

Child run(const std::vector<std::string>& args);

/// A child left running while it is measured: its standard output is read line
/// by line, its CPU time sampled, and it is stopped by a signal.
class Running {
 public:
  /// Starts the program (argument list, no shell); stderr is passed through.
  explicit Running(const std::vector<std::string>& args);
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  bool started() const { return m_pid > 0; }
  /// Milliseconds since the start (on the monotonic clock).
  double elapsed_ms() const;
  /// When it was started, in milliseconds on the monotonic clock.
  double started_at_ms() const { return m_t0; }
  /// Waits up to timeout_ms for a line that begins with prefix; the line, or empty.
  /// `at_ms` is when it was read, in milliseconds since the start.
  std::string wait_line(const std::string& prefix, double timeout_ms, double* at_ms = nullptr);
  /// User plus system CPU seconds used so far, all threads.
  double cpu_seconds() const;
  /// Sends the signal and waits for the end. Returns the peak memory in kB.
  long stop(int sig);
  /// Every line read so far.
  const std::string& output() const { return m_lines; }

 private:
  int m_pid = -1;
  int m_out = -1;
  double m_t0 = 0;
  std::string m_buffer;
  std::string m_lines;
};

/// Milliseconds on the monotonic clock.
double monotonic_ms();

}  // namespace bench

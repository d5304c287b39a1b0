#pragma once
// The start-up's stages as they are reached, with --report-startup: one line
// each, "startup: stage NAME at MS ms", MS on the monotonic clock, so that the
// program that started this one can place each stage after its own start (the
// window benchmark lays them beside the bare program's).
namespace talvesh {

class StartupReport {
 public:
  explicit StartupReport(bool on) : m_on(on) {}
  /// Prints the stage when reporting is on; from any thread.
  void stage(const char* name) const;
  bool on() const { return m_on; }

 private:
  bool m_on;
};

}  // namespace talvesh

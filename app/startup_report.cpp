#include "app/startup_report.h"

#include <time.h>

#include <cstdio>

namespace talvesh {

void StartupReport::stage(const char* name) const {
  if (!m_on) return;
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  const double ms = static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  // One call a line, so lines from two threads do not mix.
  std::printf("startup: stage %s at %.3f ms\n", name, ms);
  std::fflush(stdout);
}

}  // namespace talvesh

#pragma once
// The app's one random source. Seeded once per run, so a seeded scripted run
// replays exactly; the mapping to ranges is our own, not the standard library's
// implementation-defined distributions, so every platform draws the same numbers.
#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : m_engine(seed) {}
  void seed(std::uint32_t s) { m_engine.seed(s); }

  /// A random integer from lo to hi, both included (lo <= hi; swapped otherwise).
  int range(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t x;
    do {
      x = m_engine();
    } while (x >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(x % span));
  }
  /// A float from lo (included) to hi (excluded).
  float range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(m_engine() >> 8) / 16777216.0f; }

 private:
  std::mt19937 m_engine;
};

}  // namespace platform

// The app's random source: inclusive ranges, swapped bounds, replayable seeds.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

namespace platform {
namespace {

TEST(Random, IntegerRangesIncludeBothEndsAndNothingElse) {
  struct Row {
    int lo, hi;
  };
  const Row rows[] = {{1, 3}, {0, 1}, {-2, 2}, {5, 5}, {3, 1}, {-1, -4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.lo) + ".." + std::to_string(r.hi));
    const int lo = std::min(r.lo, r.hi), hi = std::max(r.lo, r.hi);
    Random rnd(7);
    // Sorted by value, so the first and last keys are the extremes drawn. Together with the number
    // of keys they prove that there are no gaps.
    std::map<int, int> seen;
    // Gives each value 600 expected draws: 3..1 has three values, so 1800 draws. The spread is
    // then below 25, which makes the tolerance of 150 wide.
    const int draws = 600 * (hi - lo + 1);
    for (int i = 0; i < draws; ++i) ++seen[rnd.range(r.lo, r.hi)];
    EXPECT_EQ(seen.begin()->first, lo);
    EXPECT_EQ(seen.rbegin()->first, hi);
    EXPECT_EQ(static_cast<int>(seen.size()), hi - lo + 1);
    for (const auto& [v, n] : seen) EXPECT_NEAR(n, 600, 150) << v;  // roughly even
  }
}

// Equal seeds must also use up the source equally, or the two sequences would part after the first
// draw.
TEST(Random, SwappedBoundsDrawTheSameAsOrderedOnes) {
  Random a(42), b(42);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(a.range(9, 2), b.range(2, 9));
}

// The number of values here is 2^32, which doesn't fit an int, so a width computed as hi - lo + 1
// in int would overflow.
TEST(Random, TheWholeIntRangeWorks) {
  Random rnd(3);
  bool negative = false, positive = false;
  for (int i = 0; i < 100; ++i) {
    const int v = rnd.range(INT_MIN, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  // Takes the generator by reference, so each call moves it on by 50 draws.
  auto draw = [](Random& r) {
    std::vector<int> v;
    for (int i = 0; i < 50; ++i) v.push_back(r.range(0, 1000));
    return v;
  };
  Random a(1234), b(1234), c(1235);
  const std::vector<int> first = draw(a);
  EXPECT_EQ(first, draw(b));
  EXPECT_NE(first, draw(c));
  // By now this generator has been used; seeding must wipe that state for the replay to match.
  a.seed(1234);
  EXPECT_EQ(first, draw(a));
}

// The upper bound is excluded, unlike in the integer overload. Each checked end strip is 0.1 of a
// width of 4, so about 125 of the 5000 draws should land in it.
TEST(Random, FloatRangesStayInsideTheirBounds) {
  Random rnd(5);
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 5000; ++i) {
    const float f = rnd.range(-1.5f, 2.5f);
    lowest = std::min(lowest, f);
    highest = std::max(highest, f);
    ASSERT_GE(f, -1.5f);
    ASSERT_LT(f, 2.5f);
  }
  EXPECT_LT(lowest, -1.4f);
  EXPECT_GT(highest, 2.4f);
}

}  // namespace
}  // namespace platform

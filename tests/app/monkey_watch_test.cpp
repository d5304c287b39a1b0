// The soak's growth rule: which samples of objects, bodies and particles fail a long run.
#include "app/monkey_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvesh {
namespace {

// Visits of the given lengths (frames) one after another, sampled as the soak
// samples; `value` gives objects, bodies and particles from the sample's place.
template <class F>
std::vector<SceneSample> visits(const std::vector<long>& lengths, F value, int level = 1) {
  std::vector<SceneSample> out;
  // Runs on through all visits, while age starts again at 0 in each. Growth over the run and
  // growth within a visit can only be told apart by having both.
  long frame = 0;
  for (std::size_t v = 0; v < lengths.size(); ++v)
    for (long age = 0; age < lengths[v]; age += MonkeyWatch::kSampleEvery, frame += MonkeyWatch::kSampleEvery) {
      SceneSample s{frame, age, level};
      // Gets the visit's index too, so a row can let a count rise by visit, by age or by frame;
      // counts it doesn't set keep their defaults.
      value(s, v);
      out.push_back(s);
    }
  return out;
}

// Parentheses matter here: braces would make a vector of the two numbers instead of n equal
// lengths.
std::vector<long> equal_visits(int n, long length) { return std::vector<long>(static_cast<std::size_t>(n), length); }

// The entry count is given apart from the samples because find_growth takes it as a separate
// argument; here it equals the number of visits in the row.
struct Row {
  const char* name;
  std::vector<SceneSample> samples;
  long entries;
  std::vector<std::string> grown;  // "quantity order", empty: no growth
};

std::vector<Row> rows() {
  // Objects wander between 188 and 190, and the 335-particle peak is there from frame 0 on, so
  // late peaks are no higher than early ones.
  const auto steady = [](SceneSample& s, std::size_t) {
    s.objects = 188 + static_cast<std::size_t>(s.frame / 6 % 3);
    s.bodies = 24;
    s.particles = s.frame % 600 == 0 ? 335 : 40;  // fireworks now and then
  };
  return {
      {"steady, with bursts of particles all along", visits(equal_visits(20, 3000), steady), 20, {}},
      {"removed objects left behind: more with every visit",
       visits(equal_visits(20, 3000),
              [](SceneSample& s, std::size_t v) {
                // From 150 in the first visit to 340 in the twentieth, flat inside each visit.
                s.objects = 150 + 10 * v;
                s.bodies = 24;
              }),
       20,
       {"objects over the run"}},
      {"a few bodies of removed objects left in the world",
       visits(equal_visits(20, 3000),
              [](SceneSample& s, std::size_t v) {
                // Objects stay level while bodies climb from 24 to 43, so bodies must be judged on
                // their own.
                s.objects = 188;
                s.bodies = 24 + v;
              }),
       20,
       {"bodies over the run"}},
      {"particles that never die",
       visits(equal_visits(20, 3000),
              [](SceneSample& s, std::size_t) { s.particles = static_cast<std::size_t>(s.frame / 4); }),
       20,
       {"particles over the run"}},
      {"one big fireworks late in the run",
       visits(equal_visits(20, 3000),
              [](SceneSample& s, std::size_t v) { s.particles = v == 18 && s.age == 600 ? 420 : 60; }),
       20,
       {}},
      {"a leak within each visit, reset by the next entry: the long stays show it",
       visits({1200, 9000, 1500, 12000, 1200, 9000, 1500, 12000, 1200, 9000, 1500, 12000},
              [](SceneSample& s, std::size_t) { s.objects = 150 + static_cast<std::size_t>(s.age / 60); }),
       12,
       {"objects within a visit"}},
      {"too few entries to judge",
       visits(equal_visits(4, 12000), [](SceneSample& s, std::size_t v) { s.objects = 100 * v; }),
       4,
       {}},
      {"too few samples to judge",
       visits(equal_visits(20, 300), [](SceneSample& s, std::size_t v) { s.objects = 100 * v; }),
       20,
       {}},
  };
}

// Samples are keyed by scene, but entries by scene and level; the key's 1 matches the default
// level that visits() gives.
TEST(MonkeyGrowth, FailsALongRunOnlyWhenSomethingPilesUp) {
  for (const Row& r : rows()) {
    SCOPED_TRACE(r.name);
    const SamplesByScene samples{{"shariki", r.samples}};
    std::vector<std::string> grown;
    for (const Growth& g : find_growth(samples, {{{"shariki", 1}, r.entries}})) {
      EXPECT_EQ(g.scene, "shariki");
      EXPECT_EQ(g.level, 1);
      EXPECT_GT(g.last_max, g.first_max);
      grown.push_back(g.quantity + " " + g.order);
    }
    // Compares the whole list, so an extra finding fails a row just as a missing one does.
    EXPECT_EQ(grown, r.grown);
  }
}

// A higher level opens more letters, so a scene holds more objects: each level is judged on its own.
TEST(MonkeyGrowth, ALevelUpIsNoGrowth) {
  std::vector<SceneSample> s = visits(equal_visits(10, 3000), [](SceneSample& x, std::size_t) {
    x.objects = 505;
    x.bodies = 73;
  });
  // The second batch numbers its frames from 0 again; shifting it by this frame plus one sampling
  // step makes both batches one continuous run.
  const long last = s.back().frame;
  for (SceneSample x : visits(
           equal_visits(10, 3000),
           [](SceneSample&y, std::size_t) {
             y.objects = 625;
             y.bodies = 200;
           },
           2)) {
    x.frame += last + MonkeyWatch::kSampleEvery;
    s.push_back(x);
  }
  const SamplesByScene samples{{"pishem", s}};
  const EntriesByLevel entries{{{"pishem", 1}, 10}, {{"pishem", 2}, 10}};
  // Shows that both levels had enough data to be judged; otherwise the empty result below could
  // just mean that nothing was examined.
  EXPECT_EQ(judged_levels(samples, entries, "pishem"), (std::vector<int>{1, 2}));
  EXPECT_TRUE(find_growth(samples, entries).empty());
  // The same figures taken as one level would fail.
  for (SceneSample& x : s) x.level = 1;
  // Merged into one level, the step from 505 to 625 objects and from 73 to 200 bodies counts as
  // growth, which proves the split by level is what keeps the run passing.
  EXPECT_FALSE(find_growth({{"pishem", s}}, {{{"pishem", 1}, 20}}).empty());
}

}  // namespace
}  // namespace talvesh

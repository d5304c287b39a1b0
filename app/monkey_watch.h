#pragma once
// What the monkey watches while it plays: how often each game's own
// operations happened (answers judged, places filled, bursts, hits), read from
// the games' shared state and animation switches after every frame, and the
// number of objects, physics bodies and live particles of each scene, sampled
// through the run and judged for growth at the end.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Engine;
}

namespace talvesh {

struct SceneSample {
  long frame = 0;  // frame of the run
  long age = 0;    // frames since the scene was entered
  int level = 0;   // the game level then: it decides how many letters a scene holds
  std::size_t objects = 0, bodies = 0, particles = 0;
};

/// One quantity of one scene that grew: its maximum in the first and the last quarter of the samples.
struct Growth {
  std::string scene, quantity, order;  // order: "over the run" or "within a visit"
  int level = 0;
  std::size_t first_max = 0, last_max = 0;
};

/// The growth rule: the last quarter's maximum may exceed the first quarter's
/// by a quarter of it plus a fixed slack (a few objects, one effect's particles).
bool grew(std::size_t first_max, std::size_t last_max, std::size_t slack);

/// Judges samples of one scene at one level in the order given: empty when
/// there are too few to judge, else the two quarters' maxima of each quantity that grew.
std::vector<Growth> judge_growth(const std::string& scene, int level, const std::vector<SceneSample>& ordered,
                                 const std::string& order);

using SamplesByScene = std::map<std::string, std::vector<SceneSample>>;
using EntriesByLevel = std::map<std::pair<std::string, int>, long>;  // entries by scene and level

/// The levels at which a scene had enough entries and samples to be judged.
std::vector<int> judged_levels(const SamplesByScene& samples, const EntriesByLevel& entries, const std::string& scene);
/// Growth of each scene at each judged level: over the run (what a visit leaves
/// behind shows in later visits) and within visits (samples after the warm-up
/// ordered by the time since the entry: the longest stays hold no more than the short ones).
std::vector<Growth> find_growth(const SamplesByScene& samples, const EntriesByLevel& entries);

class MonkeyWatch {
 public:
  /// Frames between samples, and the frames after an entry left out of the within-visit order (the scene fills up).
  static constexpr long kSampleEvery = 6;
  static constexpr long kWarmUp = 900;
  /// Fewer samples or entries than these leave a scene unjudged.
  static constexpr std::size_t kMinSamples = 1500;
  static constexpr long kMinEntries = 8;

  /// After every frame of the run; `frame` counts the run's frames.
  void after_frame(eng::Engine& e, long frame);

  /// Operations reached, by scene, then by name (every operation of a game scene listed, reached or not).
  const std::map<std::string, std::map<std::string, long>>& ops() const { return m_ops; }
  const SamplesByScene& samples() const { return m_samples; }
  const std::map<std::string, long>& entries() const { return m_entries; }

  std::vector<Growth> growth() const { return find_growth(m_samples, m_entries_at); }
  std::vector<int> judged(const std::string& scene) const { return judged_levels(m_samples, m_entries_at, scene); }

 private:
  void entered(eng::Engine& e);

  std::string m_scene;
  long m_entered_at = 0;
  bool m_fresh = true;        // the first frame of a scene sets the baselines
  bool m_fresh_level = true;  // the entry is counted at the level its first frame shows
  std::map<std::string, std::map<std::string, long>> m_ops;
  SamplesByScene m_samples;
  std::map<std::string, long> m_entries;
  EntriesByLevel m_entries_at;
  std::map<std::string, int> m_levels;                  // last value of each counter probe
  std::map<std::string, std::set<std::uint64_t>> m_on;  // objects whose animation switch is on, per probe
};

}  // namespace talvesh

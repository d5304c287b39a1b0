/*
 * Turns what the engine and the games show after a frame into counts of operations and a run of
 * samples, and judges those samples for growth. A frame goes through after_frame, which first
 * notices a change of scene name and resets the baselines, then compares the probes of the current
 * scene with their values of the frame before, then takes a sample when one is due. find_growth
 * works on the collected samples alone: it splits them by game level, because the level changes
 * how much a scene holds, and judges each split in two orders. The probes read dlya_save directly,
 * so a change to how the games use those fields changes the counts.
 */
#include "app/monkey_watch.h"

#include <algorithm>
#include <iterator>

#include "alphabet/bukvi.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "shell/dlya_save.h"

namespace talvesh {

namespace {

// Places of the memory board that hold a filled letter (a filled place's entry is no letter number).
int filled_places() {
  // Places are numbered from 1, so entry 0 is passed over; the size check keeps the loop inside
  // the array when kolmest is larger than it.
  int n = 0;
  for (int k = 1; k <= dlya_save::kolmest && k < static_cast<int>(dlya_save::vibor_tsifri.size()); ++k)
    if (!alphabet::is_letter(dlya_save::vibor_tsifri[static_cast<std::size_t>(k)])) ++n;
  return n;
}

// A counter probe counts the rises of a value the game keeps; a switch probe
// counts the objects whose animation switch turns on (the game's judgement of a touch).
struct Probe {
  const char* scene;
  const char* op;
  int (*level)();      // counter probes
  const char* toggle;  // switch probes: the animator parameter
};

// A threshold written as 1 or 0 makes a counter that rises once when the goal is reached and can
// rise again only after the value has dropped below it. A scene may have probes of both kinds;
// exactly one of level and toggle is set in each row.
const Probe kProbes[] = {
    {"ugadaika", "answer_right", nullptr, "perevorot"},
    {"ugadaika", "answer_wrong", nullptr, "tryaska"},
    {"zapominalka", "place_filled", filled_places, nullptr},
    {"zapominalka", "board_done", [] { return filled_places() >= dlya_save::kolmest ? 1 : 0; }, nullptr},
    {"shariki", "burst", [] { return dlya_save::kol_lopnuvshih; }, nullptr},
    {"shariki", "task_done", [] { return dlya_save::kol_lopnuvshih >= 7 ? 1 : 0; }, nullptr},
    {"shariki", "wrong_touch", nullptr, "tryaska"},
    {"polet", "hit", [] { return dlya_save::schet_lopnutih; }, nullptr},
    {"polet", "letter_changed", [] { return dlya_save::schet_lopnutih >= 5 ? 1 : 0; }, nullptr},
    {"polet", "miss", nullptr, "tryaska"},
};

std::string key(const Probe& p) { return std::string(p.scene) + "." + p.op; }

// Slack of each quantity over a quarter more than the first quarter's maximum.
constexpr std::size_t kSlackObjects = 12, kSlackBodies = 6, kSlackParticles = 400;

}  // namespace

// The quarter is an integer division: with a first maximum of 40 and a slack of 12 the limit is 40
// + 10 + 12 = 62, so 62 passes and 63 counts as growth.
bool grew(std::size_t first_max, std::size_t last_max, std::size_t slack) {
  return last_max > first_max + first_max / 4 + slack;
}

std::vector<Growth> judge_growth(const std::string& scene, int level, const std::vector<SceneSample>& s,
                                 const std::string& order) {
  std::vector<Growth> out;
  if (s.size() < MonkeyWatch::kMinSamples) return out;
  // The minimum above keeps q well over zero. With 1500 samples q is 375, and the 750 samples in
  // the middle are not looked at.
  const std::size_t q = s.size() / 4;
  struct Quantity {
    const char* name;
    std::size_t SceneSample::*field;
    std::size_t slack;
  };
  const Quantity quantities[] = {{"objects", &SceneSample::objects, kSlackObjects},
                                 {"bodies", &SceneSample::bodies, kSlackBodies},
                                 {"particles", &SceneSample::particles, kSlackParticles}};
  for (const Quantity& k : quantities) {
    std::size_t first = 0, last = 0;
    for (std::size_t i = 0; i < q; ++i) first = std::max(first, s[i].*k.field);
    for (std::size_t i = s.size() - q; i < s.size(); ++i) last = std::max(last, s[i].*k.field);
    if (grew(first, last, k.slack)) out.push_back({scene, k.name, order, level, first, last});
  }
  return out;
}

// Adding the operations with a zero lists those that are never reached, while try_emplace leaves
// the counts of earlier visits as they are.
void MonkeyWatch::entered(eng::Engine& e) {
  m_scene = e.scene_name();
  ++m_entries[m_scene];
  m_fresh = m_fresh_level = true;
  for (const Probe& p : kProbes)
    if (m_scene == p.scene) m_ops[p.scene].try_emplace(p.op, 0);
}

void MonkeyWatch::after_frame(eng::Engine& e, long frame) {
  if (!e.has_scene()) return;
  if (e.scene_name() != m_scene) {
    entered(e);
    m_entered_at = frame;
  }
  // Animation switches that are on now, by parameter.
  std::map<std::string, std::set<std::uint64_t>, std::less<>> on;
  // Both kinds of probe renew their stored value even in the first frame of a scene, when nothing
  // is counted, so what an earlier visit left behind is not taken for a new operation.
  for (const Probe& p : kProbes) {
    if (m_scene != p.scene) continue;
    const std::string k = key(p);
    if (p.level) {
      const int now = p.level();
      auto [it, first] = m_levels.try_emplace(k, now);
      // A rise from 2 to 5 adds 3. A fall, as when a game starts its counter again, adds nothing
      // and only lowers the baseline.
      if (!m_fresh && !first && now > it->second) m_ops[p.scene][p.op] += now - it->second;
      it->second = now;
      continue;
    }
    if (!on.count(p.toggle)) {
      auto& ids = on[p.toggle];
      for (const eng::Animator* a : e.scene().root().get_in_children<eng::Animator>())
        if (a->get_bool(p.toggle)) ids.insert(a->owner()->id());
    }
    const std::set<std::uint64_t>& now = on.find(p.toggle)->second;
    std::set<std::uint64_t>& before = m_on[k];
    // An object counts in the frame its switch comes on, not while it stays on; it must be seen
    // off in some frame before it can count again.
    if (!m_fresh)
      for (std::uint64_t id : now)
        if (!before.count(id)) ++m_ops[p.scene][p.op];
    before = now;
  }
  m_fresh = false;

  // Counted after the scene's first frame rather than in entered(), under the level seen then. A
  // level that changes later in the visit adds no entry, though the samples carry the new level.
  if (m_fresh_level) {
    ++m_entries_at[{m_scene, dlya_save::Uroven_igri}];
    m_fresh_level = false;
  }
  if (frame % kSampleEvery == 0) {
    eng::Scene& s = e.scene();
    m_samples[m_scene].push_back({frame, frame - m_entered_at, dlya_save::Uroven_igri, s.live_count(),
                                  s.physics().body_count(), e.effects().system().live_particles()});
  }
}

namespace {
std::vector<SceneSample> at_level(const std::vector<SceneSample>& s, int level) {
  std::vector<SceneSample> out;
  std::copy_if(s.begin(), s.end(), std::back_inserter(out), [&](const SceneSample& x) { return x.level == level; });
  return out;
}
}  // namespace

std::vector<int> judged_levels(const SamplesByScene& samples, const EntriesByLevel& entries, const std::string& scene) {
  std::vector<int> out;
  const auto s = samples.find(scene);
  if (s == samples.end()) return out;
  // The pairs are sorted by scene and then level, so the levels come out in ascending order.
  for (const auto& [at, n] : entries)
    if (at.first == scene && n >= MonkeyWatch::kMinEntries &&
        at_level(s->second, at.second).size() >= MonkeyWatch::kMinSamples)
      out.push_back(at.second);
  return out;
}

std::vector<Growth> find_growth(const SamplesByScene& all, const EntriesByLevel& entries) {
  std::vector<Growth> out;
  for (const auto& [scene, of_scene] : all) {
    for (int level : judged_levels(all, entries, scene)) {
      const std::vector<SceneSample> samples = at_level(of_scene, level);
      for (Growth& g : judge_growth(scene, level, samples, "over the run")) out.push_back(std::move(g));
      std::vector<SceneSample> settled;
      std::copy_if(samples.begin(), samples.end(), std::back_inserter(settled),
                   [](const SceneSample& x) { return x.age >= MonkeyWatch::kWarmUp; });
      // Samples of equal age from different visits keep their order in the run. Leaving out the
      // warm-up can bring the number under kMinSamples, and then judge_growth returns nothing for
      // this order even though the level was judged over the run.
      std::stable_sort(settled.begin(), settled.end(),
                       [](const SceneSample& a, const SceneSample& b) { return a.age < b.age; });
      for (Growth& g : judge_growth(scene, level, settled, "within a visit")) out.push_back(std::move(g));
    }
  }
  return out;
}

}  // namespace talvesh

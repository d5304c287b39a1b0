#include "app/monkey.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/animator.h"
#include "engine/invariants.h"
#include "engine/ui.h"

namespace talvesh {

namespace {
std::map<std::string, long>* g_ops = nullptr;
void count_op(const eng::Binding& b) {
  if (g_ops) ++(*g_ops)[b.text];
}
const char* const kScenes[] = {"zastavka", "obuchalka", "ugadaika", "zapominalka", "shariki", "polet", "pishem"};
}  // namespace

Monkey::Monkey(eng::Engine& e, std::uint32_t seed, std::function<void()> step)
    : m_e(e), m_rng(seed ^ 0x9e3779b9u), m_step(std::move(step)) {}

void Monkey::frames(long n) {
  for (long i = 0; i < n && m_budget > 0 && m_report.failure.empty(); ++i) {
    m_step();
    --m_budget;
    ++m_report.frames;
    if (m_e.scene_name() != m_last_scene) {
      m_last_scene = m_e.scene_name();
      ++m_report.entered[m_last_scene];
    }
    ++m_report.scenes[m_e.scene_name()];
    const bool shown = menu_shown();
    if (shown && !m_menu_was_shown) {
      ++m_report.menu_opened;
      m_report.menu_frames.push_back(static_cast<long>(m_e.frame_count()));
    }
    m_menu_was_shown = shown;
    if (auto err = eng::check_invariants(m_e)) {
      m_report.failure = *err;
      m_report.failed_frame = static_cast<long>(m_e.frame_count());
    }
  }
}

bool Monkey::menu_shown() const {
  if (!m_e.has_scene()) return false;
  for (const eng::Animator* a : m_e.scene().root().get_in_children<eng::Animator>())
    if (a->get_bool("vihod_menu")) return true;
  return false;
}

// Mostly something that reacts (a control on screen), sometimes anywhere.
eng::Vec2 Monkey::target() {
  const float w = static_cast<float>(m_e.screen_w()), h = static_cast<float>(m_e.screen_h());
  if (m_rng.range(1, 10) <= 7 && m_e.has_scene()) {
    std::vector<eng::Vec2> spots;
    for (eng::Pressable* p : m_e.scene().root().get_in_children<eng::Pressable>()) {
      const eng::Object* o = p->owner();
      if (!o->active_in_hierarchy() || !p->interactable) continue;
      const eng::Vec3 c = o->world_position();
      const eng::Vec2 s = m_e.world_to_screen({c.x, c.y});
      if (s.x >= 0 && s.y >= 0 && s.x < w && s.y < h) spots.push_back(s);
    }
    if (!spots.empty()) {
      eng::Vec2 s = spots[static_cast<std::size_t>(m_rng.range(0, static_cast<int>(spots.size()) - 1))];
      return {s.x + m_rng.range(-20.0f, 20.0f), s.y + m_rng.range(-20.0f, 20.0f)};
    }
  }
  return {m_rng.range(0.0f, w), m_rng.range(0.0f, h)};
}

void Monkey::tap(eng::Vec2 p, int id) {
  m_e.pointer({eng::PointerEvent::Down, id, p});
  frames(m_rng.range(1, 6));
  m_e.pointer({eng::PointerEvent::Up, id, p});
  frames(1);
}

void Monkey::hold(eng::Vec2 p, double seconds) {
  m_e.pointer({eng::PointerEvent::Down, 0, p});
  frames(static_cast<long>(seconds * 60));
  m_e.pointer({eng::PointerEvent::Up, 0, p});
  frames(1);
}

void Monkey::drag(eng::Vec2 from, eng::Vec2 to, double seconds) {
  m_e.pointer({eng::PointerEvent::Down, 0, from});
  frames(1);
  const long steps = std::max(1L, static_cast<long>(seconds * 60));
  for (long i = 1; i <= steps; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(steps);
    m_e.pointer({eng::PointerEvent::Move, 0, from + (to - from) * u});
    frames(1);
  }
  m_e.pointer({eng::PointerEvent::Up, 0, to});
  frames(1);
}

// Several fingers land, wander a little and lift in another order.
void Monkey::fingers(int n) {
  std::vector<eng::Vec2> at;
  for (int i = 0; i < n; ++i) {
    at.push_back(target());
    m_e.pointer({eng::PointerEvent::Down, i + 1, at.back()});
    if (m_rng.range(0, 1)) frames(1);
  }
  for (int k = m_rng.range(1, 30); k > 0; --k) {
    const int i = m_rng.range(0, n - 1);
    at[static_cast<std::size_t>(i)] =
        at[static_cast<std::size_t>(i)] + eng::Vec2{m_rng.range(-15.0f, 15.0f), m_rng.range(-15.0f, 15.0f)};
    m_e.pointer({eng::PointerEvent::Move, i + 1, at[static_cast<std::size_t>(i)]});
    frames(1);
  }
  for (int i = n - 1; i >= 0; --i) m_e.pointer({eng::PointerEvent::Up, i + 1, at[static_cast<std::size_t>(i)]});
  frames(1);
}

MonkeyReport Monkey::run(long total) {
  m_report = {};
  m_budget = total;
  g_ops = &m_report.ops;
  eng::g_binding_observer = &count_op;
  const auto t0 = std::chrono::steady_clock::now();
  // Every scene gets its share, entered as a child would through a game button.
  const long per_scene = std::max(1L, total / static_cast<long>(std::size(kScenes)));
  std::size_t next = 0;
  long scene_end = per_scene;
  while (m_budget > 0 && m_report.failure.empty()) {
    if (m_report.frames >= scene_end) {
      next = (next + 1) % std::size(kScenes);
      scene_end += per_scene;
      // The start screen comes round again as the next launch would show it.
      m_e.load_scene(kScenes[next]);
    }
    const int pick = m_rng.range(1, 100);
    if (pick <= 45) {
      tap(target(), 0);
    } else if (pick <= 55) {
      const eng::Vec2 p = target();
      tap(p, 0);
      tap(p, 0);
    } else if (pick <= 62) {
      hold(target(), m_rng.range(2.5f, 3.6f));
    } else if (pick <= 75) {
      drag(target(), target(), m_rng.range(0.2f, 1.5f));
    } else if (pick <= 85) {
      fingers(m_rng.range(2, 4));
    } else {
      frames(m_rng.range(1, 90));  // looking at the screen
    }
  }
  m_report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  eng::g_binding_observer = nullptr;
  g_ops = nullptr;
  return m_report;
}

bool print_monkey_report(const MonkeyReport& r, std::uint32_t seed) {
  std::printf("monkey: seed %u, %ld frames in %.1f s (%.0f frames/s)\n", seed, r.frames, r.seconds,
              r.seconds > 0 ? r.frames / r.seconds : 0.0);
  std::printf("monkey: scenes entered (frames there):");
  for (const auto& [s, n] : r.scenes)
    std::printf(" %s=%ld(%ld)", s.c_str(), r.entered.count(s) ? r.entered.at(s) : 0, n);
  std::printf("\nmonkey: bound operations reached:");
  for (const auto& [op, n] : r.ops) std::printf(" %s=%ld", op.c_str(), n);
  std::printf("\nmonkey: settings menu reached by random input: %ld times", r.menu_opened);
  for (std::size_t i = 0; i < r.menu_frames.size() && i < 10; ++i)
    std::printf("%s%ld", i ? ", " : " (frames ", r.menu_frames[i]);
  std::printf("%s\n", r.menu_frames.empty() ? "" : ")");
  if (!r.failure.empty()) {
    std::printf("monkey: FAILED at frame %ld (replay with --seed %u): %s\n", r.failed_frame, seed, r.failure.c_str());
    return false;
  }
  std::printf("monkey: every invariant held\n");
  return true;
}

}  // namespace talvesh

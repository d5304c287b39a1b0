#include "app/monkey.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/animator.h"
#include "engine/body.h"
#include "engine/collider.h"
#include "engine/invariants.h"
#include "engine/ui.h"
#include "parents/PanelProverkiDetei.h"
#include "shell/uderzhanie.h"

namespace talvesh {

namespace {
std::map<std::string, long>* g_ops = nullptr;
void count_op(const eng::Binding& b) {
  if (g_ops) ++(*g_ops)[b.text];
}

// A control that leaves the scene for another game: children touch those far less than the game itself.
bool leads_away(const eng::Pressable& p) {
  const auto* b = dynamic_cast<const eng::Button*>(&p);
  if (!b) return false;
  for (const eng::Binding& x : b->on_click)
    if (x.text.rfind("knopki.start_", 0) == 0) return true;
  return false;
}
constexpr float kAwayWeight = 0.02f;

// Faint things draw a child's eye far less than bright ones.
float brightness(const eng::Object& o) {
  const auto* img = o.get<eng::Image>();
  const float a = img ? img->color.a / 255.0f : 1.0f;
  return std::max(0.02f, a * a);
}

// Something a child sees: an image shown on it (walls and edges of the screen are not).
bool visible(const eng::Object& o) {
  const auto* img = o.get<eng::Image>();
  return img && img->shown;
}

// A control reached at a point belongs to the object (its own or a part's), or covers it.
bool part_of(const eng::Pressable* c, const eng::Object& o) {
  for (const eng::Object* x = c ? c->owner() : nullptr; x; x = x->parent())
    if (x == &o) return true;
  return false;
}

bool movable(const eng::Object& o) {
  const auto* b = o.get<eng::Body>();
  return b && b->def.type == eng::physics::BodyType::Dynamic;
}
}  // namespace

const std::vector<std::string>& Monkey::all_scenes() {
  static const std::vector<std::string> scenes = {"zastavka", "obuchalka", "ugadaika", "zapominalka",
                                                  "shariki",  "polet",     "pishem"};
  return scenes;
}

Monkey::Monkey(eng::Engine& e, std::uint32_t seed, std::function<void()> step, std::vector<std::string> scenes)
    : m_e(e), m_rng(seed ^ 0x9e3779b9u), m_step(std::move(step)), m_scenes(std::move(scenes)) {
  if (m_scenes.empty()) m_scenes = all_scenes();
}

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
    if (shown && !m_menu_was_shown && !m_parent) {
      ++m_report.menu_opened;
      m_report.menu_frames.push_back(static_cast<long>(m_e.frame_count()));
    }
    m_menu_was_shown = shown;
    if (auto err = eng::check_invariants(m_e)) {
      m_report.failure = *err;
      m_report.failed_frame = static_cast<long>(m_e.frame_count());
      return;
    }
    m_watch.after_frame(m_e, m_report.frames);
  }
}

bool Monkey::menu_shown() const {
  if (!m_e.has_scene()) return false;
  for (const eng::Animator* a : m_e.scene().root().get_in_children<eng::Animator>())
    if (a->get_bool("vihod_menu")) return true;
  return false;
}

// A point on each control that a touch there would reach (not covered, on the screen).
std::vector<Monkey::Spot> Monkey::controls() {
  std::vector<Spot> out;
  if (!m_e.has_scene()) return out;
  const float w = static_cast<float>(m_e.screen_w()), h = static_cast<float>(m_e.screen_h());
  for (eng::Pressable* p : m_e.scene().root().get_in_children<eng::Pressable>()) {
    const eng::Object* o = p->owner();
    if (!o->active_in_hierarchy() || !p->interactable) continue;
    const eng::Vec3 c = o->world_position();
    const eng::Vec2 s = o->world_scale();
    const float hw = o->size().x * std::abs(s.x) * 0.4f, hh = o->size().y * std::abs(s.y) * 0.4f;
    for (int tries = 0; tries < 3; ++tries) {
      const eng::Vec2 at = m_e.world_to_screen({c.x + o->anim_offset.x + m_rng.range(-hw, hw + 1e-3f),
                                                c.y + o->anim_offset.y + m_rng.range(-hh, hh + 1e-3f)});
      if (at.x < 0 || at.y < 0 || at.x >= w || at.y >= h || m_e.control_at(at) != p) continue;
      out.push_back({at, leads_away(*p) ? kAwayWeight : brightness(*o)});
      break;
    }
  }
  return out;
}

// A point on each object with a switched-on collider: the things that can be picked up and the places they go.
std::vector<Monkey::Spot> Monkey::colliders(bool movable_only, bool triggers_only) {
  std::vector<Spot> out;
  if (!m_e.has_scene()) return out;
  const float w = static_cast<float>(m_e.screen_w()), h = static_cast<float>(m_e.screen_h());
  const eng::Object* last = nullptr;
  for (eng::Collider* col : m_e.scene().root().get_in_children<eng::Collider>()) {
    const eng::Object* o = col->owner();
    if (o == last || !col->enabled() || !o->active_in_hierarchy() || !visible(*o)) continue;
    if ((movable_only && !movable(*o)) || (triggers_only && !col->is_trigger())) continue;
    last = o;
    const eng::Vec3 c = o->world_position();
    eng::Vec2 world{c.x, c.y};
    // A grip near the middle, on the object itself (what a point query finds there).
    if (movable_only) {
      const eng::Vec2 j{m_rng.range(-0.25f, 0.25f) * o->size().x, m_rng.range(-0.25f, 0.25f) * o->size().y};
      if (m_e.collider_object_at(world + j) == o) world = world + j;
      if (m_e.collider_object_at(world) != o) continue;
    }
    const eng::Vec2 at = m_e.world_to_screen(world);
    if (at.x < 0 || at.y < 0 || at.x >= w || at.y >= h) continue;
    // What carries a control under the finger is there to be touched, not picked up;
    // and a control drawn over the object takes the touch instead.
    if (const eng::Pressable* c = m_e.control_at(at); c && (movable_only || !part_of(c, *o))) continue;
    out.push_back({at, 1.0f});
  }
  return out;
}

eng::Vec2 Monkey::pick(const std::vector<Spot>& spots) {
  float sum = 0;
  for (const Spot& s : spots) sum += s.weight;
  float r = m_rng.range(0.0f, sum);
  for (const Spot& s : spots) {
    if (r < s.weight) return s.at;
    r -= s.weight;
  }
  return spots.back().at;
}

eng::Vec2 Monkey::anywhere() {
  return {m_rng.range(0.0f, static_cast<float>(m_e.screen_w())), m_rng.range(0.0f, static_cast<float>(m_e.screen_h()))};
}

// Mostly something that reacts (a control or an object with a collider), sometimes anywhere.
eng::Vec2 Monkey::target() {
  if (m_rng.range(1, 10) <= 9) {
    std::vector<Spot> spots = controls();
    for (const Spot& s : colliders(false, false)) spots.push_back(s);
    if (!spots.empty()) return pick(spots);
  }
  return anywhere();
}

// A drag mostly starts on something that moves (picked up), else on any target.
eng::Vec2 Monkey::drag_start() {
  if (m_rng.range(1, 10) <= 8) {
    const std::vector<Spot> spots = colliders(true, false);
    if (!spots.empty()) return pick(spots);
  }
  return target();
}

// ... and mostly ends on a place that notices what touches it, else anywhere or on a target.
eng::Vec2 Monkey::drag_end(eng::Vec2 from) {
  const int r = m_rng.range(1, 10);
  if (r <= 7) {
    std::vector<Spot> spots = colliders(false, true);
    std::erase_if(spots, [&](const Spot& s) { return std::hypot(s.at.x - from.x, s.at.y - from.y) < 1; });
    if (!spots.empty()) return pick(spots);
  }
  return r <= 9 ? target() : anywhere();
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

// A finger goes down, slides over a few frames to each waypoint in turn with a
// small wobble, rests a moment and lifts.
void Monkey::drag(eng::Vec2 from, const std::vector<eng::Vec2>& via) {
  m_e.pointer({eng::PointerEvent::Down, 0, from});
  frames(m_rng.range(1, 4));
  eng::Vec2 at = from;
  for (const eng::Vec2 to : via) {
    const eng::Vec2 start = at;
    const long steps = m_rng.range(6, 30);
    for (long i = 1; i <= steps; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(steps);
      const float wobble = i < steps ? 6.0f : 0.0f;
      at = start + (to - start) * u + eng::Vec2{m_rng.range(-wobble, wobble), m_rng.range(-wobble, wobble)};
      m_e.pointer({eng::PointerEvent::Move, 0, at});
      frames(1);
    }
    frames(m_rng.range(0, 12));
  }
  m_e.pointer({eng::PointerEvent::Up, 0, at});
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

bool Monkey::press_point(const std::string& path, eng::Vec2& at) const {
  if (!m_e.has_scene()) return false;
  const eng::Object* o = m_e.scene().find(path);
  if (!o || !o->active_in_hierarchy()) return false;
  const eng::Vec3 w = o->world_position();
  const eng::Vec2 off = o->drawn_offset();
  at = m_e.world_to_screen({w.x + off.x, w.y + off.y});
  return true;
}

// A parent holds the gear for its 3 seconds, reads the question and touches
// the right answer, opens the progress view from the menu, touches a few
// letters, perhaps saves the table, and closes the view and the menu before
// handing the screen back: a menu left open would let the child change the
// level and the range, and each range lays a game out with other letters.
void Monkey::parent_visit() {
  eng::Vec2 at;
  if (!press_point("Canvas/Nastroiki", at)) return;
  m_parent = true;
  ++m_report.parent_visits;
  hold(at, uderzhanie::kSekund + 0.4);
  frames(static_cast<long>((PanelProverkiDetei::kVremyaChteniya + 0.3) * 60));
  const PanelProverkiDetei* gate = nullptr;
  for (eng::Controller* c : m_e.scene().controllers())
    if (auto* g = dynamic_cast<PanelProverkiDetei*>(c)) gate = g;
  const int otveti[] = {gate ? gate->otvet1 : 0, gate ? gate->otvet2 : 0, gate ? gate->otvet3 : 0,
                        gate ? gate->otvet4 : 0};
  for (int k = 0; gate && k < 4; ++k)
    if (otveti[k] == gate->rezultat && press_point("Canvas/PanelProverkiDetei/Otvet" + std::to_string(k + 1), at)) {
      tap(at, 0);
      break;
    }
  frames(40);
  if (menu_shown() && press_point("Canvas/Panel_menu/Uspehi", at)) {
    tap(at, 0);
    frames(40);
    const auto* view = m_e.scene().find("Canvas/Panel_uspehov");
    const auto* anim = view ? view->get<eng::Animator>() : nullptr;
    if (anim && anim->get_bool("esti")) {
      ++m_report.progress_opened;
      for (int k = m_rng.range(1, 4); k > 0; --k)
        if (press_point("Canvas/Panel_uspehov/Setka/" + std::to_string(m_rng.range(1, 28)), at)) {
          tap(at, 0);
          frames(m_rng.range(20, 90));
        }
      if (m_rng.range(1, 4) == 1 && press_point("Canvas/Panel_uspehov/Knopki/Sohranit", at)) {
        tap(at, 0);
        frames(30);
      }
      if (press_point("Canvas/Panel_uspehov/Knopki/Zakrit", at)) {
        tap(at, 0);
        frames(40);
      }
    }
  }
  if (menu_shown() && press_point("Canvas/Panel_menu/Zakrit", at)) tap(at, 0);
  frames(40);
  m_parent = false;
}

// The scenes take turns in stays of random length; a child who wandered off
// to another game is brought back after a few seconds there.
void Monkey::follow_schedule() {
  const long n = static_cast<long>(m_scenes.size());
  if (m_stay.empty() || m_report.frames >= m_stay_end) {
    m_stay = m_scenes[m_next];
    m_next = (m_next + 1) % m_scenes.size();
    const long base = std::clamp(m_total / (3 * n), 600L, 7200L);
    m_stay_end = m_report.frames + m_rng.range(static_cast<int>(base / 2), static_cast<int>(base * 3 / 2));
    m_away_since = -1;
    // The start screen comes round again as the next launch would show it.
    m_e.load_scene(m_stay);
    return;
  }
  if (m_e.scene_name() == m_stay) {
    m_away_since = -1;
  } else if (m_away_since < 0) {
    m_away_since = m_report.frames;
    m_away_for = m_rng.range(60, 300);
  } else if (m_report.frames - m_away_since >= m_away_for) {
    m_e.load_scene(m_stay);
    m_away_since = -1;
  }
}

MonkeyReport Monkey::run(long total) {
  m_report = {};
  m_watch = {};
  m_budget = m_total = total;
  m_stay.clear();
  m_next = 0;
  g_ops = &m_report.ops;
  eng::g_binding_observer = &count_op;
  const auto t0 = std::chrono::steady_clock::now();
  while (m_budget > 0 && m_report.failure.empty()) {
    follow_schedule();
    // Where something can be picked up, a child drags more.
    const int drags = colliders(true, false).empty() ? 20 : 35;
    const int pick = m_rng.range(1, 100);
    if (pick <= 40) {
      tap(target(), 0);
    } else if (pick <= 48) {
      const eng::Vec2 p = target();
      tap(p, 0);
      tap(p, 0);
    } else if (pick <= 51) {
      hold(target(), m_rng.range(0.6f, 3.6f));
    } else if (pick <= 51 + drags) {
      const eng::Vec2 from = drag_start();
      std::vector<eng::Vec2> via;
      for (int k = m_rng.range(1, 3); k > 0; --k) via.push_back(drag_end(via.empty() ? from : via.back()));
      drag(from, via);
    } else if (pick <= 59 + drags) {
      fingers(m_rng.range(2, 4));
    } else if (m_rng.range(1, 60) == 1) {
      parent_visit();
    } else {
      frames(m_rng.range(1, 90));  // looking at the screen
    }
  }
  m_report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  eng::g_binding_observer = nullptr;
  g_ops = nullptr;
  m_report.game_ops = m_watch.ops();
  m_report.samples = m_watch.samples();
  for (const auto& [scene, s] : m_report.samples) m_report.judged[scene] = m_watch.judged(scene);
  m_report.growth = m_watch.growth();
  return m_report;
}

namespace {
struct Span {
  std::size_t first = 0, last = 0, all = 0;
};
Span quarters(const std::vector<SceneSample>& s, std::size_t SceneSample::*f) {
  Span out;
  const std::size_t q = std::max<std::size_t>(1, s.size() / 4);
  for (std::size_t i = 0; i < s.size(); ++i) {
    out.all = std::max(out.all, s[i].*f);
    if (i < q) out.first = std::max(out.first, s[i].*f);
    if (i + q >= s.size()) out.last = std::max(out.last, s[i].*f);
  }
  return out;
}
}  // namespace

bool print_monkey_report(const MonkeyReport& r, std::uint32_t seed) {
  std::printf("monkey: seed %u, %ld frames in %.1f s (%.0f frames/s)\n", seed, r.frames, r.seconds,
              r.seconds > 0 ? r.frames / r.seconds : 0.0);
  std::printf("monkey: scenes entered (frames there):");
  for (const auto& [s, n] : r.scenes)
    std::printf(" %s=%ld(%ld)", s.c_str(), r.entered.count(s) ? r.entered.at(s) : 0, n);
  std::printf("\n");
  for (const auto& [scene, ops] : r.game_ops) {
    std::printf("monkey: game %s:", scene.c_str());
    for (const auto& [op, n] : ops) std::printf(" %s=%ld", op.c_str(), n);
    std::printf("\n");
  }
  std::printf("monkey: bound operations reached:");
  for (const auto& [op, n] : r.ops) std::printf(" %s=%ld", op.c_str(), n);
  std::printf("\nmonkey: settings menu reached by random input: %ld times", r.menu_opened);
  for (std::size_t i = 0; i < r.menu_frames.size() && i < 10; ++i)
    std::printf("%s%ld", i ? ", " : " (frames ", r.menu_frames[i]);
  std::printf("%s\n", r.menu_frames.empty() ? "" : ")");
  std::printf("monkey: a parent came by %ld times and opened the progress view through the gate %ld times\n",
              r.parent_visits, r.progress_opened);
  std::printf("monkey: objects, bodies, live particles (max in the first quarter / last quarter / whole run):\n");
  for (const auto& [scene, s] : r.samples) {
    const Span o = quarters(s, &SceneSample::objects), b = quarters(s, &SceneSample::bodies),
               p = quarters(s, &SceneSample::particles);
    std::string judged;
    if (const auto j = r.judged.find(scene); j != r.judged.end())
      for (int level : j->second)
        judged += (judged.empty() ? ", growth judged at level " : ",") + std::to_string(level);
    std::printf("monkey:   %s (%zu samples%s): objects %zu/%zu/%zu bodies %zu/%zu/%zu particles %zu/%zu/%zu\n",
                scene.c_str(), s.size(), judged.empty() ? ", too few to judge growth" : judged.c_str(), o.first, o.last,
                o.all, b.first, b.last, b.all, p.first, p.last, p.all);
  }
  bool ok = true;
  for (const Growth& g : r.growth) {
    std::printf(
        "monkey: FAILED (seed %u): %s of %s at level %d grew %s: at most %zu in the first quarter, %zu in the last\n",
        seed, g.quantity.c_str(), g.scene.c_str(), g.level, g.order.c_str(), g.first_max, g.last_max);
    ok = false;
  }
  if (!r.failure.empty()) {
    std::printf("monkey: FAILED at frame %ld (replay with --seed %u): %s\n", r.failed_frame, seed, r.failure.c_str());
    return false;
  }
  if (ok) std::printf("monkey: every invariant held, no growth\n");
  return ok;
}

}  // namespace talvesh

// The memory, balloon and flight games' figures: the scene switch to each
// one's first frame, and the logic of one frame (controllers, routines,
// physics, animators, particles; no drawing) at each game's busiest:
//   memory:   the fireworks of a full board, filled by dragging "x" onto each task place;
//   balloons: 20 balloons, a burst and the fireworks at once: the first balloon of a
//             task popped while the last task's fireworks still fly;
//   flight:   three pairs of craft or more, a hit craft flipping with its explosion and
//             the burst a craft before it left.
// Every touch goes through the engine's pointer input, as a finger's would.
// Targets: switch median under 16.7 ms, each busiest frame under 0.3 ms.
// Usage: talvesh_bench_games [DATA_DIR] [ROUNDS (boards, tasks and hits; default 12)]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game_rig.h"
#include "engine/animator.h"
#include "engine/ui.h"
#include "games/balloons/shariki_start.h"
#include "games/flight/start_polet.h"
#include "shell/dlya_save.h"

namespace {

using bench::children_named;

using talvesh::dlya_save;

/// Runs frames until `done` holds (at most `limit`); false when it never did.
template <class Done>
bool run_until(eng::Engine& e, Done done, int limit = 1200) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    e.frame(bench::kFrame);
  }
  return done();
}

eng::Vec2 screen_of(eng::Engine& e, const eng::Object& o) {
  const eng::Vec3 p = o.world_position();
  return e.world_to_screen({p.x, p.y});
}

// ---- Memory ----

void memory(eng::Engine& e, int boards) {
  if (!bench::print_switch(e, "memory", "zapominalka", "obuchalka")) return;
  eng::Object* x = e.scene().find("x");
  std::vector<double> fireworks;
  std::size_t most = 0;
  int full = 0;
  for (int b = 0; b < boards && x; ++b) {
    // The letter shows again when a new board is dealt.
    if (!run_until(e, [&] { return x->get<eng::Image>()->shown; })) break;
    for (int place = 0; place < 3; ++place) {
      eng::Object* target = e.scene().find(std::to_string(dlya_save::tsifra_zadanie));
      if (!target) break;
      // A finger on the letter, moved in even steps one a frame onto the place, then lifted.
      const eng::Vec2 from = screen_of(e, *x), to = screen_of(e, *target);
      e.pointer({eng::PointerEvent::Down, 0, from});
      e.frame(bench::kFrame);
      for (int i = 1; i <= 20; ++i) {
        const float t = static_cast<float>(i) / 20;
        e.pointer({eng::PointerEvent::Move, 0, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
        e.frame(bench::kFrame);
      }
      e.pointer({eng::PointerEvent::Up, 0, to});
      e.frame(bench::kFrame);
    }
    if (e.effects().system().live_particles() == 0) continue;
    ++full;
    while (e.effects().system().live_particles() > 0) {
      most = std::max(most, e.effects().system().live_particles());
      fireworks.push_back(bench::frame_ms(e));
    }
  }
  if (fireworks.empty()) {
    std::fprintf(stderr, "memory: no board was filled\n");
    return;
  }
  bench::print_frames("memory",
                      "during the fireworks of a full board (" + std::to_string(full) + " boards, up to " +
                          std::to_string(most) + " particles)",
                      fireworks);
}

// ---- Balloons ----

talvesh::shariki_start* balloon_game(eng::Engine& e) {
  eng::Object* g = e.scene().find("Groop_Sharik");
  return g ? g->get<talvesh::shariki_start>() : nullptr;
}

/// Pops a whole balloon with the asked letter by a touch on its letter; false when none can be touched.
bool pop_asked(eng::Engine& e, talvesh::shariki_start& g) {
  for (int s = 1; s <= talvesh::shariki_start::kMestSharikov; ++s) {
    eng::Object* o = g.sharik_v_slote(s);
    if (!o || o->pending_removal() || talvesh::shariki_start::bukva_sharika(o) != dlya_save::shariki_tsifra_zadanie)
      continue;
    eng::Object* letter = o->child(0);
    const auto* button = letter ? letter->get<eng::Button>() : nullptr;
    if (button && button->interactable && bench::tap_object(e, *letter)) return true;
  }
  return false;
}

void balloons(eng::Engine& e, int tasks) {
  if (!bench::print_switch(e, "balloons", "shariki", "obuchalka")) return;
  talvesh::shariki_start* g = balloon_game(e);
  eng::Object* group = e.scene().find("Groop_Sharik");
  if (!g || !group) return;
  std::vector<double> busy;
  std::size_t most = 0;
  int with_fireworks = 0;
  auto balloons_now = [&] { return children_named(group, "Sharik").size(); };
  for (int t = 0; t < tasks; ++t) {
    const bool fireworks = !children_named(group, "Salut").empty();
    for (int popped = 0; popped < 7; ++popped) {
      // The lock opens at each burst; a balloon covered by others may come free as they drift.
      if (!run_until(e, [&] { return dlya_save::flag_dlya_kol_lopnuvshih && pop_asked(e, *g); })) break;
      e.frame(bench::kFrame);
      if (popped > 0 || !fireworks) continue;
      ++with_fireworks;
      // The first burst of a task while the last task's fireworks fly: time the frames that hold all three.
      for (int i = 0; i < 120; ++i) {
        const bool all = balloons_now() == 20 && !children_named(&e.scene().root(), "Vzriv").empty() &&
                         !children_named(group, "Salut").empty();
        if (!all) {
          if (!busy.empty() && i > 10) break;
          e.frame(bench::kFrame);
          continue;
        }
        most = std::max(most, e.effects().system().live_particles());
        busy.push_back(bench::frame_ms(e));
      }
    }
    // The seventh burst: the fireworks, and two seconds later the next task's 20 balloons.
    run_until(e, [&] { return !children_named(group, "Salut").empty(); });
    run_until(e, [&] { return balloons_now() == 20; });
  }
  if (busy.empty()) {
    std::fprintf(stderr, "balloons: no frame held 20 balloons, a burst and the fireworks\n");
    return;
  }
  bench::print_frames("balloons",
                      "with 20 balloons, a burst and the fireworks (" + std::to_string(with_fireworks) +
                          " tasks, up to " + std::to_string(most) + " particles)",
                      busy);
}

// ---- Flight ----

bool flipping(const eng::Object& craft) {
  const auto* a = craft.get<eng::Animator>();
  return a && a->get_bool("perevorot");
}

void flight(eng::Engine& e, int hits) {
  if (!bench::print_switch(e, "flight", "polet", "obuchalka")) return;
  eng::Object* group = e.scene().find("Groop_Sharik");
  if (!group) return;
  std::vector<double> busy;
  std::size_t most = 0, most_craft = 0;
  int hit = 0;
  for (int frame = 0; frame < 60 * 60 && hit < hits * 5; ++frame) {
    const std::vector<eng::Object*> craft = children_named(group, "Apparat");
    const bool flip = std::any_of(craft.begin(), craft.end(), [](eng::Object* c) { return flipping(*c); });
    const bool explosion =
        std::any_of(craft.begin(), craft.end(), [](eng::Object* c) { return !children_named(c, "Vzriv").empty(); });
    const bool burst = !children_named(&e.scene().root(), "Vzriv").empty();
    if (craft.size() >= 6 && flip && explosion && burst) {
      most = std::max(most, e.effects().system().live_particles());
      most_craft = std::max(most_craft, craft.size());
      busy.push_back(bench::frame_ms(e));
      continue;
    }
    // Three pairs up and no flip running: a finger on a craft with the asked letter that is on the screen.
    if (!flip && craft.size() >= 6)
      for (eng::Object* c : craft)
        if (talvesh::start_polet::bukva_apparata(c) == dlya_save::shariki_tsifra_zadanie && bench::tap_object(e, *c)) {
          ++hit;
          break;
        }
    e.frame(bench::kFrame);
  }
  if (busy.empty()) {
    std::fprintf(stderr, "flight: no frame held three pairs, a flip with its explosion and a burst\n");
    return;
  }
  bench::print_frames("flight",
                      "with 6 craft or more (up to " + std::to_string(most_craft) +
                          "), a flip with its explosion and a burst (" + std::to_string(hit) + " hits, up to " +
                          std::to_string(most) + " particles)",
                      busy);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : TALVESH_DATA_DIR;
  const int rounds = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 100) : 12;
  auto engine = bench::game_engine(data, 1);
  if (!engine) return 1;
  memory(*engine, rounds);
  balloons(*engine, rounds);
  flight(*engine, rounds);
  return 0;
}

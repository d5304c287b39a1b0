/*
 * Sets up an engine without a window and drives it frame by frame for the game benchmarks. An
 * engine from game_engine already stands on the start screen; scene switches and frames are then
 * timed on the steady clock, while the game itself moves on by a fixed kFrame per frame. Touches
 * are only handed to the engine as pointer events, so a caller has to run a frame after them. The
 * timed series end in figures_of, whose result the two print functions write out.
 */
#include "bench/game_rig.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/registry.h"
#include "app/runtime.h"
#include "engine/ui.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "shell/dlya_save.h"

namespace bench {

namespace {
using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point t0) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}
}  // namespace

// The prefix has to stand at position 0: "Sharik" takes "Sharik3" but not "Groop_Sharik". Only
// direct children are looked at.
std::vector<eng::Object*> children_named(eng::Object* parent, const std::string& prefix) {
  std::vector<eng::Object*> out;
  if (!parent) return out;
  for (std::size_t i = 0; i < parent->child_count(); ++i)
    if (eng::Object* c = parent->child(i); c->active_self() && c->name().rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

// Besides building the engine this writes static fields of dlya_save, which outlive the engine; a
// second call sets them again. The level goes both there and into the store, before the store is
// moved into the engine.
std::unique_ptr<eng::Engine> game_engine(const std::string& data, int level) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::log_set_quiet(true);
  talvesh::dlya_save::nachalo_zapuska();
  talvesh::dlya_save::yazik = "_rus";
  talvesh::dlya_save::flag_dlya_otkl_Vnimanie = true;
  talvesh::dlya_save::Uroven_igri = level;
  eng::EngineServices s;
  s.store.set_int("Uroven_igri", level);
  s.resources.set_roots({data});
  platform::messages().load(std::filesystem::path(data) / "texts");   // the texts as the app shows them
  s.resources.set_kept_budget(talvesh::Runtime::kKeptResourceBytes);  // as the app keeps them
  s.device.set_launching(false);
  auto e = std::make_unique<eng::Engine>(talvesh::app_registry(), data + "/scenes", std::move(s));
  e->audio().open();
  e->set_screen_size(1920, 1080);
  if (!e->load_scene_now("zastavka")) {
    std::fprintf(stderr, "cannot load the start screen from %s\n", data.c_str());
    return nullptr;
  }
  e->frame(kFrame);
  return e;
}

double frame_ms(eng::Engine& e) {
  const auto t0 = clock_type::now();
  e.frame(kFrame);
  return ms_since(t0);
}

double switch_ms(eng::Engine& e, const std::string& to) {
  const auto t0 = clock_type::now();
  e.load_scene(to);
  e.frame(kFrame);  // the scene is replaced at the end of this frame
  e.frame(kFrame);  // the new scene's first frame
  return ms_since(t0);
}

// Tries up to 25 points, the object's own place first, then steps of 30 and 60 world units around
// it. Points off the screen are skipped; the right and bottom edges count as off, so x = 1920 is
// out on a screen 1920 wide.
std::optional<eng::Vec2> free_point(eng::Engine& e, const eng::Object& o) {
  const eng::Vec3 w = o.world_position();
  for (float dy : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f})
    for (float dx : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f}) {
      const eng::Vec2 px = e.world_to_screen({w.x + o.anim_offset.x + dx, w.y + o.anim_offset.y + dy});
      if (px.x < 0 || px.y < 0 || px.x >= static_cast<float>(e.screen_w()) || px.y >= static_cast<float>(e.screen_h()))
        continue;
      const eng::Pressable* c = e.control_at(px);
      if (c && c->owner() == &o) return px;
    }
  return std::nullopt;
}

void tap(eng::Engine& e, eng::Vec2 px) {
  e.pointer({eng::PointerEvent::Down, 0, px});
  e.pointer({eng::PointerEvent::Up, 0, px});
}

// True means that a point was found and the touch sent, not that the game has acted on it.
bool tap_object(eng::Engine& e, const eng::Object& o) {
  const std::optional<eng::Vec2> px = free_point(e, o);
  if (px) tap(e, *px);
  return px.has_value();
}

// Indexes a sorted copy: of 20 values the median is v[10], the upper of the middle two, and the
// 99th percentile is v[19], the same as the worst. An empty series gives all zeros.
Figures figures_of(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[v.size() * 99 / 100], v.back(), v.size()};
}

bool print_switch(eng::Engine& e, const std::string& label, const std::string& scene, const std::string& via,
                  int repeats) {
  const double cold = switch_ms(e, scene);
  std::vector<double> warm;
  for (int i = 0; i < repeats; ++i) {
    switch_ms(e, via);
    // Only the way into scene is kept; the switch back to via runs untimed.
    warm.push_back(switch_ms(e, scene));
  }
  if (e.scene_name() != scene) {
    std::fprintf(stderr, "the scene %s did not load\n", scene.c_str());
    return false;
  }
  const Figures w = figures_of(warm);
  std::printf(
      "%s scene switch to first frame: first %.2f ms, median %.2f ms, worst %.2f ms of %zu (target < 16.7 ms)\n",
      label.c_str(), cold, w.median, w.worst, w.count);
  return true;
}

void print_frames(const std::string& label, const std::string& what, const std::vector<double>& ms, bool target) {
  const Figures f = figures_of(ms);
  std::printf("%s frame logic %s: median %.3f ms, 99%% under %.3f ms, worst %.3f ms over %zu frames%s\n", label.c_str(),
              what.c_str(), f.median, f.p99, f.worst, f.count, target ? " (target < 0.3 ms)" : "");
}

}  // namespace bench

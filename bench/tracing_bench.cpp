// The tracing game's figures: the logic of one frame (controllers, the stage
// check's point query, routines, physics; no drawing) while the finger draws
// with 500 points or more on the line, and how many frames pass from a finger
// move to its point on the line; and, drawn as the app draws (pictures decoded
// when first drawn), the pixels each letter of the level decodes when it
// becomes current and how many pictures the loader then holds.
// Targets: a frame with a 500-point line under 0.3 ms; the point on the line
// in the frame that reads the move (the picture of that frame shows it).
// Usage: talvesh_bench_tracing [DATA_DIR]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/registry.h"
#include "app/runtime.h"
#include "engine/engine.h"
#include "engine/line_renderer.h"
#include "engine/sdl/renderer.h"
#include "games/tracing/pishem.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "platform/text_raster.h"
#include "shell/dlya_save.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr eng::Ticks kFrame = 16667;

talvesh::pishem* game(eng::Engine& e) {
  for (eng::Controller* c : e.scene().controllers())
    if (auto* p = dynamic_cast<talvesh::pishem*>(c)) return p;
  return nullptr;
}

// The decoded bytes of the pictures letter n's parts and guides show.
std::size_t letter_bytes(const talvesh::pishem& g, int n) {
  std::size_t bytes = 0;
  const auto add = [&](const eng::Object* o) {
    if (const auto* img = o ? o->get<eng::Image>() : nullptr)
      if (img->sprite && !img->sprite->empty() && !img->sprite->pixels_pending())
        bytes += static_cast<std::size_t>(img->sprite->w) * static_cast<std::size_t>(img->sprite->h) * 4;
  };
  const eng::Object* letter = g.bukvi ? g.bukvi->find_child(std::to_string(n)) : nullptr;
  for (std::size_t k = 0; letter && k < letter->child_count(); ++k) {
    add(letter->child(k));
    add(letter->child(k)->child(0));
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : TALVESH_DATA_DIR;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::log_set_quiet(true);
  talvesh::dlya_save::nachalo_zapuska();
  talvesh::dlya_save::yazik = "_rus";
  eng::EngineServices s;
  s.store.set_int("Uroven_igri", 2);  // begins with letter 4: one long stroke
  s.resources.set_roots({data});
  platform::messages().load(std::filesystem::path(data) / "texts");  // the texts as the app shows them
  s.resources.set_kept_budget(talvesh::Runtime::kKeptResourceBytes);
  s.resources.set_decode_when_drawn(true);  // as the app reads its pictures
  s.device.set_launching(false);
  eng::Engine e(talvesh::app_registry(), data + "/scenes", std::move(s));
  e.audio().open();
  e.set_screen_size(1920, 1080);
  talvesh::dlya_save::Uroven_igri = 2;
  if (!e.load_scene_now("pishem") || !game(e)) {
    std::fprintf(stderr, "cannot load the tracing scene from %s\n", data.c_str());
    return 1;
  }
  e.frame(kFrame);
  talvesh::pishem& g = *game(e);
  eng::Object* part = e.scene().find(talvesh::tracing::part_name(g.nomer_tsifri, 0));
  const std::vector<eng::Vec2> line = part->get<eng::LineRenderer>()->world_points();

  // The finger goes down on the start circle and creeps along the line, a
  // fraction of a unit a frame, then wiggles along its first segments.
  std::vector<eng::Vec2> path;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const eng::Vec2 a = line[i], b = line[i + 1];
    const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 0.4f));
    for (int k = 0; k < steps; ++k) path.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)));
  }
  e.pointer({eng::PointerEvent::Down, 0, e.world_to_screen(line[0])});
  e.frame(kFrame);
  std::vector<double> timed;
  int late = 0, moves = 0;
  for (std::size_t i = 1; i < path.size() && timed.size() < 600; ++i) {
    const eng::Vec2 px = e.world_to_screen(path[i] + eng::Vec2{0, static_cast<float>(i % 7) * 0.01f});
    e.pointer({eng::PointerEvent::Move, 0, px});
    const auto t0 = clock_type::now();
    e.frame(kFrame);
    const double ms = std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
    if (g.pointsList.size() >= 500) timed.push_back(ms);
    // The point of this move is on the line once the frame that read it has run.
    const eng::Vec2 want = e.screen_to_world(px);
    if (!g.line->points().empty() && g.start_) {
      ++moves;
      const eng::Vec3 last = g.line->points().back();
      if (std::hypot(last.x - want.x, last.y - want.y) > 1e-3f) ++late;
    }
  }
  if (timed.empty()) {
    std::fprintf(stderr, "the line never reached 500 points (%zu)\n", g.pointsList.size());
    return 1;
  }
  std::sort(timed.begin(), timed.end());
  std::printf(
      "tracing frame logic with a line of 500 to %zu points: median %.3f ms, 99%% under %.3f ms, worst %.3f ms over "
      "%zu "
      "frames (target < 0.3 ms)\n",
      g.pointsList.size(), timed[timed.size() / 2], timed[timed.size() * 99 / 100], timed.back(), timed.size());
  std::printf(
      "tracing finger move to its point on the line: %d of %d moves not on the line after the frame that read them "
      "(target 0: on screen with that frame's picture)\n",
      late, moves);

  // Each letter of the level in turn, drawn by SDL's software renderer.
  e.pointer({eng::PointerEvent::Up, 0, e.world_to_screen(line[0])});
  e.frame(kFrame);
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = canvas ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
  if (!sdl) {
    std::fprintf(stderr, "no software renderer: %s\n", SDL_GetError());
    return 1;
  }
  {
    const platform::FontSet fonts;
    eng::sdl::Renderer renderer(sdl, fonts);
    renderer.draw(e);
    for (int i = g.diapazon_nachalo; i <= g.diapazon_kones; ++i) {
      const std::size_t files = e.resources().decoded();
      g.prav_button();
      e.frame(kFrame);
      renderer.draw(e);
      const int n = g.nomer_tsifri;
      std::printf(
          "tracing letter %d (%d parts): %zu reads of picture files to show it (measured, decoded once drawn), "
          "%.2f MiB of decoded pixels; the loader holds %zu pictures and sounds\n",
          n, talvesh::tracing::stroke_table[static_cast<std::size_t>(n)].stages, e.resources().decoded() - files,
          static_cast<double>(letter_bytes(g, n)) / (1024.0 * 1024.0), e.resources().cached());
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(canvas);
  return 0;
}

// One frame of the physics world with 20 bodies, and of the particle system
// with 2,000 live particles (update, then the draw batch).
// Usage: talvesh_bench_engine [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/particles/particle_template.h"
#include "engine/physics/world.h"

namespace {

using namespace eng;

// Twenty bodies drifting and bouncing in a screen-sized box (they never sleep),
// half circles and half five-pointed stars split into pieces, each with a trigger.
struct Drift {
  physics::World world;
  std::vector<physics::BodyId> bodies;
  Drift() {
    physics::BodyDef wall;
    wall.type = physics::BodyType::Static;
    physics::BodyId box = world.create_body(wall, {0, 0}, 0);
    auto slab = [&](float x0, float y0, float x1, float y1) {
      physics::ColliderDef c;
      c.shape = physics::ShapeKind::Polygon;
      c.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      world.add_collider(box, c);
    };
    // The slabs are 20 thick and lie outside the box, so the free space runs exactly from -800 to
    // 800 across and from -540 to 540 up.
    slab(-800, -560, 800, -540);
    slab(-800, 540, 800, 560);
    slab(-820, -540, -800, 540);
    slab(800, -540, 820, 540);
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
      // Ten points 36 degrees apart alternate between radius 50 and 22: i = 0 gives the tip (50,
      // 0), i = 1 the notch near (17.8, 12.9). The notches make the outline concave.
      const float a = 3.14159265f * static_cast<float>(i) / 5, r = i % 2 ? 22.0f : 50.0f;
      star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    for (int i = 0; i < 20; ++i) {
      physics::BodyDef d;
      d.gravity_scale = 0;
      // The remainders spread the velocities without a random source, so each run starts alike: i
      // = 5 gives 485 % 400 - 200 = -115 across and 305 % 300 - 150 = -145 up.
      d.velocity = {static_cast<float>((i * 97) % 400 - 200), static_cast<float>((i * 61) % 300 - 150)};
      // Five columns 280 apart and four rows 240 apart; i / 5 is an integer division, so i = 7
      // lands at (0, -120). Both gaps exceed 140, twice the trigger radius, so no two bodies
      // overlap at the start.
      physics::BodyId b =
          world.create_body(d, {static_cast<float>(i % 5 * 280 - 560), static_cast<float>(i / 5 * 240 - 360)}, 0);
      physics::ColliderDef c;
      if (i % 2) {
        c.shape = physics::ShapeKind::Circle;
        c.radius = 50;
      } else {
        c.shape = physics::ShapeKind::Polygon;
        c.points = star;
      }
      c.bounce = 1;
      c.friction = 0;
      world.add_collider(b, c);
      // The trigger reaches 20 beyond the solid shape, so two triggers overlap once the centres
      // are under 140 apart, before the solids can meet.
      physics::ColliderDef t;
      t.shape = physics::ShapeKind::Circle;
      t.radius = 70;
      t.trigger = true;
      world.add_collider(b, t);
      bodies.push_back(b);
    }
  }
};

void BM_WorldFrame20Bodies(benchmark::State& state) {
  Drift d;
  std::size_t touches = 0;
  for (int i = 0; i < 120; ++i) d.world.advance(16667);  // settle into the drift
  // Delivery is timed together with the step, and the callback only counts, which keeps its own
  // cost small.
  for (auto _ : state) {
    d.world.advance(16667);
    d.world.deliver([&](const physics::Contact&) { ++touches; });
  }
  // kAvgIterations divides the total by the iterations: 300 touches in 100 frames show as 3.
  state.counters["touches_per_frame"] =
      benchmark::Counter(static_cast<double>(touches), benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(d.world.position(d.bodies[0]));
}
BENCHMARK(BM_WorldFrame20Bodies);

void BM_PointQuery20Bodies(benchmark::State& state) {
  Drift d;
  float x = -800;
  for (auto _ : state) {
    // The point sweeps from -800 in steps of 13 and goes back after passing 800, at 812. The world
    // is not advanced here, so only the query is timed.
    x = x > 800 ? -800 : x + 13;
    benchmark::DoNotOptimize(d.world.query_point({x, 0}));
  }
}
BENCHMARK(BM_PointQuery20Bodies);

// About 2,000 live particles in a steady state: 100 effects each emitting 10 a
// second that live 2 seconds, with size and colour over life, gravity and drag.
const char* const kSteady = R"({"format": 1, "templates": {"steady": {
  "texture": "fx/sparkle", "blend": "additive", "burst": 20, "rate": 10, "duration": 3600, "lifetime": 2,
  "speed": [50, 300], "spin": [-90, 90], "gravity": [0, -50], "drag": 0.5,
  "size_over_life": [[0, 1], [0.5, 0.8], [1, 0]],
  "colour_over_life": [[0, "#ffffffff"], [0.5, "#ffd24aee"], [1, "#ff7a1a00"]]}}})";

// Members are destroyed in reverse order, so lib, declared first, outlives ps, which spawns from
// its template.
struct Steady {
  particles::TemplateLibrary lib;
  particles::ParticleSystem ps{1234};
  particles::Batch batch;
  Steady() {
    std::vector<std::string> errors;
    if (!lib.parse(nlohmann::json::parse(kSteady), "bench", errors)) std::abort();
    for (int i = 0; i < 100; ++i) ps.spawn(*lib.find("steady"), {static_cast<float>(i * 10 - 500), 0}, 0);
    // 150 steps are 2.5 seconds, longer than the 2-second lifetime, so the opening bursts have
    // died out and emission alone holds the count: 100 effects * 10 a second * 2 seconds = 2,000.
    for (int i = 0; i < 150; ++i) ps.update(1.0f / 60);
  }
};

void BM_Particles2000Update(benchmark::State& state) {
  Steady s;
  for (auto _ : state) s.ps.update(1.0f / 60);
  state.counters["particles"] = static_cast<double>(s.ps.live_particles());
}
BENCHMARK(BM_Particles2000Update);

void BM_Particles2000UpdateAndBatch(benchmark::State& state) {
  Steady s;
  for (auto _ : state) {
    s.ps.update(1.0f / 60);
    // The same batch is passed in each time, and the counters below describe the last one built.
    s.ps.build_batch(s.batch);
    benchmark::DoNotOptimize(s.batch.quads.data());
  }
  state.counters["quads"] = static_cast<double>(s.batch.quads.size());
  state.counters["runs"] = static_cast<double>(s.batch.runs.size());
}
BENCHMARK(BM_Particles2000UpdateAndBatch);

// The shipped fireworks from launch to the end: one frame on average.
void BM_FireworksFrame(benchmark::State& state) {
  particles::TemplateLibrary lib;
  std::vector<std::string> errors;
  lib.load(std::string(TALVESH_SOURCE_DIR) + "/engine/particles/effects.json", errors);
  // Load errors are not examined; a missing template shows up here, and the benchmark is skipped
  // before its loop begins.
  const particles::ParticleTemplate* fw = lib.find("fireworks");
  if (!fw) {
    state.SkipWithError("no fireworks template");
    return;
  }
  particles::ParticleSystem ps(9);
  particles::Batch batch;
  particles::EffectId e;
  std::size_t most = 0;
  for (auto _ : state) {
    // Nothing is alive in the first iteration, so it launches the effect; later ones relaunch it
    // once it has ended. The average thus covers sparse and crowded frames alike, while most keeps
    // the peak.
    if (!ps.alive(e)) e = ps.spawn(*fw, {0, -400}, 0);
    ps.update(1.0f / 60);
    ps.build_batch(batch);
    most = std::max(most, batch.quads.size());
  }
  state.counters["most_quads"] = static_cast<double>(most);
}
BENCHMARK(BM_FireworksFrame);

}  // namespace

// This defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();

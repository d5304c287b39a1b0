// Particle effects: lifetimes, the bounded pool, effects with children,
// emission rate, the batch, determinism and template errors; the shipped
// templates load and name sprites the pack has.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/particles/particle_template.h"

namespace eng::particles {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Drives a ParticleSystem directly with a fixed seed and chosen time steps, without engine or
// scene. JSON text is parsed into a TemplateLibrary, spawn() starts an effect from one of its
// templates and returns an id, update() emits and ages particles, and build_batch() turns the live
// ones into quads grouped in runs. A burst comes out in the first update after the spawn and
// starts ageing in the next one, so the expected times are counted from that update. The library
// is declared before the system in each test and so outlives it. The last tests check the parser's
// errors and the shipped templates.
TemplateLibrary library(const char* text) {
  TemplateLibrary lib;
  std::vector<std::string> errors;
  EXPECT_TRUE(lib.parse(json::parse(text), "t.json", errors)) << (errors.empty() ? "" : errors[0]);
  return lib;
}

// Updates until the steps add up to at least `seconds`. The small slack keeps rounding in the
// summed t from adding a step: 0.75 s by 0.25 gives three updates. A time that is no multiple of
// dt is rounded up, so 1.5 s by 0.013 gives 116 steps, or 1.508 s.
void run(ParticleSystem& ps, float seconds, float dt = 1.0f / 60) {
  for (float t = 0; t < seconds - 1e-4f; t += dt) ps.update(dt);
}

// A rocket that lives 0.5 s and leaves a shell of 1 s where it dies; a lone spark of 0.5 s.
const char* const kLib = R"({"format": 1, "templates": {
  "spark": {"texture": "fx/sparkle", "burst": 10, "lifetime": 0.5, "speed": [50, 80]},
  "rocket": {"texture": "fx/sparkle", "burst": 3, "lifetime": 0.5, "speed": 400, "angle": [80, 100],
             "on_death": ["shell"]},
  "shell": {"texture": "fx/sparkle", "blend": "additive", "burst": 20, "lifetime": 1.0, "speed": [100, 200],
            "palette": ["#ff0000", "#00ff00"], "palette_per": "effect"},
  "pair": {"texture": "fx/smoke", "burst": 2, "lifetime": 0.2, "with": ["spark"]},
  "rate": {"texture": "fx/sparkle", "rate": 10, "duration": 1, "lifetime": 5}
}})";

TEST(Particles, LifetimesEndAndTheEffectWithThem) {
  TemplateLibrary lib = library(kLib);
  ParticleSystem ps(7);
  EffectId e = ps.spawn(*lib.find("spark"), {100, 0});
  EXPECT_TRUE(ps.alive(e));  // alive before its first update: its burst is due
  ps.update(1.0f / 60);
  EXPECT_EQ(ps.live_particles(), 10u);
  // 0.45 s after the burst all ten are still inside their 0.5 s; the 0.1 s that follows takes them
  // past it.
  run(ps, 0.45f);
  EXPECT_EQ(ps.live_particles(), 10u);
  EXPECT_TRUE(ps.alive(e));
  run(ps, 0.1f);
  EXPECT_EQ(ps.live_particles(), 0u);
  EXPECT_FALSE(ps.alive(e));
  EXPECT_EQ(ps.live_effects(), 0u);
}

TEST(Particles, AnEffectIsAliveWhileItsChildrenAre) {
  TemplateLibrary lib = library(kLib);
  ParticleSystem ps(7);
  EffectId rocket = ps.spawn(*lib.find("rocket"), {0, 0});
  run(ps, 0.3f);
  EXPECT_EQ(ps.live_particles(), 3u);
  EXPECT_EQ(ps.live_effects(), 1u);
  run(ps, 0.3f);  // the rockets died, each leaving a shell of 20
  // Three rockets leave three shells of 20. The effects are those three and the rocket effect
  // itself, which stays although its own particles are gone.
  EXPECT_EQ(ps.live_particles(), 60u);
  EXPECT_EQ(ps.live_effects(), 4u);
  EXPECT_TRUE(ps.alive(rocket));
  // 1.5 s in all: the rockets died a little after 0.5 s and a shell lasts 1 s, so the shells are
  // just short of their end. The next 0.2 s passes it.
  run(ps, 0.9f);
  EXPECT_TRUE(ps.alive(rocket));
  run(ps, 0.2f);
  EXPECT_EQ(ps.live_particles(), 0u);
  EXPECT_FALSE(ps.alive(rocket));
  EXPECT_EQ(ps.live_effects(), 0u);

  // An effect started "with" another keeps it alive after its own particles died.
  EffectId pair = ps.spawn(*lib.find("pair"), {0, 0});
  run(ps, 0.3f);
  // pair's own two particles lived 0.2 s, so these ten belong to the spark started with it.
  EXPECT_EQ(ps.live_particles(), 10u);
  EXPECT_TRUE(ps.alive(pair));
  run(ps, 0.3f);
  EXPECT_FALSE(ps.alive(pair));

  // Killing removes the effect, its particles and its children at once.
  rocket = ps.spawn(*lib.find("rocket"), {0, 0});
  run(ps, 0.6f);
  // Without shells in flight the kill below would not show that children go too.
  ASSERT_GT(ps.live_effects(), 1u);
  ps.kill(rocket);
  EXPECT_FALSE(ps.alive(rocket));
  EXPECT_EQ(ps.live_particles(), 0u);
  EXPECT_EQ(ps.live_effects(), 0u);
}

TEST(Particles, ThePoolIsBoundedAndReusedWithoutGrowing) {
  TemplateLibrary lib = library(kLib);
  ParticleSystem ps(3, /*max_particles=*/25, /*max_effects=*/4);
  // Compared again after each reuse below: the same address means that the pool was not
  // reallocated.
  const void* storage = ps.storage();
  std::vector<EffectId> first;
  for (int i = 0; i < 4; ++i) first.push_back(ps.spawn(*lib.find("spark"), {0, 0}));
  EXPECT_FALSE(ps.spawn(*lib.find("spark"), {0, 0}).valid());  // every effect slot taken
  ps.update(0.01f);
  EXPECT_EQ(ps.live_particles(), 25u);
  // Four sparks ask for 40 particles and 25 fit, so 15 are dropped and counted.
  EXPECT_EQ(ps.dropped(), 15u);
  for (int cycle = 0; cycle < 20; ++cycle) {
    run(ps, 0.6f);
    EXPECT_EQ(ps.live_particles(), 0u);
    EffectId again = ps.spawn(*lib.find("spark"), {0, 0});
    ASSERT_TRUE(again.valid());
    // The ids of ended effects must stay dead even when a new effect takes over their slot, or a
    // holder of an old id would steer someone else's effect.
    for (EffectId old : first) EXPECT_FALSE(ps.alive(old));  // a reused slot is a new effect
    ps.update(0.01f);
    EXPECT_EQ(ps.live_particles(), 10u);
    EXPECT_EQ(ps.storage(), storage);
  }
  // A fireworks whose shells do not fit: the pool stays full, the effect still ends.
  ParticleSystem small(3, 30, 3);
  // The rocket effect takes one of three slots, so at most two of its three shells can start
  // beside it, and their 40 particles are more than the 30 allowed.
  EffectId r = small.spawn(*lib.find("rocket"), {0, 0});
  run(small, 0.6f);
  EXPECT_LE(small.live_particles(), 30u);
  EXPECT_LE(small.live_effects(), 3u);
  // 2.1 s in all, past the 0.5 s of the rockets and the 1 s of a shell. The parent must not go on
  // waiting for children that found no slot.
  run(small, 1.5f);
  EXPECT_FALSE(small.alive(r));
}

TEST(Particles, RateEmissionCountsTheSameWhateverTheFrameLength) {
  TemplateLibrary lib = library(kLib);
  // 10 a second for 1 s is 10 particles at any step. At 0.013 s a step is due only 0.13 of a
  // particle, so the fractions have to add up across updates. The 5 s lifetime keeps early ones
  // from dying before the count.
  for (float dt : {1.0f / 60, 1.0f / 30, 0.1f, 0.013f}) {
    ParticleSystem ps(1);
    EffectId e = ps.spawn(*lib.find("rate"), {0, 0});
    run(ps, 1.5f, dt);
    EXPECT_EQ(ps.live_particles(), 10u) << dt;
    EXPECT_TRUE(ps.alive(e));
    ps.stop(e);  // stopping does not cut short the particles already out
    EXPECT_TRUE(ps.alive(e));
  }
}

TEST(Particles, TheBatchFollowsSizeAndColourOverLifeAndGroupsRuns) {
  TemplateLibrary lib = library(R"({"format": 1, "templates": {
    "fade": {"texture": "fx/smoke", "burst": 1, "lifetime": 1, "speed": 100, "angle": 0, "size": 40,
             "size_over_life": [[0, 1], [1, 0]], "colour_over_life": [[0, "#ffffffff"], [1, "#ff000000"]],
             "gravity": [0, -100], "spin": 90},
    "glow": {"texture": "fx/sparkle", "blend": "additive", "burst": 3, "lifetime": 2}}})");
  ParticleSystem ps(1);
  ps.spawn(*lib.find("fade"), {10, 20}, 90);  // turned: flies up
  // Spawned after fade but at depth -5, so the order of the runs shows sorting by depth and not by
  // spawn.
  ps.spawn(*lib.find("glow"), {0, 0}, 0, -5);
  ps.spawn(*lib.find("glow"), {0, 0}, 0, -5);
  run(ps, 0.75f, 0.25f);  // emitted by the first update, then two of 0.25 s
  Batch b;
  ps.build_batch(b);
  ASSERT_EQ(b.quads.size(), 7u);
  ASSERT_EQ(b.runs.size(), 2u);  // the two glows at depth -5 share one run, drawn first
  EXPECT_EQ(*b.runs[0].texture, "fx/sparkle");
  EXPECT_EQ(b.runs[0].blend, Blend::Additive);
  EXPECT_EQ(b.runs[0].count, 6u);
  EXPECT_EQ(*b.runs[1].texture, "fx/smoke");
  EXPECT_EQ(b.runs[1].first, 6u);
  // The six glow quads come first, so index 6 is the single fade particle, 0.5 s into its life of
  // 1 s.
  const Quad& q = b.quads[6];
  EXPECT_NEAR(q.size, 20, 0.01);  // half its life: half its size
  // The colours are read as red, green, blue, alpha: the end colour is red with alpha 0, so red
  // stays at 255 while green and alpha fall to half.
  EXPECT_EQ(q.colour.r, 255);
  EXPECT_NEAR(q.colour.g, 128, 1);
  EXPECT_NEAR(q.colour.a, 128, 1);
  // 90 degrees a second for 0.5 s. The 90 given to spawn turns the direction of flight and is not
  // added to the picture's rotation.
  EXPECT_NEAR(q.rotation, 45, 0.01);
  EXPECT_NEAR(q.position.x, 10, 0.01);
  // Up at 100 a second against gravity 100: (v - g dt) summed over two steps of 0.25 s.
  EXPECT_NEAR(q.position.y, 20 + (100 - 25) * 0.25f + (100 - 50) * 0.25f, 0.01);
}

TEST(Particles, ANonFinitePlacementStartsAtTheOriginAndAMoveToOneIsIgnored) {
  TemplateLibrary lib = library(kLib);
  ParticleSystem ps(1);
  EffectId e = ps.spawn(*lib.find("rate"), {NAN, 3}, INFINITY, NAN);
  ps.update(0.5f);
  ps.set_origin(e, {INFINITY, 0}, 0);
  // Emits more after the refused move, so a bad origin that had been stored would show in these
  // particles.
  ps.update(0.5f);
  Batch b;
  ps.build_batch(b);
  ASSERT_FALSE(b.quads.empty());
  for (const Quad& q : b.quads) EXPECT_TRUE(std::isfinite(q.position.x) && std::isfinite(q.position.y));
  // The depth was given as NAN too and has to come out as 0.
  EXPECT_EQ(b.runs[0].z, 0);
}

// The quads of 90 frames joined as raw bytes. A rocket starts every 20 frames, five in all, and
// 1.5 s is long enough for the first ones to leave their shells, so the random draws of child
// effects are compared as well. Since whole Quads are copied, a new field that leaves padding in
// the struct could make equal frames differ.
std::vector<unsigned char> frames(std::uint32_t seed) {
  TemplateLibrary lib = library(kLib);
  ParticleSystem ps(seed);
  std::vector<unsigned char> bytes;
  Batch b;
  for (int f = 0; f < 90; ++f) {
    if (f % 20 == 0) ps.spawn(*lib.find("rocket"), {static_cast<float>(f), 0}, 0);
    ps.update(1.0f / 60);
    ps.build_batch(b);
    const auto* p = reinterpret_cast<const unsigned char*>(b.quads.data());
    bytes.insert(bytes.end(), p, p + b.quads.size() * sizeof(Quad));
  }
  return bytes;
}

TEST(Particles, TheSameSeedGivesTheSameFrames) {
  const auto a = frames(42), b = frames(42), c = frames(43);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  // A different seed has to change the result, or a system that ignored its seed would pass.
  EXPECT_NE(a, c);
}

TEST(ParticleTemplates, ABadTemplateIsAnErrorNamingItsKey) {
  // `templates` is the value of the "templates" key, wrapped in a valid file by the loop below.
  // `says` is searched for inside each message, so a row may leave out the file name at its start.
  struct Row {
    const char* templates;
    const char* says;
  } rows[] = {
      {R"({"a": {"burst": 5}})", "t.json: a.texture: is missing"},
      {R"({"a": {"texture": "x", "burst": 5, "lifetime": [2, 1]}})", "a.lifetime: its min is above its max"},
      {R"({"a": {"texture": "x", "burst": 5, "lifetime": 0}})", "a.lifetime: must be above 0"},
      {R"({"a": {"texture": "x", "burst": 5, "blend": "screen"}})", "a.blend: must be one of \"alpha\", \"additive\""},
      {R"({"a": {"texture": "x", "burst": -1}})", "a.burst: must be a whole number from 0"},
      {R"({"a": {"texture": "x"}})", "a: emits nothing"},
      {R"({"a": {"texture": "x", "rate": 5}})", "a: emits nothing"},
      {R"({"a": {"texture": "x", "burst": 5, "speed": "fast"}})", "a.speed: must be a number or [min, max]"},
      {R"({"a": {"texture": "x", "burst": 5, "size_over_life": [[0.5, 1], [0.2, 1]]}})",
       "a.size_over_life[1]: times must rise"},
      {R"({"a": {"texture": "x", "burst": 5, "colour_over_life": [[0, "red"]]}})", "a.colour_over_life[0]: a colour"},
      {R"({"a": {"texture": "x", "burst": 5, "palette": ["#12345"]}})", "a.palette[0]: a colour"},
      {R"({"a": {"texture": "x", "burst": 5, "on_death": ["b"]}})", "a.on_death[0]: no template named \"b\""},
      {R"({"a": {"texture": "x", "burst": 5, "on_death": ["b"]}, "b": {"texture": "x", "burst": 1, "with": ["a"]}})",
       "child effects lead back"},
      {R"({"a": {"texture": "x", "burst": 5, "wobble": 1}})", "a.wobble: unknown key"},
      {R"({"a": {"shape": "square", "texture": "x", "burst": 5}})", "a.texture: a flat square has no picture"},
      {R"({"a": {"shape": "circle", "burst": 5}})", "a.shape: must be one of \"picture\", \"square\""},
  };
  for (const Row& r : rows) {
    const json j = json::parse(std::string(R"({"format": 1, "templates": )") + r.templates + "}");
    TemplateLibrary lib;
    std::vector<std::string> errors;
    EXPECT_FALSE(lib.parse(j, "t.json", errors)) << r.templates;
    ASSERT_FALSE(errors.empty()) << r.templates;
    bool found = false;
    // One mistake may lead to several messages, so the expected one may stand anywhere in the
    // list.
    for (const std::string& e : errors) found = found || e.find(r.says) != std::string::npos;
    EXPECT_TRUE(found) << errors[0];
    EXPECT_EQ(lib.size(), 0u);  // nothing half-loaded
  }
  TemplateLibrary lib;
  std::vector<std::string> errors;
  EXPECT_FALSE(lib.load("/nonexistent/effects.json", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cannot be read"), std::string::npos);
}

TEST(ParticleTemplates, TheShippedEffectsLoadEndAndNameSpritesOfThePack) {
  TemplateLibrary lib;
  std::vector<std::string> errors;
  // errors[0] is evaluated only when the load has failed, so an empty list does no harm on
  // success.
  ASSERT_TRUE(lib.load(fs::path(TALVESH_SOURCE_DIR) / "engine/particles/effects.json", errors)) << errors[0];
  for (const char* name : {"burst", "fireworks", "confetti", "sparkles"}) {
    const ParticleTemplate* t = lib.find(name);
    ASSERT_NE(t, nullptr) << name;
    ParticleSystem ps(5);
    EffectId e = ps.spawn(*t, {0, 0});
    std::size_t most = 0;
    // 600 frames are 10 s. The loop leaves early once the effect has ended, and the limit stops an
    // endless one from hanging the test.
    for (int f = 0; f < 600 && ps.alive(e); ++f) {
      ps.update(1.0f / 60);
      most = std::max(most, ps.live_particles());
    }
    EXPECT_FALSE(ps.alive(e)) << name << " still alive after 10 s";
    EXPECT_GT(most, 10u) << name;
    // Measured with the default pool size, so a template that grows too big for it is caught here.
    EXPECT_EQ(ps.dropped(), 0u) << name << " overflows the pool";
  }
  const fs::path pack(TALVESH_DATA_DIR);
  // Skipping leaves the test at once, so this stands after the checks that need no pictures. Those
  // have run even when the test is reported as skipped.
  if (!fs::exists(pack / "CREDITS.txt")) GTEST_SKIP() << "no resource pack in this build";
  // Goes over all the templates in the file, including those used only as children of the four
  // played above.
  for (const std::string& name : lib.names()) {
    const ParticleTemplate& t = *lib.find(name);
    if (t.flat)
      EXPECT_TRUE(t.texture.empty()) << name << " is flat squares";
    else
      EXPECT_TRUE(fs::exists(pack / (t.texture + ".png"))) << name << " names " << t.texture;
  }
}

}  // namespace
}  // namespace eng::particles

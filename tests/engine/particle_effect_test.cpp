// Particle effects on scene objects: an effect starts where its object stands
// (a template's copy starts its own), follows it, stops emitting when the
// object goes, plays once, and ends with the scene; a name the effects file
// lacks is logged once and shows nothing.
#include "engine/particles/particle_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

const char* const kEffects = R"({"format": 1, "templates": {
  "pop": {"texture": "fx/sparkle", "burst": 12, "lifetime": 0.5, "speed": 0},
  "trail": {"texture": "fx/sparkle", "rate": 60, "duration": 30, "lifetime": 0.25, "speed": 0},
  "dots": {"shape": "square", "burst": 5, "lifetime": 0.5, "speed": 0, "size": 10, "palette": ["#ff0000"]}
}})";

// EngineRig is constructed before fx and the constructor body, so engine() can already be used
// there.
struct Rig : EngineRig {
  ScratchDir fx;
  Rig() {
    fx.write("effects.json", kEffects);
    engine().effects().set_file(fx.path() / "effects.json");
  }
  const particles::ParticleSystem& ps() { return engine().effects().system(); }
  // Whole frames at 60 to the second. Rounding keeps a product that falls just under a whole
  // number from losing a frame in the cast: 0.6 s must give 36, not 35.
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }
  // Every live particle lies within `r` of `at`.
  bool all_near(Vec2 at, float r) {
    particles::Batch b;
    engine().effects().build_batch(b);
    for (const auto& q : b.quads)
      if (std::hypot(q.position.x - at.x, q.position.y - at.y) > r) return false;
    // An empty batch fails, or the position checks would pass with nothing emitted.
    return !b.quads.empty();
  }
};

TEST(ParticleEffect, StartsWhereItsObjectStandsAndPlaysOnce) {
  Rig r;
  r.load("s", R"({"format": 1, "scene": "s", "objects": [
    {"name": "P", "pos": [300, -200], "particles": {"effect": "pop", "z": 2}}]})");
  r.frames(1);
  EXPECT_EQ(r.ps().live_particles(), 12u);
  EXPECT_TRUE(r.all_near({300, -200}, 1));
  auto* pe = r.scene().find("P")->get<ParticleEffect>();
  ASSERT_NE(pe, nullptr);
  EXPECT_TRUE(r.ps().alive(pe->running()));
  // 36 frames outlast pop's 0.5 s lifetime, and a burst has nothing more to emit, so the effect
  // ends along with its particles.
  r.seconds(0.6);
  EXPECT_EQ(r.ps().live_particles(), 0u);
  EXPECT_FALSE(r.ps().alive(pe->running()));
  r.seconds(1);
  EXPECT_EQ(r.ps().live_particles(), 0u) << "an ended effect does not start again";
}

TEST(ParticleEffect, EachCopyOfATemplateStartsItsOwnAtItsPlace) {
  Rig r;
  r.load("s", R"({"format": 1, "scene": "s", "objects": [{"name": "Holder", "pos": [100, 0]}],
    "templates": [{"name": "Burst", "particles": {"effect": "pop"}}]})");
  const Object& t = *r.scene().template_object("Burst");
  Object* holder = r.scene().find("Holder");
  // The place given is a world position: taken as an offset from Holder, which stands at 100, it
  // would put the burst at 200.
  r.scene().instantiate(t, holder, {100, 0, 0}, 0);
  r.frames(1);
  EXPECT_TRUE(r.all_near({100, 0}, 1));
  r.scene().instantiate(t, nullptr, {-400, 300, 0}, 0);
  r.frames(1);
  // Two bursts of 12, both still within their 0.5 s. A template that played as well would make it
  // 36 particles and 3 effects.
  EXPECT_EQ(r.ps().live_particles(), 24u);
  EXPECT_EQ(r.ps().live_effects(), 2u);
  // The template itself, outside the scene's tree, never plays.
  r.seconds(0.6);
  EXPECT_EQ(r.ps().live_particles(), 0u);
  EXPECT_EQ(r.ps().live_effects(), 0u);
}

TEST(ParticleEffect, FollowsItsObjectAndStopsEmittingWhenTheObjectGoes) {
  Rig r;
  r.load("s", R"({"format": 1, "scene": "s", "objects": [
    {"name": "T", "pos": [0, 0], "particles": {"effect": "trail"}}]})");
  r.seconds(0.5);
  Object* o = r.scene().find("T");
  o->set_local_position({500, 200, 0});
  // Twice trail's particle lifetime, so whatever was emitted at the old place has died and only
  // particles from the new one can be left.
  r.seconds(0.5);
  EXPECT_TRUE(r.all_near({500, 200}, 1)) << "the emission moved with the object";
  r.scene().remove(o);
  r.frames(1);
  EXPECT_GT(r.ps().live_particles(), 0u) << "what is out lives on";
  // The effect has most of its 30 s duration left, so reaching zero shows that emission stopped,
  // not that the effect ran out by itself.
  r.seconds(0.5);
  EXPECT_EQ(r.ps().live_particles(), 0u);
  EXPECT_EQ(r.ps().live_effects(), 0u);
}

TEST(ParticleEffect, AHiddenObjectStopsItsEffect) {
  Rig r;
  r.load("s", R"({"format": 1, "scene": "s", "objects": [
    {"name": "T", "children": [{"name": "E", "particles": {"effect": "trail"}}]}]})");
  r.seconds(0.3);
  // The effect sits on the child E and only its parent is hidden, so the component has to heed its
  // ancestors' state as well as its own.
  r.scene().find("T")->set_active(false);
  r.seconds(0.5);
  EXPECT_EQ(r.ps().live_particles(), 0u);
  EXPECT_EQ(r.ps().live_effects(), 0u);
}

TEST(ParticleEffect, TheSceneTakesItsParticlesWithIt) {
  Rig r;
  r.write_scene("b", R"({"format": 1, "scene": "b", "objects": [{"name": "Quiet"}]})");
  r.load("a", R"({"format": 1, "scene": "a", "objects": [{"name": "P", "particles": {"effect": "trail"}}]})");
  r.seconds(0.2);
  ASSERT_GT(r.ps().live_particles(), 0u);
  ASSERT_TRUE(r.engine().load_scene_now("b"));
  // No frame is stepped after the switch, so the particles have to go during the load itself and
  // not by dying out.
  EXPECT_EQ(r.ps().live_particles(), 0u);
  EXPECT_EQ(r.ps().live_effects(), 0u);
}

TEST(ParticleEffect, FlatSquaresNeedNoPictureWhileAMissingPictureDrawsNothing) {
  Rig r;  // no resource pack: fx/sparkle cannot be read
  r.load("s", R"({"format": 1, "scene": "s", "objects": [
    {"name": "P", "particles": {"effect": "pop"}}, {"name": "Q", "pos": [50, 0], "particles": {"effect": "dots"}}]})");
  r.frames(1);
  // 12 of pop and 5 of dots: the effect whose picture cannot be read is still simulated, and is
  // left out only of the draw list.
  ASSERT_EQ(r.ps().live_particles(), 17u);
  // These point into list's items, so list has to stay alive and unchanged while they are used.
  std::vector<const DrawItem*> quads;
  const DrawList& list = r.engine().build_draw_list();
  for (const DrawItem& it : list.items())
    if (it.type == DrawItem::Type::Quads) quads.push_back(&it);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0]->sprite, nullptr);
  ASSERT_EQ(quads[0]->count, 5u);
  for (const DrawQuad& q : list.quads_of(*quads[0])) {
    EXPECT_EQ(q.color.r, 255);
    EXPECT_EQ(q.color.g, 0);
    // The template gives its size in scene units, the draw quad in pixels.
    EXPECT_FLOAT_EQ(q.size, 10 * r.engine().pixels_per_unit());
  }
}

struct MissingCase {
  const char* name;
  const char* file;  // effects file text, "" for none
  // Part of the expected log line; a line that holds it anywhere counts.
  const char* logged;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class ParticleEffectMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(ParticleEffectMissing, ShowsNothingAndSaysSoOnce) {
  const MissingCase& c = GetParam();
  Rig r;
  // Rig's constructor has already written a valid file, so each row has to overwrite it, or delete
  // it when the text is empty, before the scene loads.
  if (*c.file)
    r.fx.write("effects.json", c.file);
  else
    std::filesystem::remove(r.fx.path() / "effects.json");
  r.load("s", R"({"format": 1, "scene": "s", "objects": [
    {"name": "A", "particles": {"effect": "nothing"}}, {"name": "B", "particles": {"effect": "nothing"}}]})");
  // Two objects asking for the same effect over 30 frames give many chances to log the same
  // trouble again.
  r.seconds(0.5);
  EXPECT_EQ(r.ps().live_particles(), 0u);
  int lines = 0;
  for (const auto& l : platform::log_lines()) lines += l.find(c.logged) != std::string::npos;
  EXPECT_EQ(lines, 1) << c.logged;
}

INSTANTIATE_TEST_SUITE_P(Rows, ParticleEffectMissing,
                         ::testing::Values(MissingCase{"unknown_name", kEffects, "no effect \"nothing\""},
                                           MissingCase{"no_file", "", "effects.json"},
                                           MissingCase{"broken_file",
                                                       "{\"format\": 1, \"templates\": {\"x\": {\"burst\": -3}}}",
                                                       "x.burst"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleEffect, AWrongFieldIsALoadErrorNamingTheObjectAndKey) {
  Rig r;
  r.write_scene("s", R"({"format": 1, "scene": "s", "objects": [{"name": "P", "particles": {"effect": 5}}]})");
  EXPECT_FALSE(r.engine().load_scene_now("s"));
  ASSERT_FALSE(r.engine().load_errors().empty());
  const std::string& e = r.engine().load_errors()[0];
  EXPECT_NE(e.find("P"), std::string::npos) << e;
  EXPECT_NE(e.find("effect"), std::string::npos) << e;
}

}  // namespace
}  // namespace eng::test

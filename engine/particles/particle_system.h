#pragma once
// Running particle effects: a fixed pool of particles and of effects, updated
// once a frame (after the animators), drawn as one flat batch of quads. An
// effect stays alive while it still emits, has particles, or has live child
// effects. All randomness comes from one seeded source, so a run replays.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/particles/particle_template.h"
#include "platform/random.h"

namespace eng::particles {

struct EffectId {
  std::uint32_t index = 0, generation = 0;  // generation 0: no effect
  bool valid() const { return generation != 0; }
  friend bool operator==(EffectId, EffectId) = default;
};

/// One particle to draw: a square of `size` units centred on `position`.
struct Quad {
  Vec2 position;
  float size = 0;
  float rotation = 0;  // degrees, counter-clockwise
  Color colour;
};

/// Quads in drawing order, grouped in runs that share texture, blend and depth.
struct Batch {
  struct Run {
    const std::string* texture = nullptr;  // empty: flat-coloured squares
    Blend blend = Blend::Alpha;
    float z = 0;
    std::size_t first = 0, count = 0;
  };
  std::vector<Quad> quads;
  std::vector<Run> runs;
};

class ParticleSystem {
 public:
  explicit ParticleSystem(std::uint32_t seed, std::size_t max_particles = 4096, std::size_t max_effects = 256);

  /// Starts an effect at a world point; its particles fly at `rotation` degrees
  /// plus their own angle. Invalid when every effect slot is taken. The
  /// template (and its library) must outlive the effect.
  EffectId spawn(const ParticleTemplate& tmpl, Vec2 origin, float rotation = 0, float z = 0);
  /// Moves where an effect emits from (an effect carried by an object).
  void set_origin(EffectId id, Vec2 origin, float rotation);
  /// Ends the emission; the particles already out live on.
  void stop(EffectId id);
  /// Removes the effect, its particles and its child effects at once.
  void kill(EffectId id);
  /// The effect or one of its child effects still emits or shows particles.
  bool alive(EffectId id) const;

  /// Advances every effect by dt seconds: ages and moves particles, ends the
  /// dead ones (starting their on-death effects), emits new ones, and retires
  /// effects that are done.
  void update(float dt);

  /// The quads of all live particles, effects drawn by depth then age.
  void build_batch(Batch& out) const;

  std::size_t live_particles() const { return m_particles.size(); }
  std::size_t live_effects() const { return m_live_effects; }
  std::size_t max_particles() const { return m_max_particles; }
  /// Particles that could not be emitted because the pool was full.
  std::uint64_t dropped() const { return m_dropped; }
  /// Where the pool's storage is (the same for the system's life).
  const void* storage() const { return m_particles.data(); }

 private:
  struct Particle {
    Vec2 position, velocity;
    float age = 0, life = 1, size = 0, rotation = 0, spin = 0;
    Color tint;
    std::uint32_t effect = 0;
  };
  struct Effect {
    const ParticleTemplate* tmpl = nullptr;
    std::uint32_t generation = 1;
    bool used = false, burst_done = false, stopped = false;
    bool follows = false;  // started "with" its parent: moves with it
    Vec2 origin;
    float rotation = 0, z = 0, age = 0;
    int rate_emitted = 0;  // particles of the rate emission so far
    Color tint;
    int particles = 0, children = 0;
    std::int64_t parent = -1;  // index of the effect that started this one
    std::uint64_t serial = 0;
  };

  EffectId start(const ParticleTemplate& tmpl, Vec2 origin, float rotation, float z, std::int64_t parent, bool follows);
  void emit(std::uint32_t effect, int count);
  bool finished(const Effect& e) const;
  void retire(std::uint32_t effect);
  Color draw_tint(const ParticleTemplate& t);

  platform::Random m_random;
  std::size_t m_max_particles;
  std::vector<Particle> m_particles;  // dense: live particles only, capacity fixed
  std::vector<Effect> m_effects;      // slots, size fixed
  std::vector<std::uint32_t> m_free_effects;
  std::size_t m_live_effects = 0;
  std::uint64_t m_serial = 0;
  std::uint64_t m_dropped = 0;
  struct Death {
    std::uint32_t effect;
    Vec2 position;
  };
  std::vector<Death> m_deaths;  // reused between updates
  // Scratch of build_batch, kept to spare allocations.
  mutable std::vector<std::uint32_t> m_order;
  mutable std::vector<std::size_t> m_offsets;
};

}  // namespace eng::particles

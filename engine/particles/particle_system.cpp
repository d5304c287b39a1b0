/*
 * Runs particle effects in fixed pools and turns them into quads. spawn and start take a slot from
 * the free list, update ages particles, starts on-death effects, emits and finally retires, and
 * build_batch sorts the result for drawing. Particles refer to their effect by slot index, and
 * each effect counts its particles and children; a slot may be released only when both counts are
 * zero, or when kill removes everything below it as well. The generation of a slot changes on
 * release, which makes old EffectIds dead.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

namespace eng::particles {

namespace {

constexpr float kMaxStep = 0.25f;  // seconds; a longer frame (a stall) is cut
constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Wraps to 1, since generation 0 means no effect.
std::uint32_t next_generation(std::uint32_t g) { return g == UINT32_MAX ? 1 : g + 1; }

// Product of two channels scaled back to 0..255 with rounding: 255 leaves the other value
// unchanged, and 128 with 128 gives 64.
std::uint8_t times(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

}  // namespace

ParticleSystem::ParticleSystem(std::uint32_t seed, std::size_t max_particles, std::size_t max_effects)
    : m_random(seed), m_max_particles(std::max<std::size_t>(max_particles, 1)) {
  // emit never goes past this capacity, so the storage does not move.
  m_particles.reserve(m_max_particles);
  m_effects.resize(std::max<std::size_t>(max_effects, 1));
  // Filled from the highest index down, so slot 0 is handed out first.
  for (std::size_t i = m_effects.size(); i-- > 0;) m_free_effects.push_back(static_cast<std::uint32_t>(i));
  m_deaths.reserve(64);
}

Color ParticleSystem::draw_tint(const ParticleTemplate& t) {
  if (t.palette.empty()) return {};
  return t.palette[static_cast<std::size_t>(m_random.range(0, static_cast<int>(t.palette.size()) - 1))];
}

EffectId ParticleSystem::spawn(const ParticleTemplate& tmpl, Vec2 origin, float rotation, float z) {
  return start(tmpl, origin, rotation, z, -1, false);
}

EffectId ParticleSystem::start(const ParticleTemplate& tmpl, Vec2 origin, float rotation, float z, std::int64_t parent,
                               bool follows) {
  if (m_free_effects.empty()) return {};
  // NaN or infinite placement from code would reach the renderer: start at the origin instead.
  if (!finite(origin)) origin = {};
  if (!std::isfinite(rotation)) rotation = 0;
  // A NaN depth would also break the ordering that build_batch sorts by.
  if (!std::isfinite(z)) z = 0;
  const std::uint32_t index = m_free_effects.back();
  m_free_effects.pop_back();
  Effect& e = m_effects[index];
  // Carried over the reset; starting again from the default would let an old id match the new
  // effect.
  const std::uint32_t generation = e.generation;
  e = Effect{};
  e.generation = generation;
  e.tmpl = &tmpl;
  e.used = true;
  e.follows = follows;
  e.origin = origin;
  e.rotation = rotation;
  e.z = z;
  e.parent = parent;
  e.serial = ++m_serial;
  if (tmpl.palette_per_effect) e.tint = draw_tint(tmpl);
  ++m_live_effects;
  // The count keeps the parent's slot in use until this child has ended.
  if (parent >= 0) ++m_effects[static_cast<std::size_t>(parent)].children;
  for (const ChildEffect& c : tmpl.with) {
    if (!c.resolved) continue;
    // A chance of 1 or more skips the draw and so uses up no random number.
    if (c.chance < 1 && !(m_random.range(0.0f, 1.0f) < c.chance)) continue;
    // The reference e survives this recursion because m_effects never changes size. A companion
    // that finds no free slot is left out.
    start(*c.resolved, origin, rotation, z, index, true);
  }
  return {index, generation};
}

void ParticleSystem::set_origin(EffectId id, Vec2 origin, float rotation) {
  if (!alive(id) || !finite(origin) || !std::isfinite(rotation)) return;
  m_effects[id.index].origin = origin;
  m_effects[id.index].rotation = rotation;
  // Only children started "with" the effect move along, and their own followers through the
  // recursion; on-death effects stay where they began. Particles already out hold world positions
  // and are not touched.
  for (std::size_t i = 0; i < m_effects.size(); ++i) {
    const Effect& c = m_effects[i];
    if (c.used && c.follows && c.parent == static_cast<std::int64_t>(id.index))
      set_origin({static_cast<std::uint32_t>(i), c.generation}, origin, rotation);
  }
}

void ParticleSystem::stop(EffectId id) {
  if (!alive(id)) return;
  m_effects[id.index].stopped = true;
  // Without this, an effect stopped before its first update would still let out its burst.
  m_effects[id.index].burst_done = true;
}

bool ParticleSystem::alive(EffectId id) const {
  return id.valid() && id.index < m_effects.size() && m_effects[id.index].used &&
         m_effects[id.index].generation == id.generation;
}

void ParticleSystem::kill(EffectId id) {
  if (!alive(id)) return;
  std::vector<bool> doomed(m_effects.size(), false);
  doomed[id.index] = true;
  // Repeats until nothing is added, because a child may sit in a lower slot than its parent. With
  // the effect in slot 5, its child in 2 and a grandchild in 1, the first pass marks 2 and the
  // second marks 1.
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < m_effects.size(); ++i) {
      const Effect& e = m_effects[i];
      if (e.used && !doomed[i] && e.parent >= 0 && doomed[static_cast<std::size_t>(e.parent)]) {
        doomed[i] = true;
        grew = true;
      }
    }
  }
  for (std::size_t i = 0; i < m_particles.size();) {
    if (doomed[m_particles[i].effect]) {
      // The last particle fills the gap, so i stays put to check the one moved in.
      m_particles[i] = m_particles.back();
      m_particles.pop_back();
    } else {
      ++i;
    }
  }
  const std::int64_t parent = m_effects[id.index].parent;
  for (std::size_t i = 0; i < m_effects.size(); ++i) {
    if (!doomed[i]) continue;
    Effect& e = m_effects[i];
    e.used = false;
    e.generation = next_generation(e.generation);
    m_free_effects.push_back(static_cast<std::uint32_t>(i));
    --m_live_effects;
  }
  if (parent >= 0) {
    Effect& p = m_effects[static_cast<std::size_t>(parent)];
    --p.children;
    // The parent may have been waiting for this child alone.
    if (finished(p)) retire(static_cast<std::uint32_t>(parent));
  }
}

void ParticleSystem::emit(std::uint32_t effect, int count) {
  const Effect& e = m_effects[effect];
  const ParticleTemplate& t = *e.tmpl;
  for (int k = 0; k < count; ++k) {
    if (m_particles.size() >= m_max_particles) {
      // Counts all that is left of the request: with 10 asked for and 4 places free, 6 are
      // dropped.
      m_dropped += static_cast<std::uint64_t>(count - k);
      return;
    }
    Particle p;
    p.effect = effect;
    // The lower bound keeps the division by life in build_batch away from zero.
    p.life = std::max(m_random.range(t.lifetime.min, t.lifetime.max), 1e-3f);
    const float heading = (e.rotation + m_random.range(t.angle.min, t.angle.max)) * kRadiansPerDegree;
    const float speed = m_random.range(t.speed.min, t.speed.max);
    p.velocity = {std::cos(heading) * speed, std::sin(heading) * speed};
    p.position = e.origin;
    if (t.spread > 0) {
      // The square root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
      // and that inner disc holds a quarter of the area.
      const float r = t.spread * std::sqrt(m_random.range(0.0f, 1.0f));
      const float a = m_random.range(0.0f, 360.0f) * kRadiansPerDegree;
      p.position = p.position + Vec2{std::cos(a) * r, std::sin(a) * r};
    }
    p.size = m_random.range(t.size.min, t.size.max);
    p.rotation = m_random.range(t.rotation.min, t.rotation.max);
    p.spin = m_random.range(t.spin.min, t.spin.max);
    p.tint = t.palette_per_effect ? e.tint : draw_tint(t);
    m_particles.push_back(p);
    ++m_effects[effect].particles;
  }
}

// An effect is over once its burst is out, its rate emission has stopped, run its time or never
// existed, and no particle or child remains.
bool ParticleSystem::finished(const Effect& e) const {
  const bool emitting = !e.burst_done || (!e.stopped && e.tmpl->rate > 0 && e.age < e.tmpl->duration);
  return !emitting && e.particles == 0 && e.children == 0;
}

// Expects a finished effect. Releasing it may finish its parent, so the loop climbs until one
// still has something to wait for.
void ParticleSystem::retire(std::uint32_t index) {
  // Up the chain: a parent whose last child ends may be done too.
  for (std::int64_t i = index; i >= 0;) {
    Effect& e = m_effects[static_cast<std::size_t>(i)];
    const std::int64_t parent = e.parent;
    e.used = false;
    e.generation = next_generation(e.generation);
    m_free_effects.push_back(static_cast<std::uint32_t>(i));
    --m_live_effects;
    i = -1;
    if (parent >= 0) {
      Effect& p = m_effects[static_cast<std::size_t>(parent)];
      --p.children;
      if (p.used && finished(p)) i = parent;
    }
  }
}

void ParticleSystem::update(float dt) {
  if (!(dt > 0)) dt = 0;  // also NaN
  dt = std::min(dt, kMaxStep);

  // Age and move; the dead leave the pool (the last one takes their place).
  m_deaths.clear();
  for (std::size_t i = 0; i < m_particles.size();) {
    Particle& p = m_particles[i];
    Effect& e = m_effects[p.effect];
    p.age += dt;
    if (p.age >= p.life) {
      // Only noted here and started after the loop; the position is that of the previous update,
      // since the dead are not moved.
      if (!e.tmpl->on_death.empty()) m_deaths.push_back({p.effect, p.position});
      --e.particles;
      p = m_particles.back();
      m_particles.pop_back();
      continue;
    }
    const ParticleTemplate& t = *e.tmpl;
    p.velocity = p.velocity + t.gravity * dt;
    // Clamped so that strong drag halts a particle instead of reversing it: drag 5 over 0.25 s
    // would give a factor of -0.25.
    if (t.drag > 0) p.velocity = p.velocity * std::max(0.0f, 1.0f - t.drag * dt);
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
    ++i;
  }

  // Effects started where particles died (a rocket's shell).
  for (const Death& d : m_deaths) {
    // The slot is still valid even if its last particle just died, because effects retire only at
    // the end of update. Effects started here already emit in the loop below.
    const Effect& e = m_effects[d.effect];
    for (const ChildEffect& c : e.tmpl->on_death) {
      if (!c.resolved) continue;
      if (c.chance < 1 && !(m_random.range(0.0f, 1.0f) < c.chance)) continue;
      start(*c.resolved, d.position, e.rotation, e.z, d.effect, false);
    }
  }

  // Emission.
  for (std::uint32_t i = 0; i < m_effects.size(); ++i) {
    Effect& e = m_effects[i];
    if (!e.used) continue;
    const ParticleTemplate& t = *e.tmpl;
    if (!e.burst_done) {
      e.burst_done = true;
      emit(i, t.burst);
    }
    if (!e.stopped && t.rate > 0 && e.age < t.duration) {
      // Counted from the effect's age, so the total is rate x duration whatever the frame lengths.
      const double due = static_cast<double>(t.rate) * std::min(e.age + dt, t.duration) + 1e-4;
      // With rate 10, duration 1 and steps of 0.25 s, the running totals are 2, 5, 7 and 10, so 2,
      // 3, 2 and 3 particles come out. The small addend keeps a product just under a whole number
      // from losing one.
      const int n = static_cast<int>(due) - e.rate_emitted;
      e.rate_emitted += n;
      emit(i, n);
    }
    e.age += dt;
  }

  for (std::uint32_t i = 0; i < m_effects.size(); ++i)
    if (m_effects[i].used && finished(m_effects[i])) retire(i);
}

// Effects get consecutive ranges of quads in drawing order, then one pass over the unordered
// particles drops each into its range. The scratch vectors are written despite the const, so calls
// must not overlap.
void ParticleSystem::build_batch(Batch& out) const {
  out.quads.clear();
  out.runs.clear();
  m_order.clear();
  for (std::uint32_t i = 0; i < m_effects.size(); ++i)
    if (m_effects[i].used && m_effects[i].particles > 0) m_order.push_back(i);
  std::sort(m_order.begin(), m_order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const Effect &x = m_effects[a], &y = m_effects[b];
    // Lower depth comes first; at equal depth the effect started earlier does, as serials are
    // unique.
    return x.z != y.z ? x.z < y.z : x.serial < y.serial;
  });
  m_offsets.assign(m_effects.size(), 0);
  std::size_t at = 0;
  for (std::uint32_t i : m_order) {
    const Effect& e = m_effects[i];
    m_offsets[i] = at;
    Batch::Run* last = out.runs.empty() ? nullptr : &out.runs.back();
    // Only neighbours in drawing order are merged, so joining runs never changes what covers what.
    if (last && *last->texture == e.tmpl->texture && last->blend == e.tmpl->blend && last->z == e.z) {
      last->count += static_cast<std::size_t>(e.particles);
    } else {
      out.runs.push_back({&e.tmpl->texture, e.tmpl->blend, e.z, at, static_cast<std::size_t>(e.particles)});
    }
    at += static_cast<std::size_t>(e.particles);
  }
  out.quads.resize(at);
  for (const Particle& p : m_particles) {
    const ParticleTemplate& t = *m_effects[p.effect].tmpl;
    const float life = p.age / p.life;
    const Color c = colour_at(t, life);
    // The offset serves as a write cursor: effects with 3 and 2 particles start at 0 and 3 and
    // fill 0..2 and 3..4. This relies on the particle counts matching the pool exactly.
    Quad& q = out.quads[m_offsets[p.effect]++];
    q.position = p.position;
    q.size = p.size * size_at(t, life);
    q.rotation = p.rotation;
    q.colour = {times(c.r, p.tint.r), times(c.g, p.tint.g), times(c.b, p.tint.b), times(c.a, p.tint.a)};
  }
}

}  // namespace eng::particles

#include "engine/particles/particle_effect.h"

#include <algorithm>

#include "engine/object.h"
#include "platform/log.h"

namespace eng {

namespace {
const std::string_view kSummary[] = {"effect"};

// Whether the object and every one above it are active and stay.
bool shown(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (!p->active_self() || p->pending_removal()) return false;
  return true;
}
}  // namespace

const ComponentKind ParticleEffect::description{"ParticleEffect", "particles", false, &make_component<ParticleEffect>,
                                                nullptr,          kSummary};

void ParticleEffect::fields(FieldVisitor& f) {
  f.value("effect", effect);
  f.value("z", z);
}

const particles::TemplateLibrary& ParticleEffects::library() {
  if (!m_loaded) {
    // Set before loading, so a file that fails is not read and logged again at each call.
    m_loaded = true;
    std::vector<std::string> errors;
    if (!m_library.load(m_file, errors))
      for (const auto& e : errors) platform::log_line("effects: " + e);
  }
  return m_library;
}

void ParticleEffects::step(Object& root, float dt) { step(root.get_in_children<ParticleEffect>(), dt); }

void ParticleEffects::step(const std::vector<ParticleEffect*>& all, float dt) {
  for (Tracked& t : m_tracked) t.seen = false;
  for (ParticleEffect* pe : all) {
    if (!shown(*pe->owner())) continue;
    const Vec3 w = pe->owner()->world_position();
    const Vec2 at{w.x, w.y};
    const float rot = pe->owner()->world_rotation();
    const std::uint64_t id = pe->owner()->id();
    auto it = std::find_if(m_tracked.begin(), m_tracked.end(), [&](const Tracked& t) { return t.object == id; });
    if (it != m_tracked.end()) {
      it->seen = true;
      m_system.set_origin(it->id, at, rot);
      continue;
    }
    if (pe->m_started) continue;  // ran once and ended; a component plays its effect once
    pe->m_started = true;
    const particles::ParticleTemplate* t = library().find(pe->effect);
    if (!t) {
      if (std::find(m_unknown.begin(), m_unknown.end(), pe->effect) == m_unknown.end()) {
        m_unknown.push_back(pe->effect);
        platform::log_line("effects: " + pe->owner()->path() + ": no effect \"" + pe->effect + "\"");
      }
      continue;
    }
    pe->m_id = m_system.spawn(*t, at, rot, pe->z);
    if (pe->m_id.valid()) m_tracked.push_back({id, pe->m_id, true});
  }
  // A component no longer active (its object removed or hidden): its effect
  // emits no more, and what is already out lives on to its end.
  for (const Tracked& t : m_tracked)
    if (!t.seen) m_system.stop(t.id);
  m_tracked.erase(std::remove_if(m_tracked.begin(), m_tracked.end(),
                                 [&](const Tracked& t) { return !t.seen || !m_system.alive(t.id); }),
                  m_tracked.end());
  m_system.update(dt);
}

void ParticleEffects::clear() {
  // Effects whose objects went earlier may still show particles: all go.
  m_tracked.clear();
  // The fresh system takes the same seed, so its random sequence starts over; the loaded templates
  // stay.
  m_system = particles::ParticleSystem(m_seed);
}

}  // namespace eng

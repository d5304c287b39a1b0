#include "games/balloons/effekt.h"

#include "engine/particles/particle_effect.h"

namespace talvesh {

bool effekt_zakonchen(const eng::Engine& e, const eng::Object& o) {
  const auto* effekt = o.get<eng::ParticleEffect>();
  if (!effekt || !effekt->started()) return false;
  // An effect the effects file lacks never ran: nothing to wait for.
  return !e.effects().system().alive(effekt->running());
}

}  // namespace talvesh

/*
 * Sets and reads a body's velocity; an object without a body ignores one and gives zero for the
 * other.
 */
#include "games/telo.h"

#include "engine/body.h"

namespace talvesh {

void zadat_skorost(eng::Object& o, eng::Vec2 v) {
  if (auto* b = o.get<eng::Body>()) b->set_velocity(v);
}

eng::Vec2 skorost(const eng::Object& o) {
  const auto* b = o.get<eng::Body>();
  return b ? b->velocity() : eng::Vec2{};
}

}  // namespace talvesh

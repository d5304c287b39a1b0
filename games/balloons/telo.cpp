/*
 * Setting a velocity changes nothing, and reading one gives a default vector.
 */
#include "games/balloons/telo.h"

namespace talvesh {

void zadat_skorost(eng::Object& o, eng::Vec2 v) {
  (void)o;
  (void)v;
}

eng::Vec2 skorost(const eng::Object& o) {
  (void)o;
  return {};
}

}  // namespace talvesh

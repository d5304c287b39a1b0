#include "games/balloons/effekt.h"

namespace talvesh {

bool effekt_zakonchen(const eng::Object& o) {
  (void)o;
  return false;
}

}  // namespace talvesh

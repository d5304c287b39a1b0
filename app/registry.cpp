#include "app/registry.h"

#include "parents/obrab_knopok.h"
#include "shell/knopki.h"
#include "shell/zastavka.h"

namespace talvesh {

const eng::Registry& app_registry() {
  static const eng::Registry reg = [] {
    eng::Registry r;
    r.add<zastavka>();
    r.add<knopki>();
    r.add<obrab_knopok>();
    return r;
  }();
  return reg;
}

}  // namespace talvesh

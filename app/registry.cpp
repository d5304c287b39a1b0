#include "app/registry.h"

#include "shell/knopki.h"
#include "shell/zastavka.h"

namespace talvesh {

const eng::Registry& app_registry() {
  static const eng::Registry reg = [] {
    eng::Registry r;
    r.add<zastavka>();
    r.add<knopki>();
    return r;
  }();
  return reg;
}

}  // namespace talvesh

#include "app/registry.h"

#include "games/cards/obuchalka_start.h"
#include "parents/PanelProverkiDetei.h"
#include "parents/dlya_menu.h"
#include "parents/obrab_knopok.h"
#include "shell/canvas_izmenenie.h"
#include "shell/knopki.h"
#include "shell/navigatsiya.h"
#include "shell/zastavka.h"

namespace talvesh {

const eng::Registry& app_registry() {
  static const eng::Registry reg = [] {
    eng::Registry r;
    r.add<zastavka>();
    r.add<knopki>();
    r.add<obrab_knopok>();
    r.add<navigatsiya>();
    r.add<canvas_izmenenie>();
    r.add<obuchalka_start>();
    r.add<dlya_menu>();
    r.add<PanelProverkiDetei>();
    return r;
  }();
  return reg;
}

}  // namespace talvesh

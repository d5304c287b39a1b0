/*
 * Builds the table of controller types that Runtime hands to the engine together with the scenes
 * directory. A new controller needs both its header included here and its own add line.
 */
#include "app/registry.h"

#include "games/balloons/sal.h"
#include "games/balloons/saluti.h"
#include "games/balloons/shariki_dlya_animatsii.h"
#include "games/balloons/shariki_start.h"
#include "games/balloons/shariki_stolknovenie.h"
#include "games/cards/obuchalka_start.h"
#include "games/flight/polet_dlya_animatsii.h"
#include "games/flight/polet_unichtojenie.h"
#include "games/flight/start_polet.h"
#include "games/guess/udalit.h"
#include "games/guess/ugadaika_dlya_animatsii.h"
#include "games/guess/ugadaika_start.h"
#include "games/guess/ugadaika_stolknovenie.h"
#include "games/memory/stolknovenie.h"
#include "games/memory/zapominalka.h"
#include "games/tracing/pishem.h"
#include "parents/PanelProverkiDetei.h"
#include "parents/ShareApp.h"
#include "parents/dlya_menu.h"
#include "parents/obrab_knopok.h"
#include "parents/uspehi.h"
#include "parents/vkl_vikl_knopki.h"
#include "shell/canvas_izmenenie.h"
#include "shell/knopki.h"
#include "shell/navigatsiya.h"
#include "shell/vremya_igri.h"
#include "shell/zastavka.h"

namespace talvesh {

const eng::Registry& app_registry() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls cost nothing. The lambda lets the table be filled in steps and still be const
  // afterwards.
  static const eng::Registry reg = [] {
    eng::Registry r;
    r.add<zastavka>();
    r.add<knopki>();
    r.add<obrab_knopok>();
    r.add<navigatsiya>();
    r.add<canvas_izmenenie>();
    r.add<vremya_igri>();
    r.add<obuchalka_start>();
    r.add<ugadaika_start>();
    r.add<ugadaika_stolknovenie>();
    r.add<ugadaika_dlya_animatsii>();
    r.add<udalit>();
    r.add<shariki_start>();
    r.add<shariki_stolknovenie>();
    r.add<shariki_dlya_animatsii>();
    r.add<sal>();
    r.add<saluti>();
    r.add<zapominalka>();
    r.add<stolknovenie>();
    r.add<pishem>();
    r.add<start_polet>();
    r.add<polet_unichtojenie>();
    r.add<polet_dlya_animatsii>();
    r.add<dlya_menu>();
    r.add<PanelProverkiDetei>();
    r.add<vkl_vikl_knopki>();
    r.add<ShareApp>();
    // No header above bears this type's name: its declaration comes in with one of the others, so
    // removing an include can break more than the add line that matches it. The same goes for
    // uspehi_bukva.
    r.add<button_share>();
    r.add<uspehi>();
    r.add<uspehi_bukva>();
    return r;
  }();
  return reg;
}

}  // namespace talvesh

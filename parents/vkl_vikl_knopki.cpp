/*
 * Applies the parents' choice of which games are switched off. The state of the toggles goes into
 * the shared flags of dlya_save and into the store, and then the scene on show is brought into
 * line: on the start screen by its game buttons, elsewhere by laying the navigation bar out again.
 * The flags have to be written first, as the start screen's buttons are set from them.
 */
#include "parents/vkl_vikl_knopki.h"

#include <string>

#include "engine/engine.h"
#include "shell/dlya_save.h"
#include "shell/navigatsiya.h"
#include "shell/zastavka.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(vkl_vikl_knopki, primenit_izmeneniya_knopok),
    ENG_OP(vkl_vikl_knopki, zakrit),
};
}
std::span<const eng::Op> vkl_vikl_knopki::ops() const { return kOps; }

void vkl_vikl_knopki::fields(eng::FieldBinder& b) {
  b.ref("vkl_vikl_obuchalku", vkl_vikl_obuchalku);
  b.ref("vkl_vikl_shariki", vkl_vikl_shariki);
  b.ref("vkl_vikl_polet", vkl_vikl_polet);
  b.ref("vkl_vikl_pishem", vkl_vikl_pishem);
  b.ref("vkl_vikl_zapominalka", vkl_vikl_zapominalka);
  b.ref("vkl_vikl_ugadaika", vkl_vikl_ugadaika);
  b.ref("panel_otklusheniya", panel_otklusheniya);
  b.ref("go1", go1, false);
  b.ref("go2", go2, false);
  b.ref("go3", go3, false);
  b.ref("go4", go4, false);
  b.ref("go5", go5, false);
  b.ref("go6", go6, false);
}

void vkl_vikl_knopki::start() {
  // go1 stands for all six: if it is set, the links are taken as given. In a scene whose "Canvas"
  // has no zastavka they stay null, and the buttons are passed over when the switches are applied.
  if (go1) return;
  eng::Object* canvas = engine().scene().find_any("Canvas");
  if (const zastavka* z = canvas ? canvas->get<zastavka>() : nullptr) {
    go1 = z->go1;
    go2 = z->go2;
    go3 = z->go3;
    go4 = z->go4;
    go5 = z->go5;
    go6 = z->go6;
  }
}

void vkl_vikl_knopki::primenit_izmeneniya_knopok() {
  using d = dlya_save;
  auto& store = engine().store();
  const struct {
    eng::Toggle* toggle;
    // A reference, so the loop below writes the shared flag itself, although the rows are const.
    bool& flag;
    const char* key;
  } igri[] = {
      {vkl_vikl_obuchalku, d::flag_vikl_obuchalki, "flag_vikl_obuchalki"},
      {vkl_vikl_polet, d::flag_vikl_polet, "flag_vikl_polet"},
      {vkl_vikl_shariki, d::flag_vikl_shariki, "flag_vikl_shariki"},
      {vkl_vikl_ugadaika, d::flag_vikl_ugadaika, "flag_vikl_ugadaika"},
      {vkl_vikl_zapominalka, d::flag_vikl_zapominalka, "flag_vikl_zapominalka"},
      {vkl_vikl_pishem, d::flag_vikl_pishem, "flag_vikl_pishem"},
  };
  for (const auto& igra : igri) {
    // A toggle that is on means the game is switched off: the flag becomes true, 1 is stored, and
    // the button is hidden by set_active(!vikl).
    igra.flag = igra.toggle->is_on();
    store.set_int(igra.key, igra.flag ? 1 : 0);
  }

  if (engine().scene_name() == "zastavka") {
    // Unlike the start screen's creation step, games switched on again come back.
    const std::pair<eng::Object*, bool> knopki[] = {
        {go3, d::flag_vikl_obuchalki}, {go1, d::flag_vikl_polet},       {go2, d::flag_vikl_shariki},
        {go4, d::flag_vikl_ugadaika},  {go5, d::flag_vikl_zapominalka}, {go6, d::flag_vikl_pishem},
    };
    for (const auto& [knopka, vikl] : knopki)
      if (knopka) knopka->set_active(!vikl);
    eng::Object* canvas = engine().scene().find_any("Canvas");
    if (zastavka* z = canvas ? canvas->get<zastavka>() : nullptr) z->pokazat_vse_igri_vikl();
  } else {
    postroit_bar();
  }
  panel_otklusheniya->set_bool("esti", false);
}

// The game controller of the scene shown lays its bar out; a scene whose game has no
// controller of its own yet carries the bar alone (navigatsiya). Other scenes have no bar.
void vkl_vikl_knopki::postroit_bar() {
  const std::string& scene = engine().scene_name();
  for (const kontroller_bara& k : kKontrolleriBara) {
    if (k.scene != scene) continue;
    // The controller is matched by its kind as text, so this code needs no header of the games.
    // The search ends when call reports success; otherwise the scene's navigatsiya is tried,
    // provided its bar belongs to this same scene. A scene not in the table matches no row and
    // nothing is laid out.
    if (eng::Object* o = engine().scene().find_any(k.object))
      for (const auto& c : o->components())
        if (auto* ctl = dynamic_cast<eng::Controller*>(c.get()); ctl && ctl->kind() == k.kind)
          if (ctl->call("postroit_knopki")) return;
    for (eng::Controller* c : engine().scene().controllers())
      if (auto* n = dynamic_cast<navigatsiya*>(c); n && n->bar() && n->bar()->row().scene == scene) {
        n->postroit_knopki();
        return;
      }
  }
}

void vkl_vikl_knopki::zakrit() { panel_otklusheniya->set_bool("esti", false); }

}  // namespace talvesh

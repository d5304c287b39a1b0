/*
 * Opens and closes the parents' panels through boolean parameters on their animators, and reads
 * the same parameters to tell which panels are open. create fills the panel fields the scene left
 * unset, which start then relies on to find the toggle of the help panel. zakrit_otkrituyu_panel
 * combines these animators with other controllers found in the scene and closes a single panel per
 * call.
 */
#include "parents/obrab_knopok.h"

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "parents/ShareApp.h"
#include "parents/dlya_menu.h"
#include "parents/uspehi.h"
#include "parents/vkl_vikl_knopki.h"
#include "shell/dlya_save.h"
#include "shell/zastavka.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(obrab_knopok, otkluch_knopok), ENG_OP(obrab_knopok, spravka),        ENG_OP(obrab_knopok, knopka_horosho),
    ENG_OP(obrab_knopok, vihod),          ENG_OP(obrab_knopok, zakrit_spravku),
};

// The parents' area (parts/parents_area.json) puts its panels under "Canvas" by these names;
// a scene that leaves a field unset gets the part's object.
template <class T>
void iz_chasti(eng::Engine& e, T*& field, const char* path) {
  // A field bound by the scene wins over the object at the path. When neither exists the field
  // stays null, which is why the methods test their panels and toggles before use.
  if (field) return;
  if (eng::Object* o = e.scene().find_any(path)) {
    // A field of type eng::Object takes the found object itself; for other types it takes the
    // object's component of that type.
    if constexpr (std::is_same_v<T, eng::Object>) {
      field = o;
    } else {
      field = o->get<T>();
    }
  }
}

template <class T>
T* naiti(eng::Engine& e) {
  // Returns the first match in the scene's list of controllers, or null. T has to be a controller
  // type, since toggles and animators are not searched here.
  for (eng::Controller* c : e.scene().controllers())
    if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

// A missing animator counts as a closed panel, so a caller may use the pointer once this returns
// true.
bool pokazana(const eng::Animator* a, const char* param) { return a && a->get_bool(param); }
}  // namespace
std::span<const eng::Op> obrab_knopok::ops() const { return kOps; }

void obrab_knopok::fields(eng::FieldBinder& b) {
  // Each of these is bound as optional, because create can still supply it by path.
  b.ref("vkl_vikl_obuchalku", vkl_vikl_obuchalku, false);
  b.ref("vkl_vikl_shariki", vkl_vikl_shariki, false);
  b.ref("vkl_vikl_polet", vkl_vikl_polet, false);
  b.ref("vkl_vikl_zapominalka", vkl_vikl_zapominalka, false);
  b.ref("vkl_vikl_ugadaika", vkl_vikl_ugadaika, false);
  b.ref("vkl_vikl_pishem", vkl_vikl_pishem, false);
  b.ref("spravka_anim", spravka_anim, false);
  b.ref("otkl_eto_vajno", otkl_eto_vajno, false);
  b.ref("menu", menu, false);
  b.ref("panelZashitaOtDetei", panelZashitaOtDetei, false);
  b.ref("panel_otkluch_knopok", panel_otkluch_knopok, false);
}

void obrab_knopok::create() {
  eng::Engine& e = engine();
  iz_chasti(e, vkl_vikl_obuchalku, "Canvas/Panel_otkluch_knopok/vkl_vikl_obuchalku");
  iz_chasti(e, vkl_vikl_shariki, "Canvas/Panel_otkluch_knopok/vkl_vikl_shariki");
  iz_chasti(e, vkl_vikl_polet, "Canvas/Panel_otkluch_knopok/vkl_vikl_polet");
  iz_chasti(e, vkl_vikl_zapominalka, "Canvas/Panel_otkluch_knopok/vkl_vikl_zapominalka");
  iz_chasti(e, vkl_vikl_ugadaika, "Canvas/Panel_otkluch_knopok/vkl_vikl_ugadaika");
  iz_chasti(e, vkl_vikl_pishem, "Canvas/Panel_otkluch_knopok/vkl_vikl_pishem");
  iz_chasti(e, panel_otkluch_knopok, "Canvas/Panel_otkluch_knopok");
  iz_chasti(e, spravka_anim, "Canvas/Panel_spravki");
  iz_chasti(e, otkl_eto_vajno, "Canvas/Panel_spravki/Toggle");
  iz_chasti(e, menu, "Canvas/Panel_menu");
  iz_chasti(e, panelZashitaOtDetei, "Canvas/PanelProverkiDetei");
}

// The help panel's own "Toggle": a game scene may hold other objects of that name.
void obrab_knopok::start() {
  toggle_object = otkl_eto_vajno ? otkl_eto_vajno->owner() : engine().scene().find("Toggle");
}

void obrab_knopok::otkluch_knopok() {
  using d = dlya_save;
  // Pairs each toggle with its own flag. The toggles are set from the flags at every opening,
  // before the panel appears, so it shows the current state and not what was left from last time.
  const std::pair<eng::Toggle*, bool> ryad[] = {
      {vkl_vikl_obuchalku, d::flag_vikl_obuchalki},     {vkl_vikl_polet, d::flag_vikl_polet},
      {vkl_vikl_shariki, d::flag_vikl_shariki},         {vkl_vikl_ugadaika, d::flag_vikl_ugadaika},
      {vkl_vikl_zapominalka, d::flag_vikl_zapominalka}, {vkl_vikl_pishem, d::flag_vikl_pishem},
  };
  for (const auto& [t, flag] : ryad)
    if (t) t->set_on(flag);
  if (panel_otkluch_knopok) panel_otkluch_knopok->set_bool("esti", true);
}

// Opens help; once switched off for good it no longer offers the switch-off toggle.
void obrab_knopok::spravka() {
  // The value 1 is written by knopka_horosho when help is confirmed with the toggle on. From then
  // on help still opens, but without the toggle.
  if (engine().store().get_int("eto_vajno") == 1 && toggle_object) toggle_object->set_active(false);
  if (spravka_anim) spravka_anim->set_bool("Esti", true);
}

void obrab_knopok::knopka_horosho() {
  // Only the switch-off is stored: confirming with the toggle off leaves an earlier 1 in place.
  if (otkl_eto_vajno && otkl_eto_vajno->is_on()) engine().store().set_int("eto_vajno", 1);
  if (spravka_anim) spravka_anim->set_bool("Esti", false);
}

void obrab_knopok::zakrit_spravku() {
  if (spravka_anim) spravka_anim->set_bool("Esti", false);
}

void obrab_knopok::vihod() {
  // The language is stored before the quit is requested, so that the write does not depend on
  // anything running afterwards.
  engine().store().set_text("yazik", dlya_save::yazik);
  engine().device().request_quit();
}

bool obrab_knopok::zakrit_otkrituyu_panel() {
  eng::Engine& e = engine();
  // Every open panel with the way it closes; the one drawn over the others closes.
  struct otkritaya {
    // The object that carries the panel's animator; it is used only to compare drawing order.
    const eng::Object* panel;
    std::function<void()> zakrit;
  };
  // The closing actions are collected without being run, so the panels that lose the comparison
  // stay untouched. The captured pointers are used only within this call.
  std::vector<otkritaya> otkritie;
  if (ShareApp* s = naiti<ShareApp>(e); s && s->otkrita())
    otkritie.push_back({s->panel->owner(), [s] { s->zakrit(); }});
  if (uspehi* u = naiti<uspehi>(e); u && u->pokazana()) otkritie.push_back({u->panel->owner(), [u] { u->zakrit(); }});
  if (pokazana(panel_otkluch_knopok, "esti"))
    otkritie.push_back({panel_otkluch_knopok->owner(), [this, &e] {
                          // The panel's own controller closes it if the scene has one; otherwise
                          // clearing the parameter hides it.
                          if (vkl_vikl_knopki* v = naiti<vkl_vikl_knopki>(e))
                            v->zakrit();
                          else
                            panel_otkluch_knopok->set_bool("esti", false);
                        }});
  // Closing this way does not confirm help, so a toggle left on is not stored.
  if (pokazana(spravka_anim, "Esti")) otkritie.push_back({spravka_anim->owner(), [this] { zakrit_spravku(); }});
  if (pokazana(panelZashitaOtDetei, "vihodPanelProverkiDetei"))
    otkritie.push_back(
        {panelZashitaOtDetei->owner(), [this] { panelZashitaOtDetei->set_bool("vihodPanelProverkiDetei", false); }});
  // As Later: the rating panel comes back at the next launch.
  if (zastavka* z = naiti<zastavka>(e); z && pokazana(z->Panel_osenki, "vihod"))
    otkritie.push_back({z->Panel_osenki->owner(), [z] { z->zakrit_panel_otsenki(); }});
  if (pokazana(menu, "vihod_menu"))
    otkritie.push_back({menu->owner(), [this, &e] {
                          // Going through zakrit_menu carries out a pending reload after a change
                          // of level or range; clearing the parameter alone would leave it undone.
                          if (dlya_menu* m = naiti<dlya_menu>(e))
                            m->zakrit_menu();
                          else
                            menu->set_bool("vihod_menu", false);
                        }});
  // False tells the caller that nothing was closed. The return also guards front() below, which
  // needs a non-empty list.
  if (otkritie.empty()) return false;
  // Keeps the topmost panel found so far. With A, B and C collected, A drawn over B and C over A,
  // the choice stays at A when B is compared and moves to C.
  const otkritaya* verh = &otkritie.front();
  for (const otkritaya& o : otkritie)
    if (drawn_over(*o.panel, *verh->panel)) verh = &o;
  verh->zakrit();
  return true;
}

}  // namespace talvesh

#include "parents/PanelProverkiDetei.h"

#include <string>

#include "engine/animator.h"
#include "engine/engine.h"
#include "parents/obrab_knopok.h"

namespace talvesh {

namespace {
const eng::Op kOps[] = {
    ENG_OP(PanelProverkiDetei, startProverki), ENG_OP(PanelProverkiDetei, knopka1), ENG_OP(PanelProverkiDetei, knopka2),
    ENG_OP(PanelProverkiDetei, knopka3),       ENG_OP(PanelProverkiDetei, knopka4), ENG_OP(PanelProverkiDetei, mimo),
};
}
std::span<const eng::Op> PanelProverkiDetei::ops() const { return kOps; }

void PanelProverkiDetei::fields(eng::FieldBinder& b) {
  b.ref("text_zadanie", text_zadanie);
  b.ref("Button1PanelProverkiDetei", Button1PanelProverkiDetei);
  b.ref("Button2PanelProverkiDetei", Button2PanelProverkiDetei);
  b.ref("Button3PanelProverkiDetei", Button3PanelProverkiDetei);
  b.ref("Button4PanelProverkiDetei", Button4PanelProverkiDetei);
}

void PanelProverkiDetei::startProverki() {
  auto& rnd = engine().random();
  x = rnd.range(3, 6);
  y = rnd.range(3, 6);
  rezultat = x * y;
  otvet1 = rnd.range(10, 20);
  otvet2 = rnd.range(10, 20);
  otvet3 = rnd.range(10, 20);
  otvet4 = rnd.range(10, 20);
  sluchKnopka = rnd.range(1, 4);
  int* otveti[] = {&otvet1, &otvet2, &otvet3, &otvet4};
  *otveti[sluchKnopka - 1] = x * y;
  Button1PanelProverkiDetei->set_text(std::to_string(otvet1));
  Button2PanelProverkiDetei->set_text(std::to_string(otvet2));
  Button3PanelProverkiDetei->set_text(std::to_string(otvet3));
  Button4PanelProverkiDetei->set_text(std::to_string(otvet4));
  text_zadanie->set_message(kVopros, {{"x", std::to_string(x)}, {"y", std::to_string(y)}});
  vremya_voprosa = engine().time();
}

void PanelProverkiDetei::update() {
  const bool pokazat = engine().time() - vremya_voprosa >= kVremyaChteniya;
  for (eng::Text* t :
       {Button1PanelProverkiDetei, Button2PanelProverkiDetei, Button3PanelProverkiDetei, Button4PanelProverkiDetei})
    if (t && t->owner() && t->owner()->parent()) t->owner()->parent()->set_active(pokazat);
}

void PanelProverkiDetei::mimo() {
  if (auto* a = owner()->get<eng::Animator>()) a->set_bool("vihodPanelProverkiDetei", false);
}

// The check compares numbers: a wrong button showing the same number opens too.
// A child tapping at random must not get through: an answer given before the
// question could be read, while another finger is on the screen, or after the
// gate was closed, only hides the gate, as a wrong one does.
void PanelProverkiDetei::otvet(int chislo) {
  eng::Animator* a = owner()->get<eng::Animator>();
  // A gate already on its way out (closed, answered) takes no more answers while it slides.
  const bool pokazana = a && a->get_bool("vihodPanelProverkiDetei");
  if (a) a->set_bool("vihodPanelProverkiDetei", false);
  if (!pokazana || chislo != rezultat) return;
  if (engine().time() - vremya_voprosa < kVremyaChteniya) return;
  if (engine().pointers_down() > 0) return;
  eng::Object* canvas = engine().scene().find("Canvas");
  obrab_knopok* o = canvas ? canvas->get<obrab_knopok>() : nullptr;
  if (o && o->menu) o->menu->set_bool("vihod_menu", true);
}

}  // namespace talvesh

#pragma once
// The parental gate: a multiplication question with four answer buttons; the
// right number slides the settings menu in, any other only hides the gate.
#include "engine/controller.h"
#include "engine/ui.h"

namespace talvesh {

class PanelProverkiDetei : public eng::Controller {
  ENG_CONTROLLER(PanelProverkiDetei)
 public:
  int x = 0, y = 0, rezultat = 0;
  int otvet1 = 0, otvet2 = 0, otvet3 = 0, otvet4 = 0;
  int sluchKnopka = 0;
  eng::Text* text_zadanie = nullptr;
  eng::Text* Button1PanelProverkiDetei = nullptr;
  eng::Text* Button2PanelProverkiDetei = nullptr;
  eng::Text* Button3PanelProverkiDetei = nullptr;
  eng::Text* Button4PanelProverkiDetei = nullptr;

  static constexpr const char* kVopros = "gate.question";  // the question's message, with {x} and {y}
  /// The answers appear, and count, only once the question has been up this long:
  /// a parent reads it first, a child's touches meanwhile land beside them and hide the gate.
  static constexpr double kVremyaChteniya = 2.5;
  double vremya_voprosa = 0;  // frame time at which the question was asked

  void fields(eng::FieldBinder& b) override;
  void update() override;

  void startProverki();
  void knopka1() { otvet(otvet1); }
  void knopka2() { otvet(otvet2); }
  void knopka3() { otvet(otvet3); }
  void knopka4() { otvet(otvet4); }
  /// A touch beside the answers (the sheet behind the gate) hides the gate like a wrong answer.
  void mimo();

 private:
  void otvet(int chislo);
};

}  // namespace talvesh

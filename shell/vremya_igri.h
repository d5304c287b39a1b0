#pragma once
// The play time of a game scene: every frame goes to today's minutes in the
// record while a child plays, that is until a minute passes without a touch
// (an app left open counts no longer), and not while a parent has a panel of
// the parents' area open. Leaving the scene writes the record.
#include <string>
#include <vector>

#include "engine/controller.h"

namespace talvesh {

class vremya_igri : public eng::Controller {
  ENG_CONTROLLER(vremya_igri)
 public:
  /// Seconds without a touch after which the time no longer counts.
  static constexpr double kBezKasaniya = 60;

  /// The parents' panels, by path: each covers the screen with its "Zaslon" while it is shown.
  std::vector<std::string> roditeli;

  ~vremya_igri() override;
  void fields(eng::FieldBinder& b) override { b.texts("roditeli", roditeli); }
  void start() override;
  void update() override;

 private:
  std::vector<eng::Object*> m_zaslony;  // the panels' sheets
  eng::Ticks m_proshloe = -1;           // the clock at the last frame
  double m_bez_kasaniya = 0;            // seconds since the last touch
};

}  // namespace talvesh

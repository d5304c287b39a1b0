#pragma once
// The play time of a game scene: every frame goes to today's minutes in the
// record while a child plays, that is until a minute passes without a touch
// (an app left open counts no longer). Leaving the scene writes the record.
#include "engine/controller.h"

namespace talvesh {

class vremya_igri : public eng::Controller {
  ENG_CONTROLLER(vremya_igri)
 public:
  /// Seconds without a touch after which the time no longer counts.
  static constexpr double kBezKasaniya = 60;

  ~vremya_igri() override;
  void update() override;

 private:
  eng::Ticks m_proshloe = -1;  // the clock at the last frame
  double m_bez_kasaniya = 0;   // seconds since the last touch
};

}  // namespace talvesh

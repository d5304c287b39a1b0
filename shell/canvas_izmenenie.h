#pragma once
// Stretches a canvas authored at 4:3 (landscape) or 2:3 (portrait) to the
// screen's aspect, once when the scene starts.
#include "engine/controller.h"

namespace talvesh {

class canvas_izmenenie : public eng::Controller {
  ENG_CONTROLLER(canvas_izmenenie)
 public:
  static constexpr float ETHALON_2x3_LANDSCAPE = 1.3333334f;
  static constexpr float ETHALON_2x3_PORTRAIT = 0.6666667f;

  eng::Object* canvas = nullptr;

  void fields(eng::FieldBinder& b) override { b.ref("canvas", canvas); }
  void start() override;

  /// The fitted size of a w x h canvas for a camera aspect; landscape screens
  /// stretch the width, every other orientation the height.
  static eng::Vec2 fit(eng::Vec2 size, float camera_aspect, bool landscape);
};

}  // namespace talvesh

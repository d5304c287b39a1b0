#pragma once
// Stretches a canvas authored at 4:3 (landscape) or 2:3 (portrait) to the
// screen's aspect when the scene is made. Where the fitted canvas is smaller
// than the camera's view (4:3 and portrait screens), the canvas's children
// anchored to an edge or corner move out to the view's edge, so the corner
// buttons sit in the screen's corners, and grow with the view's short side.
// The rest of the screen's layout follows (shell/screen_layout.h); a new
// screen shape while the scene runs lays it out again from the scene file's
// placement, and the bar of the other games with it.
#include "engine/controller.h"
#include "shell/screen_layout.h"

namespace talvesh {

class canvas_izmenenie : public eng::Controller {
  ENG_CONTROLLER(canvas_izmenenie)
 public:
  static constexpr float ETHALON_2x3_LANDSCAPE = 1.3333334f;
  static constexpr float ETHALON_2x3_PORTRAIT = 0.6666667f;

  eng::Object* canvas = nullptr;

  void fields(eng::FieldBinder& b) override { b.ref("canvas", canvas); }
  void create() override;
  void relayout() override;

  /// The fitted size of a w x h canvas for a camera aspect; landscape screens
  /// stretch the width, every other orientation the height.
  static eng::Vec2 fit(eng::Vec2 size, float camera_aspect, bool landscape);
  /// Moves the anchored children of a canvas centred in a view of this size
  /// from the canvas's edges to the view's, grown by the view's short side
  /// over the reference height.
  static void anchor_to_view(eng::Object& canvas, eng::Vec2 view);

 private:
  layout_reference m_reference;
};

}  // namespace talvesh

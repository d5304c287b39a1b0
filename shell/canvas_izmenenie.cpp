#include "shell/canvas_izmenenie.h"

#include "engine/engine.h"

namespace talvesh {

std::span<const eng::Op> canvas_izmenenie::ops() const { return {}; }

eng::Vec2 canvas_izmenenie::fit(eng::Vec2 size, float camera_aspect, bool landscape) {
  if (landscape) return {camera_aspect / ETHALON_2x3_LANDSCAPE * size.x, size.y};
  return {size.x, camera_aspect / ETHALON_2x3_PORTRAIT * size.y};
}

void canvas_izmenenie::start() {
  // The engine reports landscape without its side; a landscape screen is taken
  // as landscape-left, the orientation the app is locked to.
  canvas->set_size(fit(canvas->size(), engine().camera_aspect(), engine().landscape()));
}

}  // namespace talvesh

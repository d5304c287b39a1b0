#include "shell/canvas_izmenenie.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace talvesh {

std::span<const eng::Op> canvas_izmenenie::ops() const { return {}; }

eng::Vec2 canvas_izmenenie::fit(eng::Vec2 size, float camera_aspect, bool landscape) {
  if (landscape) return {camera_aspect / ETHALON_2x3_LANDSCAPE * size.x, size.y};
  return {size.x, camera_aspect / ETHALON_2x3_PORTRAIT * size.y};
}

void canvas_izmenenie::anchor_to_view(eng::Object& canvas, eng::Vec2 view) {
  const eng::Vec2 size = canvas.size();
  eng::Vec2 extra{(view.x - size.x) / 2, (view.y - size.y) / 2};
  // A canvas that fills the view within rounding keeps its children where they are.
  if (std::abs(extra.x) < 0.5f) extra.x = 0;
  if (std::abs(extra.y) < 0.5f) extra.y = 0;
  // The scene is laid out for a view whose short side is kViewH; a longer short
  // side (4:3, portrait) draws every unit smaller, so the anchored controls grow.
  const float grow = std::max(1.0f, std::min(view.x, view.y) / eng::Engine::kViewH);
  if (extra.x == 0 && extra.y == 0 && grow == 1.0f) return;
  for (std::size_t i = 0; i < canvas.child_count(); ++i) {
    eng::Object& c = *canvas.child(i);
    const eng::Vec2 a = c.anchor();
    if (a.x == 0 && a.y == 0) continue;
    const eng::Vec3 p = c.local_position();
    c.set_local_position({p.x * grow + a.x * extra.x, p.y * grow + a.y * extra.y, p.z});
    c.set_local_scale({c.local_scale().x * grow, c.local_scale().y * grow});
  }
}

// The scene is laid out when it is created, before any controller starts (and
// before the tracing game's creation step lays its letter out over the bar).
void canvas_izmenenie::create() { lay_out_scene(engine(), *canvas, m_reference); }

void canvas_izmenenie::relayout() {
  lay_out_scene(engine(), *canvas, m_reference);
  // The bar's buttons follow its background: the game lays its bar out again.
  for (eng::Controller* c : engine().scene().controllers())
    if (c->started() && c->find_op("postroit_knopki")) c->call("postroit_knopki");
}

}  // namespace talvesh

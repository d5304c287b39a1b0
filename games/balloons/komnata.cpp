#include "games/balloons/komnata.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/polygon_collider.h"
#include "engine/scene.h"

namespace talvesh {

namespace {

// Walls are this thick beyond the room's sides, so nothing fast gets through them.
constexpr float kTolshina = 400;

void stena(eng::Scene& scene, eng::Object& steni, std::string name, const rect& o) {
  auto w = std::make_unique<eng::Object>(std::move(name));
  const eng::Vec3 base = steni.world_position();
  w->set_local_position({(o.x0 + o.x1) / 2 - base.x, (o.y0 + o.y1) / 2 - base.y, 0});
  auto* c = w->add<eng::PolygonCollider>();
  c->def.shape = eng::physics::ShapeKind::Polygon;
  const float hw = o.w() / 2, hh = o.h() / 2;
  c->def.points = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  c->def.bounce = 1;
  c->def.friction = 0;
  scene.register_tree(*steni.add_child(std::move(w)));
}

}  // namespace

void postroit_steni(eng::Scene& scene, eng::Object& steni, const rect& k, std::span<const rect> prepyatstviya,
                    float otstup) {
  for (std::size_t i = 0; i < steni.child_count(); ++i) scene.remove(steni.child(i));
  const float t = kTolshina;
  stena(scene, steni, "Stena_lev", {k.x0 - t, k.y0 - t, k.x0, k.y1 + t});
  stena(scene, steni, "Stena_prav", {k.x1, k.y0 - t, k.x1 + t, k.y1 + t});
  stena(scene, steni, "Stena_niz", {k.x0 - t, k.y0 - t, k.x1 + t, k.y0});
  stena(scene, steni, "Stena_verh", {k.x0 - t, k.y1, k.x1 + t, k.y1 + t});
  int n = 0;
  for (const rect& p : prepyatstviya)
    if (!p.empty()) stena(scene, steni, "Obhod_" + std::to_string(++n), p.grown(otstup));
}

eng::Vec2 svobodnoe_mesto(eng::Vec2 c, float r, const rect& k, std::span<const rect> prepyatstviya, float otstup,
                          const std::function<bool(eng::Vec2)>& svobodno) {
  const auto v_komnate = [&](eng::Vec2 p) {
    // A room narrower than the circle keeps it at its middle.
    p.x = k.w() > 2 * r ? std::clamp(p.x, k.x0 + r, k.x1 - r) : (k.x0 + k.x1) / 2;
    p.y = k.h() > 2 * r ? std::clamp(p.y, k.y0 + r, k.y1 - r) : (k.y0 + k.y1) / 2;
    return p;
  };
  const auto chisto = [&](eng::Vec2 p) {
    for (const rect& o : prepyatstviya) {
      const float dx = std::max({o.x0 - p.x, 0.0f, p.x - o.x1}), dy = std::max({o.y0 - p.y, 0.0f, p.y - o.y1});
      if (dx * dx + dy * dy < (r + otstup) * (r + otstup)) return false;
    }
    return !svobodno || svobodno(p);
  };
  const eng::Vec2 p = v_komnate(c);
  if (chisto(p)) return p;
  // The nearest clear place in the room: rings of growing radius around it.
  constexpr int kUglov = 48;
  const float shag = std::max(4.0f, r / 8), dalshe = std::hypot(k.w(), k.h());
  for (float d = shag; d <= dalshe; d += shag)
    for (int i = 0; i < kUglov; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kUglov;
      const eng::Vec2 q{p.x + d * std::cos(a), p.y + d * std::sin(a)};
      if (v_komnate(q) == q && chisto(q)) return q;
    }
  // Where `svobodno` leaves no place, the nearest clear of the obstacles; else the room is all controls.
  return svobodno ? svobodnoe_mesto(c, r, k, prepyatstviya, otstup) : p;
}

}  // namespace talvesh

/*
 * Reads body and collider definitions from JSON, checks them against limits, and applies a body's
 * scale to a collider. Both parsers take the same path: they set up a DefReader on the caller's
 * error list, stop at once if the value is not an object, and otherwise carry on past a bad field,
 * so one call can report several errors. A polygon's outline is stored only once split_convex has
 * accepted it.
 */
#include "engine/physics/defs.h"

#include <algorithm>
#include <cmath>

#include "engine/def_reader.h"
#include "engine/physics/shapes.h"

namespace eng::physics {

namespace {
constexpr float kBig = 1e6f;  // units, units per second: far beyond any screen
}

// A circle stays a circle under uneven scale, and the absolute values keep its radius from turning
// negative when mirrored: radius 50 at scale (-2, 1) becomes 100, while an offset of (10, 0) moves
// to (-20, 0). Mirroring one axis also reverses the winding of points, which split_convex turns
// back.
ColliderDef scaled(const ColliderDef& def, Vec2 scale) {
  ColliderDef out = def;
  out.offset = {def.offset.x * scale.x, def.offset.y * scale.y};
  out.radius = def.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
  for (Vec2& p : out.points) p = {p.x * scale.x, p.y * scale.y};
  return out;
}

std::string_view body_type_name(BodyType t) {
  switch (t) {
    case BodyType::Static:
      return "static";
    case BodyType::Kinematic:
      return "kinematic";
    case BodyType::Dynamic:
      return "dynamic";
  }
  // Reached only by a value outside the enumerators.
  return "dynamic";
}

bool parse_body(const nlohmann::json& j, std::string_view path, BodyDef& out, std::vector<std::string>& errors) {
  DefReader r(errors);
  if (!r.object(j, path)) return false;
  r.known_keys(j, path,
               {"type", "velocity", "spin", "gravity_scale", "damping", "angular_damping", "fixed_rotation", "awake"});
  // The enum value doubles as the index into the names, so their order must match BodyType.
  int type = static_cast<int>(out.type);
  r.choice(j, path, "type", {"static", "kinematic", "dynamic"}, type);
  out.type = static_cast<BodyType>(type);
  r.vec2(j, path, "velocity", out.velocity);
  // vec2 is given no limits, so each axis is tested here, and a velocity beyond them goes back to
  // zero.
  if (std::fabs(out.velocity.x) > kBig || std::fabs(out.velocity.y) > kBig) {
    r.fail(DefReader::join(path, "velocity"), "must be within a million units a second");
    out.velocity = {};
  }
  r.number(j, path, "spin", out.spin, -kBig, kBig);
  r.number(j, path, "gravity_scale", out.gravity_scale, -100, 100);
  r.number(j, path, "damping", out.damping, 0, 1000);
  r.number(j, path, "angular_damping", out.angular_damping, 0, 1000);
  r.boolean(j, path, "fixed_rotation", out.fixed_rotation);
  r.boolean(j, path, "awake", out.awake);
  return r.ok();
}

bool parse_collider(const nlohmann::json& j, std::string_view path, ColliderDef& out,
                    std::vector<std::string>& errors) {
  DefReader r(errors);
  if (!r.object(j, path)) return false;
  r.known_keys(j, path, {"shape", "offset", "radius", "points", "trigger", "enabled", "density", "friction", "bounce"});
  int shape = static_cast<int>(out.shape);
  if (!j.contains("shape"))
    r.fail(DefReader::join(path, "shape"), "is missing (\"circle\" or \"polygon\")");
  else
    r.choice(j, path, "shape", {"circle", "polygon"}, shape);
  out.shape = static_cast<ShapeKind>(shape);
  r.vec2(j, path, "offset", out.offset);
  r.number(j, path, "radius", out.radius, 0.5f, kBig);
  r.boolean(j, path, "trigger", out.trigger);
  r.boolean(j, path, "enabled", out.enabled);
  r.number(j, path, "density", out.density, 0, 1e4f);
  r.number(j, path, "friction", out.friction, 0, 10);
  r.number(j, path, "bounce", out.bounce, 0, 1);

  const std::string points_path = DefReader::join(path, "points");
  if (out.shape == ShapeKind::Polygon) {
    auto it = j.find("points");
    if (it == j.end()) {
      r.fail(points_path, "a polygon needs its points [[x, y], ...]");
    } else if (!it->is_array()) {
      r.fail(points_path, "must be a list of [x, y]");
    } else {
      std::vector<Vec2> pts;
      bool ok = true;
      // Goes through every point even after a bad one, so that each gets its own message.
      for (std::size_t i = 0; i < it->size(); ++i) {
        Vec2 p;
        const std::string at = DefReader::index(points_path, i);
        if (!r.vec2_value((*it)[i], at, p)) {
          ok = false;
        } else if (std::fabs(p.x) > kBig || std::fabs(p.y) > kBig) {
          r.fail(at, "must be within a million units");
          ok = false;
        } else {
          pts.push_back(p);
        }
      }
      // One bad point rules out the whole outline, since leaving it out would describe a different
      // shape.
      if (ok) {
        std::vector<Piece> pieces;
        std::string why;
        // Run only as a test: the pieces are dropped and the outline is stored as written, in its
        // own order and with near or straight points still in it. On failure why holds the reason,
        // for example too few points or crossing edges.
        if (split_convex(pts, pieces, why))
          out.points = std::move(pts);
        else
          r.fail(points_path, why);
      }
    }
  } else if (j.contains("points")) {
    r.fail(points_path, "only a polygon has points");
  }
  return r.ok();
}

}  // namespace eng::physics

#pragma once
// Plain definitions of bodies and colliders, as scene files declare them.
// Sizes and positions are world units, angles degrees, times seconds.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace eng::physics {

/// Static bodies never move; kinematic ones move by their velocity only;
/// dynamic ones feel gravity and collisions. Contacts (triggers too) happen
/// only where at least one of the two bodies is dynamic.
enum class BodyType { Static, Kinematic, Dynamic };
enum class ShapeKind { Circle, Polygon };

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  Vec2 velocity;              // units per second
  float spin = 0;             // degrees per second, counter-clockwise
  float gravity_scale = 1;    // times the world's gravity
  float damping = 0;          // linear velocity loss per second
  float angular_damping = 0;  // spin loss per second
  bool fixed_rotation = false;
  bool awake = true;
};

struct ColliderDef {
  ShapeKind shape = ShapeKind::Circle;
  Vec2 offset;               // circle centre on the body
  float radius = 50;         // circle radius
  std::vector<Vec2> points;  // polygon outline on the body: any simple polygon
  bool trigger = false;      // reports touches but does not push
  bool enabled = true;
  float density = 1;  // per square metre
  float friction = 0.2f;
  float bounce = 0;  // restitution, 0 to 1
};

/// The collider with a body's scale applied (a circle takes the larger axis).
ColliderDef scaled(const ColliderDef& def, Vec2 scale);

/// Read a body or a collider from JSON; unknown or wrong keys are errors
/// "path.key: what" appended to errors, and the definition keeps its defaults
/// for them. Returns true when nothing was wrong. A polygon that cannot be
/// split into convex pieces is an error naming "path.points".
bool parse_body(const nlohmann::json& j, std::string_view path, BodyDef& out, std::vector<std::string>& errors);
bool parse_collider(const nlohmann::json& j, std::string_view path, ColliderDef& out, std::vector<std::string>& errors);

std::string_view body_type_name(BodyType t);

}  // namespace eng::physics

/*
 * Adds a radius to what all colliders share, leaving copying, the common fields and parsing to
 * Collider.
 */
#include "engine/circle_collider.h"

#include "engine/component_kind.h"
#include "engine/fields.h"

namespace eng {

const ComponentKind CircleCollider::description{
    "CircleCollider", "circle_collider", false, &make_component<CircleCollider>, &CircleCollider::load, {}};

std::unique_ptr<Component> CircleCollider::clone() const {
  auto c = std::make_unique<CircleCollider>();
  copy_to(*c);
  return c;
}

void CircleCollider::fields(FieldVisitor& f) {
  f.value("radius", def.radius, kAtLeastZero);
  Collider::fields(f);
}

void CircleCollider::load(ComponentReader& reader, const nlohmann::json& data, Component& c, const std::string& where) {
  // The shape name comes from here, so load_shape() reports data with its own "shape" key and
  // reads nothing from it.
  load_shape(reader, data, static_cast<Collider&>(c), where, "circle");
}

}  // namespace eng

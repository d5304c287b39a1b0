/*
 * Ties the polygon collider's name and scene key to a factory and to load(), which leaves the
 * parsing to load_shape(), while clone() fills a new collider through copy_to().
 */
#include "engine/polygon_collider.h"

#include "engine/component_kind.h"

namespace eng {

const ComponentKind PolygonCollider::description{
    "PolygonCollider", "polygon_collider", false, &make_component<PolygonCollider>, &PolygonCollider::load, {}};

std::unique_ptr<Component> PolygonCollider::clone() const {
  auto c = std::make_unique<PolygonCollider>();
  copy_to(*c);
  return c;
}

void PolygonCollider::load(ComponentReader& reader, const nlohmann::json& data, Component& c,
                           const std::string& where) {
  load_shape(reader, data, static_cast<Collider&>(c), where, "polygon");
}

}  // namespace eng

#include "engine/collider.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/component_reader.h"
#include "engine/fields.h"

namespace eng {

Collider::~Collider() {
  if (m_world) m_world->destroy_body(m_own_body);
}

bool Collider::attached() const { return m_world && m_world->alive(m_id); }

void Collider::set_enabled(bool on) {
  def.enabled = on;
  // The scene's physics also keeps colliders of inactive objects off; it sees this at its next sync.
  if (attached() && !on) m_world->set_enabled(m_id, false);
}

void Collider::fields(FieldVisitor& f) {
  // Declared for the dump; the scene file is read by load_shape() with the collider parser.
  f.value("trigger", def.trigger);
  f.value("enabled", def.enabled);
  f.value("density", def.density, kAtLeastZero);
  f.value("friction", def.friction, kAtLeastZero);
  f.value("bounce", def.bounce, kZeroToOne);
}

void Collider::load_shape(ComponentReader& reader, const nlohmann::json& data, Collider& c, const std::string& where,
                          const char* shape) {
  std::vector<std::string> errors;
  if (data.is_object() && data.contains("shape")) {
    reader.fail(where, std::string("\"shape\" is not needed: this collider is a ") + shape);
    return;
  }
  nlohmann::json with_shape = data;
  if (with_shape.is_object()) with_shape["shape"] = shape;
  physics::parse_collider(with_shape, "", c.def, errors);
  for (const std::string& e : errors) reader.fail(where, e);
}

}  // namespace eng

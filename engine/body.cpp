/*
 * Keeps a body's motion in one of two places: its definition while no live solver body exists, the
 * physics world once one does. The velocity and spin accessors choose through attached(), so
 * callers use them alike before and after the object joins a scene. Loading fills only the
 * definition and passes parse errors to the reader.
 */
#include "engine/body.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/component_kind.h"
#include "engine/component_reader.h"
#include "engine/fields.h"

namespace eng {

const ComponentKind Body::description{"Body", "body", false, &make_component<Body>, &Body::load, {}};

namespace {
// fields() casts these numbers to and from physics::BodyType, so they must match its values.
constexpr Choice kTypes[] = {{"static", 0}, {"kinematic", 1}, {"dynamic", 2}};
}

std::unique_ptr<Component> Body::clone() const {
  auto c = std::make_unique<Body>();
  c->def = def;
  // Must come after the copy of def, which would otherwise put the starting velocity and spin back
  // over the live ones.
  c->def.velocity = velocity();  // a copy of a moving object moves on alike
  c->def.spin = spin();
  return c;
}

Body::~Body() {
  // A body that never joined a world, such as a fresh clone, has a null m_world.
  if (m_world) m_world->destroy_body(m_id);
}

bool Body::attached() const { return m_world && m_world->alive(m_id); }

Vec2 Body::velocity() const { return attached() ? m_world->velocity(m_id) : def.velocity; }

void Body::set_velocity(Vec2 v) {
  if (attached())
    m_world->set_velocity(m_id, v);
  else
    def.velocity = v;
}

float Body::spin() const { return attached() ? m_world->spin(m_id) : def.spin; }

void Body::set_spin(float degrees_per_second) {
  if (attached())
    m_world->set_spin(m_id, degrees_per_second);
  else
    def.spin = degrees_per_second;
}

void Body::fields(FieldVisitor& f) {
  // Declared for the dump and for copies; the scene file is read by load() with the body parser.
  int type = static_cast<int>(def.type);
  f.choice("type", type, kTypes);
  def.type = static_cast<physics::BodyType>(type);
  f.value("gravity_scale", def.gravity_scale);
  f.value("damping", def.damping, kAtLeastZero);
  f.value("angular_damping", def.angular_damping, kAtLeastZero);
  f.value("fixed_rotation", def.fixed_rotation);
}

void Body::load(ComponentReader& reader, const nlohmann::json& data, Component& c, const std::string& where) {
  std::vector<std::string> errors;
  physics::parse_body(data, "", static_cast<Body&>(c).def, errors);
  for (const std::string& e : errors) reader.fail(where, e);
}

}  // namespace eng

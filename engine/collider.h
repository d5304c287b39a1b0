#pragma once
// What the circle and polygon colliders share: the definition, the switch
// that code turns on and off, and the handle of the solver's part. A collider
// belongs to the Body on its own object; on an object without a Body it gets a
// static body of its own. Touches of trigger colliders reach the controllers
// of both objects after the step (Controller::on_trigger_enter/exit).
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/component.h"
#include "engine/geometry.h"
#include "engine/physics/defs.h"
#include "engine/physics/world.h"

namespace eng {

class ComponentReader;

class Collider : public Component {
 public:
  ~Collider() override;

  physics::ColliderDef def;  // as the scene file declares it (unscaled)

  /// Switched on by code and data; a collider of an inactive object stays out of touches and queries too.
  bool enabled() const { return def.enabled; }
  /// Takes effect at once for point queries; touches begin or end with the next step.
  void set_enabled(bool on);
  bool is_trigger() const { return def.trigger; }
  bool attached() const;
  physics::ColliderId id() const { return m_id; }

  void fields(FieldVisitor& f) override;

 protected:
  /// Reads the data with the collider parser, the shape given by the kind.
  static void load_shape(ComponentReader& reader, const nlohmann::json& data, Collider& c, const std::string& where,
                         const char* shape);
  void copy_to(Collider& to) const { to.def = def; }

 private:
  friend class ScenePhysics;
  physics::World* m_world = nullptr;
  physics::ColliderId m_id;
  physics::BodyId m_own_body;  // the static body made for an object without a Body
  Vec2 m_scale{1, 1};          // the object's world scale the solver's shape was made for
};

}  // namespace eng

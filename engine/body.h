#pragma once
// A physics body on a scene object: static, kinematic or dynamic, with a
// velocity and a spin. Its colliders are the collider components of the same
// object. The scene's physics makes the solver's body when the object joins
// the scene (loaded or copied from a template) and the body goes with the
// object (its removal, the end of the scene).
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/component.h"
#include "engine/physics/defs.h"
#include "engine/physics/world.h"

namespace eng {

class ComponentReader;

class Body final : public Component {
 public:
  static constexpr std::string_view kind_name = "Body";
  /// Its entry in the kind list: scene-file key "body".
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  /// A copy carries the definition only: it gets a body of its own when it joins the scene.
  std::unique_ptr<Component> clone() const override;
  ~Body() override;

  physics::BodyDef def;  // as the scene file declares it

  /// Whether the solver's body exists (the object is in a scene).
  bool attached() const;
  physics::BodyId id() const { return m_id; }
  /// Velocity in world units a second; before the body exists, its starting velocity.
  Vec2 velocity() const;
  void set_velocity(Vec2 v);
  /// Degrees a second, counter-clockwise.
  float spin() const;
  void set_spin(float degrees_per_second);

  void fields(FieldVisitor& f) override;
  static void load(ComponentReader& reader, const nlohmann::json& data, Component& c, const std::string& where);

 private:
  friend class ScenePhysics;
  physics::World* m_world = nullptr;
  physics::BodyId m_id;
};

}  // namespace eng

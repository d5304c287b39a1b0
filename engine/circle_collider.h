#pragma once
// A circle collider: "circle_collider": {"radius": R, "offset": [x, y], ...}.
#include "engine/collider.h"

namespace eng {

class CircleCollider final : public Collider {
 public:
  static constexpr std::string_view kind_name = "CircleCollider";
  /// Its entry in the kind list: scene-file key "circle_collider".
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override;

  void fields(FieldVisitor& f) override;
  static void load(ComponentReader& reader, const nlohmann::json& data, Component& c, const std::string& where);
};

}  // namespace eng

#pragma once
// A polygon collider: "polygon_collider": {"points": [[x, y], ...], ...}, any
// simple outline; the solver gets it split into small convex pieces.
#include "engine/collider.h"

namespace eng {

class PolygonCollider final : public Collider {
 public:
  static constexpr std::string_view kind_name = "PolygonCollider";
  /// Its entry in the kind list: scene-file key "polygon_collider".
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override;

  static void load(ComponentReader& reader, const nlohmann::json& data, Component& c, const std::string& where);
};

}  // namespace eng

#pragma once
// Where an object stands in the screen's layout. The engine carries it; the
// app's layout pass reads it when a scene starts and again whenever the screen
// changes its shape (a resized window, a turned phone).
//
//   "layout": {"role": "play", "target": true,
//              "upright": {"pos": [0, 300], "size": [900, 1250], "anchor": "center", "role": "play"}}
//
// role     "hud"   a control of the screen's top corners or its label row: play
//                  content and moving things keep out of its rectangle;
//          "bar"   part of the bar of the other games at the screen's bottom (its
//                  background; with `target`, one of its buttons);
//          "panel" a panel that grows as a whole until its targets are large enough;
//          "play"  the scene's play content, laid out together in the play area.
// target   a child's finger must hit it: it is laid out at least a child's target size.
// upright  what changes on an upright screen (any of position, size, anchor and
//          role); the rest stays as the scene file has it.
#include <memory>
#include <string_view>

#include "engine/component.h"
#include "engine/geometry.h"

namespace eng {

struct ComponentKind;

class Layout final : public Component {
 public:
  static constexpr std::string_view kind_name = "Layout";
  /// Its entry in the kind list: scene-file key, factory, reader, dump summary.
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  /// Plain data: a copy is the whole copy.
  std::unique_ptr<Component> clone() const override { return std::make_unique<Layout>(*this); }
  /// Role and target (the upright variant is read by the kind's reader).
  void fields(FieldVisitor& f) override;

  enum Role { none, hud, bar, panel, play };
  int role = none;
  bool target = false;

  struct Variant {
    bool has_pos = false, has_size = false, has_anchor = false, has_role = false;
    Vec2 pos, size, anchor;
    int role = none;
  };
  Variant upright;

  /// The role on an upright or a sideways screen.
  int role_for(bool upright_screen) const { return upright_screen && upright.has_role ? upright.role : role; }

  /// How the last layout moved the object's frame from its reference: a point p
  /// of the reference goes to `to + (p - from) * spread`, and what stands in the
  /// frame grows by `grow` (the bar's buttons follow their background this way).
  struct Placement {
    Vec2 from, to;
    Vec2 spread{1, 1};
    float grow = 1;
    Vec2 apply(Vec2 p) const { return {to.x + (p.x - from.x) * spread.x, to.y + (p.y - from.y) * spread.y}; }
  };
  Placement placed;
};

}  // namespace eng

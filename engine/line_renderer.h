#pragma once
// A line through a list of points, drawn as a band of constant width with
// round joins and round ends ("line": {"width": 18, "color": "#ff0000", ...}),
// optionally edged on both sides in another colour.
// The points are set by code; with `world_space` they are world positions,
// otherwise positions in the owner's own space (moved, turned and scaled with it).
#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/draw_list.h"
#include "engine/geometry.h"

namespace eng {

/// The triangles of a line: vertices, their colours and triples of indices.
struct LineMesh {
  std::vector<Vec2> points;
  std::vector<Color> colors;
  std::vector<int> indices;
  void clear() {
    points.clear();
    colors.clear();
    indices.clear();
  }
};

/// Fills `out` with the band `width` wide around the polyline: a quad along
/// each segment, a fan on the outer side of each bend and a half disc at each
/// end (a single point: a disc). Repeated points are skipped. The colour runs
/// from `from` at the first point to `to` at the last. Nothing for no points
/// or a width of zero or less.
void build_line_mesh(std::span<const Vec2> line, float width, Color from, Color to, LineMesh& out);

class LineRenderer final : public Component {
 public:
  static constexpr std::string_view kind_name = "LineRenderer";
  /// Its entry in the kind list: scene-file key "line".
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override;

  float start_width = 10;
  float end_width = 10;  // the band is drawn with the mean of the two
  Color start_color{};
  Color end_color{};
  /// An edge this wide (world units, each side) drawn beneath the band in
  /// `outline_color`; none at 0 or with a transparent colour.
  float outline_width = 0;
  Color outline_color{0, 0, 0, 0};
  bool world_space = true;
  bool shown = true;

  /// The points, oldest first.
  const std::vector<Vec3>& points() const { return m_points; }
  std::size_t vertex_count() const { return m_points.size(); }
  /// Keeps the first n points (new ones start at the origin).
  void set_vertex_count(std::size_t n) { m_points.resize(n); }
  void set_position(std::size_t i, Vec3 p) {
    if (i < m_points.size()) m_points[i] = p;
  }
  void set_points(std::vector<Vec3> pts) { m_points = std::move(pts); }
  /// The points as world positions.
  std::vector<Vec2> world_points() const;

  void fields(FieldVisitor& f) override;
  void draw(DrawList& list) const override;

 private:
  std::vector<Vec3> m_points;
  mutable LineMesh m_mesh;  // the band of the last drawing, kept for its storage
  mutable std::vector<DrawVertex> m_corners;
};

}  // namespace eng

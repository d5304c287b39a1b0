#pragma once
// The stroke model the pack generates (chasti_bukv/strokes.json): per letter
// its circles and, per stroke part, the authored centre line and the convex
// pieces of the band the finger may draw in, all in pixels of the letter tile
// (y down). Reading checks it against the stroke table; a letter that does not
// match is left out with a message, the others are kept.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "alphabet/bukvi.h"
#include "engine/geometry.h"

namespace talvesh::tracing {

struct part_model {
  int from = 0, to = 0;
  bool dot = false;
  std::vector<eng::Vec2> line;                   // a dot: its one centre point
  std::vector<std::vector<eng::Vec2>> collider;  // convex pieces
};

struct letter_model {
  std::vector<eng::Vec2> circles;  // by circle number
  std::vector<part_model> parts;   // by stage; empty: the letter is missing
};

struct stroke_model {
  float tile = 256;  // the letter tile's size in pixels
  float reach = 20;  // the band's half width in tile pixels
  alphabet::per_letter<letter_model> letters{};
};

/// Reads the model from the pack's JSON. Every problem adds one line to
/// `errors` ("letter 5: ..."); letters with a problem stay empty.
stroke_model read_stroke_model(const nlohmann::json& doc, std::vector<std::string>& errors);

/// Where the letters are shown: a square box of `size` world units, its
/// centre at the letter object's origin, and one letter's view of it: the
/// tile enlarged by `zoom` about the tile point `focus` (tile pixels from the
/// tile's centre), which lands on the box centre.
struct letter_box {
  /// The box size the scene is laid out for: circles and the line's width
  /// grow and shrink with the box from there.
  static constexpr float kAuthored = 720;
  float size = 640;
  float tile = 256;
  float zoom = 1;
  eng::Vec2 focus{};
  /// The box's own scale: the circles' size.
  float scale() const { return size / kAuthored; }
  /// The box's scale and the letter's zoom: the line's width and the stroke's distances.
  float zoomed_scale() const { return scale() * zoom; }
  /// A tile pixel as a position relative to the box centre, y up.
  eng::Vec2 local(eng::Vec2 tile_px) const {
    const float k = size / tile * zoom;
    return {(tile_px.x - tile * 0.5f - focus.x) * k, (tile * 0.5f + focus.y - tile_px.y) * k};
  }
  /// Tile pixels to world units (a length).
  float length(float tile_px) const { return tile_px * size / tile * zoom; }
};

/// The share of the box a letter's band (its lines grown by the band's half
/// width, which holds the letter's ink, its dots and the circles) fills along
/// its larger side once fitted; a letter larger than that keeps zoom 1.
inline constexpr float kLetterFill = 0.87f;
/// No letter is enlarged more than this, however small its tile draws it.
inline constexpr float kMaxZoom = 3;

/// The box's view of letter `l`: zoomed so that its band's larger side fills
/// kLetterFill of the box (never shrunk) and centred on it. A letter without
/// parts gets the box as it is.
letter_box fit_letter(const letter_box& box, const letter_model& l);

}  // namespace talvesh::tracing

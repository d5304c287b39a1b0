#pragma once
// The stroke table of the 28 letters: the stages of each letter in writing
// order, each from a start circle to an end circle (numbered within the
// letter's circle group), the dot stages among them, and the letter colours.
// A dot stage starts and ends on one circle and is completed by a touch.
// The pack's authored strokes (resources/data/strokes.json) give a line for
// each of these stages; the pack's build checks them against this table.
#include <array>
#include <string_view>

#include "alphabet/bukvi.h"
#include "engine/geometry.h"

namespace talvesh::tracing {

inline constexpr int kMaxStages = 10;  // the second index of the per-letter circle grids

struct stage_row {
  int from = 0;
  int to = 0;
  bool dot = false;
};

struct letter_row {
  int stages = 0;   // number of stages (the letter object's child count)
  int circles = 0;  // highest circle number plus one
  std::array<stage_row, 6> stage{};
  eng::Color colour{};  // alpha 255
};

namespace detail {
constexpr stage_row T(int a, int b) { return {a, b, false}; }  // a traced stage a -> b
constexpr stage_row D(int c) { return {c, c, true}; }          // a dot on circle c
constexpr eng::Color rgb(int r, int g, int b) {
  return {static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b), 255};
}
}  // namespace detail

/// Indexed by letter number; entry 0 is empty.
inline constexpr alphabet::per_letter<letter_row> stroke_table = [] {
  using detail::D;
  using detail::rgb;
  using detail::T;
  alphabet::per_letter<letter_row> t{};
  t[1] = {1, 2, {T(0, 1)}, rgb(255, 0, 0)};
  t[2] = {2, 3, {T(0, 1), D(2)}, rgb(254, 106, 0)};
  t[3] = {3, 4, {T(0, 1), D(2), D(3)}, rgb(255, 216, 0)};
  t[4] = {4, 5, {T(0, 1), D(2), D(3), D(4)}, rgb(182, 255, 0)};
  t[5] = {3, 4, {T(0, 1), T(1, 2), D(3)}, rgb(255, 0, 110)};
  t[6] = {2, 3, {T(0, 1), T(1, 2)}, rgb(72, 0, 255)};
  t[7] = {3, 4, {T(0, 1), T(1, 2), D(3)}, rgb(76, 255, 0)};
  t[8] = {1, 2, {T(0, 1)}, rgb(0, 38, 255)};
  t[9] = {2, 3, {T(0, 1), D(2)}, rgb(255, 0, 220)};
  t[10] = {1, 2, {T(0, 1)}, rgb(0, 255, 33)};
  t[11] = {2, 3, {T(0, 1), D(2)}, rgb(0, 38, 255)};
  t[12] = {3, 4, {T(0, 1), T(1, 2), T(2, 3)}, rgb(127, 0, 110)};
  t[13] = {6, 7, {T(0, 1), T(1, 2), T(2, 3), D(4), D(5), D(6)}, rgb(127, 0, 0)};
  t[14] = {2, 3, {T(0, 1), T(1, 2)}, rgb(255, 0, 0)};
  t[15] = {3, 4, {T(0, 1), T(1, 2), D(3)}, rgb(0, 127, 127)};
  t[16] = {2, 4, {T(0, 1), T(2, 3)}, rgb(91, 127, 0)};
  t[17] = {3, 5, {T(0, 1), T(2, 3), D(4)}, rgb(255, 216, 0)};
  t[18] = {2, 3, {T(0, 1), T(1, 2)}, rgb(0, 74, 127)};
  t[19] = {3, 4, {T(0, 1), T(1, 2), D(3)}, rgb(127, 0, 55)};
  t[20] = {3, 4, {T(0, 1), T(1, 2), D(3)}, rgb(255, 106, 0)};
  t[21] = {4, 5, {T(0, 1), T(1, 2), D(3), D(4)}, rgb(255, 0, 110)};
  t[22] = {2, 4, {T(0, 1), T(2, 3)}, rgb(0, 127, 14)};
  t[23] = {1, 2, {T(0, 1)}, rgb(127, 106, 0)};
  t[24] = {2, 3, {T(0, 1), T(1, 2)}, rgb(0, 38, 255)};
  t[25] = {2, 3, {T(0, 1), D(2)}, rgb(255, 0, 0)};
  t[26] = {1, 2, {T(0, 1)}, rgb(255, 216, 0)};
  t[27] = {2, 3, {T(0, 1), T(1, 2)}, rgb(255, 0, 110)};
  t[28] = {3, 4, {T(0, 1), D(2), D(3)}, rgb(0, 19, 127)};
  return t;
}();

/// The edge a letter colour gets where it is drawn over the white letter (the
/// line, the circles on it): for a light colour, one that stands out against
/// white (contrast 3:1 or less), the same colour darkened to a contrast of
/// 4.5:1; for a colour that stands out already, none (transparent).
eng::Color outline_of(eng::Color colour);
/// The contrast of a colour against white, from 1 (white) to 21 (black).
double contrast_with_white(eng::Color colour);

/// The name of stroke part k (from 0) of letter n: "Image_" + n + "_chast_" + k.
std::string part_name(int n, int k);
/// Whether a stroke part's name is one of the letters' dot parts.
bool is_dot_part(std::string_view name);

}  // namespace talvesh::tracing

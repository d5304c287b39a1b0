#include "games/tracing/stroke_table.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace talvesh::tracing {

namespace {
// sRGB channels to and from linear light.
double linear(std::uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
std::uint8_t encoded(double v) {
  const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
}
double luminance(eng::Color c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

constexpr double kStandsOut = 3.0;  // the contrast a coloured line needs against white
constexpr double kEdge = 4.5;       // the contrast its edge is given
}  // namespace

double contrast_with_white(eng::Color colour) { return 1.05 / (luminance(colour) + 0.05); }

eng::Color outline_of(eng::Color colour) {
  const double l = luminance(colour);
  if (contrast_with_white(colour) > kStandsOut || l <= 0) return {0, 0, 0, 0};
  // Scaled in linear light the colour keeps its hue; its luminance scales alike.
  const double k = (1.05 / kEdge - 0.05) / l;
  return {encoded(linear(colour.r) * k), encoded(linear(colour.g) * k), encoded(linear(colour.b) * k), 255};
}

std::string part_name(int n, int k) { return "Image_" + std::to_string(n) + "_chast_" + std::to_string(k); }

bool is_dot_part(std::string_view name) {
  for (int n = 1; n <= alphabet::kol_bukv; ++n) {
    const letter_row& row = stroke_table[static_cast<std::size_t>(n)];
    for (int k = 0; k < row.stages; ++k)
      if (row.stage[static_cast<std::size_t>(k)].dot && name == part_name(n, k)) return true;
  }
  return false;
}

}  // namespace talvesh::tracing

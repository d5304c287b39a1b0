#pragma once

#include "grey_image.hpp"

#include <cstdint>
#include <string>

namespace respack {

struct rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// Parses "rrggbb" (an optional leading '#' is allowed); throws on anything else.
rgb parse_rgb(const std::string& text);

// Writes an RGBA PNG of one flat colour whose alpha is the image (0..1).
void write_alpha_png(const std::string& path, const grey_image& alpha, rgb colour);

// Writes an RGBA PNG: the image's alpha, each pixel's colour mixed from
// `base` towards `edge` by `mix` (0..1, same size as alpha).
void write_mixed_png(const std::string& path, const grey_image& alpha, const grey_image& mix, rgb base, rgb edge);

}  // namespace respack

#pragma once

#include "grey_image.hpp"

#include <memory>
#include <string>

namespace respack {

// Ink box of a glyph in pixels, y up from the baseline, pen at x = 0.
struct glyph_box {
    double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

// One font face at one pixel size, unhinted so every size has the same shape.
class glyph_font {
public:
    glyph_font(const std::string& path, int pixel_size);
    ~glyph_font();
    glyph_font(const glyph_font&) = delete;
    glyph_font& operator=(const glyph_font&) = delete;

    glyph_box box(char32_t codepoint) const;

    // Anti-aliased coverage of the glyph with its pen at (pen_x, baseline_y),
    // both in pixels from the image's top-left corner, y down.
    grey_image render(char32_t codepoint, double pen_x, double baseline_y, int width, int height) const;

    // The glyph's contour as SVG path data in the same placement as render().
    std::string svg_path(char32_t codepoint, double pen_x, double baseline_y) const;

private:
    struct impl;
    std::unique_ptr<impl> m_impl;
};

}  // namespace respack

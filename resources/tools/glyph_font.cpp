/*
 * Wraps one FreeType face and offers a glyph's ink box, its coverage image and its SVG path. All
 * three go through impl::load, which puts the outline into the face's single glyph slot and shifts
 * it to the pen. The returned reference points into that slot, so an outline must be used up
 * before the next load, and even the const methods change state shared through the face. FreeType
 * counts y upwards, so the image and path methods each convert from y-down positions.
 */
#include "glyph_font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace respack {
namespace {

// FreeType's 26.6 fixed point counts in 1/64 pixel: 1.5 pixels become 96.
FT_Pos to_26_6(double pixels) { return static_cast<FT_Pos>(std::lround(pixels * 64.0)); }

std::string hex(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// Collects path data while FreeType walks an outline; svg_path passes it to the callbacks as their
// user pointer.
struct svg_writer {
  std::string out;
  double height;  // flips FreeType's y-up bitmap space to SVG's y-down

  // Writes a command letter and one point. With height 100, the 26.6 point (64, 128) after 'M'
  // becomes "M1.00 98.00".
  void point(char cmd, const FT_Vector* p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%c%.2f %.2f", cmd, static_cast<double>(p->x) / 64.0,
                  height - static_cast<double>(p->y) / 64.0);
    out += buf;
  }
  void pair(char cmd, const FT_Vector* a, const FT_Vector* b) {
    point(cmd, a);
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.2f %.2f", static_cast<double>(b->x) / 64.0,
                  height - static_cast<double>(b->y) / 64.0);
    out += buf;
  }
};

}  // namespace

struct glyph_font::impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  // Loads the glyph's outline and moves it so the pen sits at (pen_x, y_up)
  // in a y-up space whose origin is the bottom-left corner.
  FT_Outline& load(char32_t codepoint, double pen_x, double y_up) const {
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);
    // Index 0 means the font does not map this character; loading it would give the font's
    // missing-glyph shape instead of an error.
    if (index == 0) throw std::runtime_error("font has no glyph for " + hex(codepoint));
    // Embedded bitmaps are refused because the callers need an outline to move, measure and trace.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
      throw std::runtime_error("cannot load glyph " + hex(codepoint));
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      throw std::runtime_error("glyph " + hex(codepoint) + " is not an outline");
    FT_Outline_Translate(&face->glyph->outline, to_26_6(pen_x), to_26_6(y_up));
    return face->glyph->outline;
  }
};

// The destructor does not run when a constructor throws, so each failure below releases by hand
// what was opened before it.
glyph_font::glyph_font(const std::string& path, int pixel_size) : m_impl(std::make_unique<impl>()) {
  if (FT_Init_FreeType(&m_impl->library) != 0) throw std::runtime_error("cannot start FreeType");
  if (FT_New_Face(m_impl->library, path.c_str(), 0, &m_impl->face) != 0) {
    FT_Done_FreeType(m_impl->library);
    throw std::runtime_error("cannot open font " + path);
  }
  // A width of 0 tells FreeType to use the same value as the height.
  if (FT_Set_Pixel_Sizes(m_impl->face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    FT_Done_Face(m_impl->face);
    FT_Done_FreeType(m_impl->library);
    throw std::runtime_error("font " + path + " cannot be scaled");
  }
}

glyph_font::~glyph_font() {
  // The face goes first, because closing the library also destroys the faces that belong to it.
  FT_Done_Face(m_impl->face);
  FT_Done_FreeType(m_impl->library);
}

glyph_box glyph_font::box(char32_t codepoint) const {
  FT_Outline& outline = m_impl->load(codepoint, 0.0, 0.0);
  // The exact box, not the control box: off-curve points would make the
  // layout looser than the ink.
  FT_BBox b;
  FT_Outline_Get_BBox(&outline, &b);
  return {b.xMin / 64.0, b.xMax / 64.0, b.yMin / 64.0, b.yMax / 64.0};
}

grey_image glyph_font::render(char32_t codepoint, double pen_x, double baseline_y, int width, int height) const {
  // Turns the baseline's distance from the top into one from the bottom: in an image 100 high, a
  // baseline at 70 lies 30 up.
  FT_Outline& outline = m_impl->load(codepoint, pen_x, height - baseline_y);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  FT_Bitmap bitmap{};
  bitmap.rows = static_cast<unsigned>(height);
  bitmap.width = static_cast<unsigned>(width);
  // A positive pitch makes the first row in the buffer the top one, which matches grey_image, so
  // the copy below needs no flip.
  bitmap.pitch = width;
  bitmap.buffer = buffer.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  if (FT_Outline_Get_Bitmap(m_impl->library, &outline, &bitmap) != 0)
    throw std::runtime_error("cannot rasterise glyph " + hex(codepoint));
  grey_image out(width, height);
  for (std::size_t i = 0; i < buffer.size(); ++i) out.pixels[i] = static_cast<float>(buffer[i]) / 255.0f;
  return out;
}

std::string glyph_font::svg_path(char32_t codepoint, double pen_x, double baseline_y) const {
  // Work in a y-up space with the baseline at y = 0 and flip on output.
  FT_Outline& outline = m_impl->load(codepoint, pen_x, 0.0);
  // With the baseline at y = 0, using baseline_y as the height places baseline points exactly at
  // baseline_y in the output.
  svg_writer writer{{}, baseline_y};
  // Zeroed shift and delta make FreeType hand over coordinates unchanged. The callbacks capture
  // nothing, as they must convert to plain function pointers, and return 0 because another value
  // would stop the walk.
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* user) {
    auto* w = static_cast<svg_writer*>(user);
    // A move starts a new contour, so it first closes the one before it; the last contour has no
    // following move and is closed after the walk.
    if (!w->out.empty()) w->out += "Z";
    w->point('M', to);
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* user) {
    static_cast<svg_writer*>(user)->point('L', to);
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
    static_cast<svg_writer*>(user)->pair('Q', control, to);
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* w = static_cast<svg_writer*>(user);
    // pair writes the command and both control points; the end point is appended by hand to
    // complete the curve.
    w->pair('C', c1, c2);
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.2f %.2f", static_cast<double>(to->x) / 64.0,
                  w->height - static_cast<double>(to->y) / 64.0);
    w->out += buf;
    return 0;
  };
  if (FT_Outline_Decompose(&outline, &funcs, &writer) != 0)
    throw std::runtime_error("cannot trace glyph " + hex(codepoint));
  // A glyph without contours, such as a space, leaves the path empty instead of a lone Z.
  if (!writer.out.empty()) writer.out += "Z";
  return writer.out;
}

}  // namespace respack

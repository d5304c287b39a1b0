/*
 * Reads a numbered list of letters and works out where each one sits in a square tile.
 * read_letters stops at the first bad line, naming the file and line, and never returns an empty
 * list. lay_out_tiles then measures every letter before placing any, since the shared baseline
 * depends on the highest and lowest ink of the whole set.
 */
#include "letter_set.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace respack {
namespace {

// The first byte gives the length and the top bits, and each later byte adds six more. For the
// bytes D0 96, 0x10 shifted by six is 0x400, and adding 0x16 gives U+0416.
char32_t decode_single_utf8(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t len = 0;
  char32_t c = 0;
  if (s.empty()) throw std::runtime_error("empty letter");
  if (p[0] < 0x80) {
    c = p[0];
    len = 1;
  } else if ((p[0] & 0xE0) == 0xC0) {
    c = p[0] & 0x1Fu;
    len = 2;
  } else if ((p[0] & 0xF0) == 0xE0) {
    c = p[0] & 0x0Fu;
    len = 3;
  } else if ((p[0] & 0xF8) == 0xF0) {
    c = p[0] & 0x07u;
    len = 4;
  } else
    throw std::runtime_error("bad UTF-8 in '" + s + "'");
  // The whole field must be that one character, so a trailing space or carriage return is rejected
  // too. It also ensures that the loop below stays within the string.
  if (s.size() != len) throw std::runtime_error("expected one character, got '" + s + "'");
  for (std::size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) throw std::runtime_error("bad UTF-8 in '" + s + "'");
    c = (c << 6) | (p[i] & 0x3Fu);
  }
  return c;
}

}  // namespace

std::vector<letter> read_letters(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<letter> out;
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string number, glyph;
    if (!std::getline(fields, number, '\t') || !std::getline(fields, glyph, '\t'))
      throw std::runtime_error(path + ":" + std::to_string(line_no) + ": expected number<TAB>letter");
    // Wraps errors from both the number and the letter, to add the position in the file.
    try {
      out.push_back({std::stoi(number), decode_single_utf8(glyph)});
    } catch (const std::exception& e) {
      throw std::runtime_error(path + ":" + std::to_string(line_no) + ": " + e.what());
    }
  }
  if (out.empty()) throw std::runtime_error(path + " lists no letters");
  return out;
}

tile_layout lay_out_tiles(const glyph_font& font, const std::vector<letter>& letters, int size, double margin) {
  tile_layout layout;
  layout.size = size;
  // Starting values beyond any real ink, so the first letter replaces them.
  double top = -1e9, bottom = 1e9, widest = 0;
  std::vector<glyph_box> boxes;
  for (const letter& l : letters) {
    boxes.push_back(font.box(l.codepoint));
    top = std::max(top, boxes.back().y_max);
    bottom = std::min(bottom, boxes.back().y_min);
    widest = std::max(widest, boxes.back().x_max - boxes.back().x_min);
  }
  // Height is taken over the whole set, not per letter: one tall letter and another with a deep
  // descender can fail together though each would fit alone.
  if (top - bottom > size - 2 * margin || widest > size - 2 * margin) {
    char message[160];
    std::snprintf(message, sizeof message, "letters need %.0f x %.0f px but the tile is %d px; lower the em size",
                  widest, top - bottom, size);
    throw std::runtime_error(message);
  }
  layout.top = top;
  layout.bottom = bottom;
  // Centres the set's ink vertically. With size 1024, top 700 and bottom -100 the baseline is 112
  // + 700 = 812, which leaves 112 pixels free above and below.
  layout.baseline = (size - (top - bottom)) / 2.0 + top;
  // Whole pixels, so every image of a letter made from this layout registers
  // exactly with the others.
  for (const glyph_box& b : boxes) layout.pens.push_back(std::round((size - (b.x_max - b.x_min)) / 2.0 - b.x_min));
  return layout;
}

}  // namespace respack

#pragma once

#include <string>
#include <vector>

#include "glyph_font.hpp"

namespace respack {

struct letter {
  int number = 0;
  char32_t codepoint = 0;
};

// Reads "number<TAB>letter[<TAB>...]" lines; '#' lines and blank lines are skipped.
std::vector<letter> read_letters(const std::string& path);

// Where every letter of a set sits in its tile: one baseline for all, each
// letter's ink centred horizontally. Coordinates are in pixels of the
// supersampled tile (tile * supersample wide), y down.
struct tile_layout {
  int size = 0;  // supersampled tile size
  double baseline = 0;
  double top = 0, bottom = 0;  // highest and lowest ink of the set, y up from the baseline
  std::vector<double> pens;    // pen x of each letter, in the set's order
};

// Throws when the set does not fit the tile with a small margin.
tile_layout lay_out_tiles(const glyph_font& font, const std::vector<letter>& letters, int size, double margin);

}  // namespace respack

/*
 * Builds stroke part names from letter and stage numbers, and recognises a dot part by comparing
 * its name with those rebuilt from the table's dot stages.
 */
#include "games/tracing/stroke_table.h"

#include <string>

namespace talvesh::tracing {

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

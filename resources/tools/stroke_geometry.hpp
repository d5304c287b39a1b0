#pragma once

#include <vector>

#include "grey_image.hpp"

namespace respack {

struct point {
  double x = 0, y = 0;
};
using polyline = std::vector<point>;
using polygon = std::vector<point>;

double distance_to_segment(point p, point a, point b);
double distance_to_polyline(point p, const polyline& line);

// Convex pieces, at most 8 vertices each, whose union covers every point no
// further than half_width from the line (and little more): a rectangle along
// each segment, an octagon at each end and a wedge on the outer side of each
// bend. A single point gets one octagon. Vertices run counter-clockwise on a
// y-down screen, so counter-clockwise too once y is turned upwards.
std::vector<polygon> band_pieces(const polyline& line, double half_width);

// One stage of a letter as the cutting sees it: a dot (one point) or a traced centre line.
struct stage_shape {
  polyline line;
  bool dot = false;
};

// Gives every inked pixel (coverage > 0) to one stage; -1 where there is no
// ink. A connected part of the ink that holds a dot's centre goes to that dot
// whole. The rest goes pixel by pixel to the nearest traced line among those
// that run through the same connected part; a pixel nearly as close to an
// earlier stage's line as to a later one goes to the earlier, so a stroke that
// runs back over the one before (the teeth of some letters) leaves it whole.
// The coverage may be drawn `scale` times larger than the stages' coordinates.
std::vector<int> assign_ink(const grey_image& coverage, const std::vector<stage_shape>& given, double scale = 1);

// Where stage `stage`'s part is drawn: the pixels it owns and every inked
// pixel of another traced stage no more than `overlap` pixels (across or
// diagonally) from them. Two parts that meet so overlap a little at the cut,
// where each would otherwise end in a half-covered texel once drawn filtered
// and the two blended together would let the background through. A dot's part
// neither reaches out nor is reached into. `owner` is assign_ink's, on a
// width x height picture.
std::vector<bool> part_pixels(const std::vector<int>& owner, int width, int height,
                              const std::vector<stage_shape>& stages, int stage, int overlap);

// The guide of a stage as coverage on a size x size tile, drawn `scale` times
// larger than the line's coordinates (for supersampling): dashes along the
// line and a solid dart-shaped arrowhead near its start pointing the way it
// runs. A dot gets a dashed ring around it instead.
grey_image draw_guide(const stage_shape& stage, int size, double scale);

}  // namespace respack

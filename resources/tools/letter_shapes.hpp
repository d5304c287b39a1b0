#pragma once

#include "grey_image.hpp"

namespace respack {

// Averages factor x factor blocks; the size must be a multiple of factor.
grey_image downscale(const grey_image& image, int factor);

// The inner edge band of a shape given as anti-aliased coverage: the pixels of
// the shape no further than `band` pixels from its edge, with the outer edge
// taken from the coverage itself so the band lines up exactly with the filled
// shape. Works on the high-resolution image; downscale afterwards.
grey_image edge_band(const grey_image& coverage, float band);

}  // namespace respack

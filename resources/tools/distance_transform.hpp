#pragma once

#include "grey_image.hpp"

#include <vector>

namespace respack {

// Exact Euclidean distance, in pixels, from every pixel to the nearest pixel
// where `inside` is false. Pixels outside the mask get 0. If the mask has no
// outside pixel at all, the image border counts as outside.
grey_image distance_to_outside(const std::vector<bool>& inside, int width, int height);

}  // namespace respack

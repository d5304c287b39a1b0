/*
 * Derives tile images from a high-resolution coverage image: downscale averages square blocks, and
 * edge_band hollows a shape by fading out pixels that lie deep inside it. edge_band gets that
 * depth from distance_to_outside on a thresholded copy, but multiplies the original coverage, so
 * the outer edge keeps its smoothness.
 */
#include "letter_shapes.hpp"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "distance_transform.hpp"

namespace respack {

grey_image downscale(const grey_image& image, int factor) {
  // The factor is tested first, so the remainders never divide by zero.
  if (factor <= 0 || image.width % factor != 0 || image.height % factor != 0)
    throw std::invalid_argument("downscale: size is not a multiple of the factor");
  grey_image out(image.width / factor, image.height / factor);
  const float scale = 1.0f / static_cast<float>(factor * factor);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      float sum = 0.0f;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) sum += image.at(x * factor + dx, y * factor + dy);
      out.at(x, y) = sum * scale;
    }
  return out;
}

grey_image edge_band(const grey_image& coverage, float band) {
  std::vector<bool> inside(coverage.pixels.size());
  for (std::size_t i = 0; i < inside.size(); ++i) inside[i] = coverage.pixels[i] >= 0.5f;
  const grey_image distance = distance_to_outside(inside, coverage.width, coverage.height);

  grey_image out(coverage.width, coverage.height);
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    // A pixel centre next to the outside is 1 away; the edge lies half a
    // pixel before it. The inner rim fades over one pixel.
    const float depth = distance.pixels[i] - 0.5f;
    // With band 8, a distance of 8 gives depth 7.5 and keeps everything, while a distance of 9
    // gives 8.5 and keeps nothing. Rim pixels below half coverage have distance 0, so a positive
    // band leaves them unchanged.
    const float keep = std::clamp(band - depth + 0.5f, 0.0f, 1.0f);
    out.pixels[i] = coverage.pixels[i] * keep;
  }
  return out;
}

}  // namespace respack

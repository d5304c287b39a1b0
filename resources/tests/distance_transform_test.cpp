/*
 * Checks distance_to_outside against an exhaustive search over small masks. Each mask_case gives a
 * size, a fill chance and a fixed seed, from which the parameterised test builds a mask, computes
 * the whole distance image once and compares it pixel by pixel with brute_force. A separate test
 * passes a mask whose length does not match its stated size.
 */
#include "distance_transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Brute force: nearest outside pixel, the one-pixel frame around the image counting as outside.
float brute_force(const std::vector<bool>& inside, int w, int h, int x, int y) {
  if (!inside[static_cast<std::size_t>(y * w + x)]) return 0.0f;
  double best = 1e30;
  for (int oy = -1; oy <= h; ++oy)
    for (int ox = -1; ox <= w; ++ox) {
      // The range tests come first, so the mask is indexed only for positions within the image;
      // frame positions such as -1 or w never reach the lookup.
      const bool outside = ox < 0 || oy < 0 || ox >= w || oy >= h || !inside[static_cast<std::size_t>(oy * w + ox)];
      if (outside) best = std::min(best, std::hypot(double(ox - x), double(oy - y)));
    }
  return static_cast<float>(best);
}

struct mask_case {
  int width, height;
  double fill;  // chance that a pixel is inside
  unsigned seed;
};

class distance_transform_matches_brute_force : public ::testing::TestWithParam<mask_case> {};

TEST_P(distance_transform_matches_brute_force, on_random_masks) {
  const mask_case c = GetParam();
  std::mt19937 rng(c.seed);
  std::bernoulli_distribution in(c.fill);
  std::vector<bool> mask(static_cast<std::size_t>(c.width * c.height));
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = in(rng);

  const respack::grey_image d = respack::distance_to_outside(mask, c.width, c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      ASSERT_NEAR(d.at(x, y), brute_force(mask, c.width, c.height, x, y), 1e-4) << "at " << x << "," << y;
}

// In the 17 x 9 case, for example, the middle pixel (8, 4) is 5 away from both frame rows, -1 and
// 9.
INSTANTIATE_TEST_SUITE_P(masks, distance_transform_matches_brute_force,
                         ::testing::Values(mask_case{1, 1, 1.0, 1},     // single inside pixel: border at 1
                                           mask_case{17, 9, 1.0, 2},    // all inside: distance to the frame
                                           mask_case{23, 31, 0.97, 3},  // sparse holes, long distances
                                           mask_case{40, 25, 0.6, 4}, mask_case{32, 32, 0.0, 5},  // all outside
                                           mask_case{64, 3, 0.9, 6}));                            // thin strip

TEST(distance_transform, rejects_a_mask_of_the_wrong_size) {
  // Ten entries cannot describe 4 x 4 = 16 pixels.
  EXPECT_THROW(respack::distance_to_outside(std::vector<bool>(10, true), 4, 4), std::invalid_argument);
}

}  // namespace

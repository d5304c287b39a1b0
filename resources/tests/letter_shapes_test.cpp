/*
 * Tests edge_band and downscale on small synthetic images whose right answers follow from their
 * geometry. A soft-edged disc shows that the band stays within the shape, keeps its rim and has
 * the requested width; a thin bar shows what happens when the band is wider than the part.
 */
#include "letter_shapes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A filled disc with an anti-aliased rim, like a rasterised glyph part.
respack::grey_image disc(int size, float radius) {
  respack::grey_image img(size, size);
  const float c = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float r = std::hypot(x + 0.5f - c, y + 0.5f - c);
      // The rim fades over one pixel: with radius 50, a pixel centre at r = 49.5 gives 1, at 50
      // gives 0.5 and at 50.5 gives 0.
      img.at(x, y) = std::clamp(radius - r + 0.5f, 0.0f, 1.0f);
    }
  return img;
}

TEST(edge_band, lies_within_the_filled_shape_and_leaves_its_inside_empty) {
  const respack::grey_image fill = disc(128, 50.0f);
  const respack::grey_image band = respack::edge_band(fill, 8.0f);
  for (std::size_t i = 0; i < fill.pixels.size(); ++i) ASSERT_LE(band.pixels[i], fill.pixels[i] + 1e-6f);
  // The rim is the shape itself; the centre is hollow.
  EXPECT_NEAR(band.at(64 + 49, 64), fill.at(64 + 49, 64), 1e-6f);
  EXPECT_EQ(band.at(64, 64), 0.0f);
  EXPECT_EQ(band.at(64 + 30, 64), 0.0f);
  // The band is as wide as asked along a radius.
  int solid = 0;
  for (int x = 64; x < 128; ++x) solid += band.at(x, 64) > 0.5f;
  EXPECT_NEAR(solid, 8, 1);
}

TEST(edge_band, keeps_a_part_thinner_than_the_band_solid) {
  respack::grey_image bar(40, 40);
  for (int y = 5; y < 35; ++y)
    for (int x = 18; x < 22; ++x) bar.at(x, y) = 1.0f;
  // The bar is 4 wide, so its innermost pixels are only 2 from the outside, well short of the 6
  // pixel band.
  const respack::grey_image band = respack::edge_band(bar, 6.0f);
  for (int y = 5; y < 35; ++y)
    for (int x = 18; x < 22; ++x) EXPECT_EQ(band.at(x, y), 1.0f) << x << "," << y;
}

TEST(downscale, averages_blocks_and_rejects_uneven_sizes) {
  respack::grey_image img(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) img.at(x, y) = 1.0f;  // left half on
  img.at(7, 3) = 1.0f;
  const respack::grey_image small = respack::downscale(img, 4);
  ASSERT_EQ(small.width, 2);
  ASSERT_EQ(small.height, 1);
  EXPECT_FLOAT_EQ(small.at(0, 0), 1.0f);
  // The right block holds one lit pixel out of 4 x 4 = 16.
  EXPECT_FLOAT_EQ(small.at(1, 0), 1.0f / 16.0f);
  EXPECT_THROW(respack::downscale(respack::grey_image(6, 4), 4), std::invalid_argument);
}

}  // namespace

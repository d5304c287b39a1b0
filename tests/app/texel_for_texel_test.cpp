// Pictures copied texel for texel are sampled nearest (the same pixels,
// cheaper); any scaled, turned or half-pixel copy keeps linear filtering.
#include <gtest/gtest.h>

#include "engine/sdl/renderer.h"

namespace talvesh::test {
namespace {

// Asks texel_for_texel about a drawn rectangle against a picture of 1280 by 720 texels. The item
// carries only its type, rectangle, angle and flip, and the picture's size is passed beside it, so
// no renderer or texture is made. Each row departs from an exact copy in one respect.
struct Row {
  const char* what;
  eng::ScreenRect rect;
  float angle;
  std::uint8_t flip;
  bool exact;
};

class TexelForTexel : public ::testing::TestWithParam<Row> {};

TEST_P(TexelForTexel, OnlyUnturnedCopiesAtThePicturesSizeToWholePixels) {
  const Row& row = GetParam();
  eng::DrawItem it;
  it.type = eng::DrawItem::Type::Sprite;
  it.rect = row.rect;
  it.angle = row.angle;
  it.flip = row.flip;
  EXPECT_EQ(eng::sdl::texel_for_texel(it, 1280, 720), row.exact) << row.what;
}

// A negative offset is fine as long as it is whole, and mirroring keeps a copy exact. One pixel of
// extra width, 1281 for 1280 texels, is already scaling, and even a quarter turn is refused.
INSTANTIATE_TEST_SUITE_P(Rows, TexelForTexel,
                         ::testing::Values(Row{"the whole screen", {0, 0, 1280, 720}, 0, 0, true},
                                           Row{"moved by whole pixels", {-40, 12, 1280, 720}, 0, 0, true},
                                           Row{"mirrored", {0, 0, 1280, 720}, 0, 1, true},
                                           Row{"half a pixel over", {0.5f, 0, 1280, 720}, 0, 0, false},
                                           Row{"a fraction down", {0, 3.25f, 1280, 720}, 0, 0, false},
                                           Row{"wider", {0, 0, 1281, 720}, 0, 0, false},
                                           Row{"shrunk", {0, 0, 640, 360}, 0, 0, false},
                                           Row{"turned", {0, 0, 1280, 720}, 90, 0, false},
                                           Row{"slightly turned", {0, 0, 1280, 720}, 0.5f, 0, false}));

}  // namespace
}  // namespace talvesh::test

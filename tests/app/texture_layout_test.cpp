// A software renderer drawing into a window gets pictures in the window's own
// pixel layout (alpha only where the picture has transparency), which it copies
// without converting each texel; they draw the same pixels as in the decoded one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/resources.h"

namespace talvesh::test {
namespace {

// Checks the choice of texture layout in two ways. The first suite asks platform::texture_format
// for a layout from the window's format, whether the picture is opaque, and the decoded format.
// The second draws one generated picture twice, in the decoded layout and in the chosen one, and
// compares what the software renderer produced.
struct LayoutRow {
  const char* what;
  Uint32 screen;
  bool opaque;
  Uint32 want;
};

class TextureLayout : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(TextureLayout, IsTheScreensOwnWithAlphaWhereNeeded) {
  const LayoutRow& row = GetParam();
  EXPECT_EQ(platform::texture_format(row.screen, row.opaque, SDL_PIXELFORMAT_RGBA32), row.want) << row.what;
}

// RGB888 and BGR888 are 32-bit formats in SDL with one unused byte, so an opaque picture loses
// nothing in them. One with alpha takes the format of the same channel order that uses that byte.
// An unknown or 16-bit window falls back to the decoded layout, the third argument.
INSTANTIATE_TEST_SUITE_P(
    Rows, TextureLayout,
    ::testing::Values(
        LayoutRow{"opaque on an XRGB window", SDL_PIXELFORMAT_RGB888, true, SDL_PIXELFORMAT_RGB888},
        LayoutRow{"with alpha on an XRGB window", SDL_PIXELFORMAT_RGB888, false, SDL_PIXELFORMAT_ARGB8888},
        LayoutRow{"with alpha on an ARGB window", SDL_PIXELFORMAT_ARGB8888, false, SDL_PIXELFORMAT_ARGB8888},
        LayoutRow{"opaque on an XBGR window", SDL_PIXELFORMAT_BGR888, true, SDL_PIXELFORMAT_BGR888},
        LayoutRow{"with alpha on an XBGR window", SDL_PIXELFORMAT_BGR888, false, SDL_PIXELFORMAT_ABGR8888},
        LayoutRow{"no window known", SDL_PIXELFORMAT_UNKNOWN, true, SDL_PIXELFORMAT_RGBA32},
        LayoutRow{"a 16-bit window", SDL_PIXELFORMAT_RGB565, false, SDL_PIXELFORMAT_RGBA32}));

// How a picture is drawn: blending, opacity, turn.
struct DrawRow {
  const char* what;
  bool opaque;
  SDL_BlendMode blend;
  // Opacity of the whole picture, multiplied with each texel's own alpha.
  Uint8 alpha;
  double angle;
};

class TextureLayoutDraws : public ::testing::TestWithParam<DrawRow> {};

// Returns 64 x 64 pixels as RGBA bytes whatever layout the texture had, so two results compare
// byte by byte.
std::vector<Uint8> draw(Uint32 layout, const DrawRow& row) {
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(canvas);
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<Uint8*>(pic->pixels);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      Uint8* p = px + y * pic->pitch + x * 4;
      // Red grows to the right and green downwards, up to 31 * 8 = 248, so swapped channels or a
      // wrong turn change the result.
      p[0] = static_cast<Uint8>(x * 8);
      p[1] = static_cast<Uint8>(y * 8);
      p[2] = 90;
      // The largest alpha is (31 + 31) * 4 = 248, so the value never wraps round in its byte.
      p[3] = row.opaque ? 255 : static_cast<Uint8>((x + y) * 4);
    }
  SDL_Surface* laid = SDL_ConvertSurfaceFormat(pic, layout, 0);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r, laid);
  SDL_SetRenderDrawColor(r, 30, 160, 60, 255);
  SDL_RenderClear(r);
  SDL_SetTextureBlendMode(tex, row.blend);
  // Set here: a new texture's scale mode follows a global hint that other tests set (the window's).
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  SDL_SetTextureAlphaMod(tex, row.alpha);
  // Centred with 16 pixels to spare on each side. Half the picture's diagonal is about 22.6
  // pixels, less than the 32 to the canvas edge, so no turn cuts off a corner.
  const SDL_FRect dst{16, 16, 32, 32};
  SDL_RenderCopyExF(r, tex, nullptr, &dst, row.angle, nullptr, SDL_FLIP_NONE);
  std::vector<Uint8> out(64 * 64 * 4);
  // Read before anything is destroyed; the canvas goes last because the renderer draws into it.
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), 64 * 4);
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(laid);
  SDL_FreeSurface(pic);
  SDL_FreeSurface(canvas);
  return out;
}

TEST_P(TextureLayoutDraws, TheSamePixelsAsTheDecodedLayout) {
  const DrawRow& row = GetParam();
  const std::vector<Uint8> decoded = draw(SDL_PIXELFORMAT_RGBA32, row);
  const std::vector<Uint8> own =
      draw(platform::texture_format(SDL_PIXELFORMAT_RGB888, row.opaque, SDL_PIXELFORMAT_RGBA32), row);
  int worst = 0;
  // The worst single byte counts, not an average, so one wrong pixel is enough to fail. A
  // difference of 2 is left for rounding in the different blending paths.
  for (std::size_t i = 0; i < own.size(); ++i) worst = std::max(worst, std::abs(int(own[i]) - int(decoded[i])));
  EXPECT_LE(worst, 2) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, TextureLayoutDraws,
                         ::testing::Values(DrawRow{"an opaque background", true, SDL_BLENDMODE_NONE, 255, 0},
                                           DrawRow{"the background fading", true, SDL_BLENDMODE_BLEND, 128, 0},
                                           DrawRow{"an opaque picture turned", true, SDL_BLENDMODE_NONE, 255, 30},
                                           DrawRow{"with alpha", false, SDL_BLENDMODE_BLEND, 255, 0},
                                           DrawRow{"with alpha, faded and turned", false, SDL_BLENDMODE_BLEND, 170, 20},
                                           DrawRow{"with alpha, added", false, SDL_BLENDMODE_ADD, 255, 0}));

}  // namespace
}  // namespace talvesh::test

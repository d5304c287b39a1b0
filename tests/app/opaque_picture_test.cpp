// Opaque pictures at full opacity are copied without blending; faded, they
// still blend with what lies beneath. One that paints the whole screen is not
// drawn over a clear of it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>

#include "engine/sdl/renderer.h"
#include "engine/ui.h"
#include "platform/text_raster.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

std::array<int, 3> pixel(SDL_Renderer* r, int x, int y) {
  SDL_Rect one{x, y, 1, 1};
  std::uint8_t p[4] = {};
  SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, p, 4);
  return {p[0], p[1], p[2]};
}

TEST(OpaquePicture, TheBackgroundIsCopiedAsItIsAndFadesOverTheClearColour) {
  // The canvas outlives the run, whose pictures hold textures made for its renderer.
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(canvas);
  ASSERT_NE(sdl, nullptr);
  {
    AppRun app;
    app.engine().set_screen_size(1280, 720);
    app.load("zastavka");
    eng::Image& fon = app.get<eng::Image>("Canvas/Fon");
    ASSERT_TRUE(fon.sprite && fon.sprite->opaque) << "the background file has no transparency";
    platform::FontSet fonts;
    eng::sdl::Renderer renderer(sdl, fonts);
    // The bottom right corner shows only the background.
    renderer.draw(app.engine());
    const auto full = pixel(sdl, 1275, 715);
    fon.color.a = 0;
    renderer.draw(app.engine());
    const auto clear = pixel(sdl, 1275, 715);
    ASSERT_NE(full, clear);
    fon.color.a = 128;
    renderer.draw(app.engine());
    const auto half = pixel(sdl, 1275, 715);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(half[c], (full[c] + clear[c]) / 2, 3) << c;
    fon.color.a = 255;
    renderer.draw(app.engine());
    EXPECT_EQ(pixel(sdl, 1275, 715), full);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(canvas);
}

// The screen is cleared first unless the first item paints every pixel of it.
struct CoverRow {
  const char* what;
  eng::DrawItem::Type type;
  eng::DrawBlend blend;
  eng::ScreenRect rect;
  float angle;
  bool covers;
};

class PaintsWholeScreen : public ::testing::TestWithParam<CoverRow> {};

TEST_P(PaintsWholeScreen, OnlyAnUnturnedOpaqueCopyOverAllOfIt) {
  const CoverRow& row = GetParam();
  eng::DrawItem it;
  it.type = row.type;
  it.blend = row.blend;
  it.rect = row.rect;
  it.angle = row.angle;
  EXPECT_EQ(eng::sdl::paints_whole_screen(it, 1280, 720), row.covers) << row.what;
}

using T = eng::DrawItem::Type;
using B = eng::DrawBlend;
INSTANTIATE_TEST_SUITE_P(
    Rows, PaintsWholeScreen,
    ::testing::Values(CoverRow{"the background", T::Sprite, B::None, {0, 0, 1280, 720}, 0, true},
                      CoverRow{"cropped to cover a wider screen", T::Sprite, B::None, {-40, -10, 1360, 740}, 0, true},
                      CoverRow{"faded or with clear texels", T::Sprite, B::Alpha, {0, 0, 1280, 720}, 0, false},
                      CoverRow{"added to what lies beneath", T::Sprite, B::Additive, {0, 0, 1280, 720}, 0, false},
                      CoverRow{"half a pixel short", T::Sprite, B::None, {0, 0, 1279.5f, 720}, 0, false},
                      CoverRow{"moved down", T::Sprite, B::None, {0, 1, 1280, 720}, 0, false},
                      CoverRow{"turned", T::Sprite, B::None, {-200, -200, 1680, 1120}, 2, false},
                      CoverRow{"a flat fill", T::Fill, B::None, {0, 0, 1280, 720}, 0, false}));

}  // namespace
}  // namespace talvesh::test

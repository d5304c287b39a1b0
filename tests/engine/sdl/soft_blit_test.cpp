// Pictures copied at their own size and rectangles filled in a surface by hand
// give exactly the pixels SDL's software renderer gives for the same copies and
// fills: every byte, over a table of layouts, blends, tints and fades, each
// copy at whole and fractional places, partly off the screen and cut by a clip
// rectangle.
#include "engine/sdl/soft_blit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace eng::sdl {
namespace {

// Each test makes the same drawing twice from equal starting pixels, once through SDL into one
// surface and once by hand into a copy of it, then compares the two over their whole area. The
// copy has to be taken before SDL draws, and SDL's queued work flushed before its pixels are read.
// The surfaces the renderer tests use are filled from seeded generators, so a failing run repeats
// with the same pixels. What soft_blit_takes and soft_fill_takes answer decides what is compared,
// and separate checks pin combinations they must refuse.
constexpr int kW = 96, kH = 80;

// One row of the table: the picture's layout, the screen's, and the mode given alike to SDL and to
// soft_blit. In mod the r, g and b tint while a fades, and 255 leaves a channel as it was.
struct Case {
  const char* what;
  Uint32 texture, screen;
  SDL_BlendMode blend;
  SDL_Color mod;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

class SoftBlit : public ::testing::TestWithParam<Case> {};

// Pixels that differ everywhere (every byte, the unused one too), with runs of
// clear and of opaque ones as a turned picture's corners and middle have, and
// every alpha in between.
SDL_Surface* picture(int w, int h, Uint32 format, std::mt19937& rng) {
  // The caller owns the surface and must free it. Rows are reached through pitch, which counts
  // bytes and may be more than w * 4.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      Uint32 p = static_cast<Uint32>(rng());
      // Runs are 9 wide and step sideways from row to row: row 0 is clear at x 0 to 8 and again at
      // 45 to 53, row 1 first at 36 to 44. The masks need the alpha or unused byte on top, as in
      // the layouts used here. Where a clear and an opaque run meet, the opaque one wins.
      if ((x / 9 + y) % 5 == 0) p &= 0x00ffffff;
      if ((x / 11 + y) % 5 == 1) p |= 0xff000000;
      row[x] = p;
    }
  }
  return s;
}

TEST_P(SoftBlit, CopiesExactlyAsSdlDoes) {
  const Case& c = GetParam();
#if defined(__x86_64__)
  // SDL's blitters here are the ones the engine's follow: every case of the table is taken.
  ASSERT_TRUE(soft_blit_takes(c.texture, c.screen, BlitMode{c.blend, c.mod}));
#endif
  if (!soft_blit_takes(c.texture, c.screen, BlitMode{c.blend, c.mod})) GTEST_SKIP() << "left to SDL here";
  std::mt19937 rng(77);
  // Odd sizes, one larger than the screen; places whole, fractional, negative and far off.
  const SDL_Point sizes[] = {{1, 1}, {7, 3}, {33, 17}, {61, 45}, {130, 9}};
  const SDL_FPoint places[] = {{0, 0},      {5.5f, 3.25f},  {-7.75f, 11.9f}, {40, -20.5f},
                               {90.2f, 70}, {-0.5f, -0.5f}, {200, 10}};
  // The third clip reaches past the left and bottom edges, and the last is the screen's final
  // column alone. soft_blit is handed them uncut, so it has to keep inside the surface by itself.
  const SDL_Rect clips[] = {{0, 0, kW, kH}, {10, 6, 37, 29}, {-5, 50, 40, 100}, {95, 0, 1, 80}};
  int copies = 0;
  for (const SDL_Point size : sizes)
    for (const SDL_FPoint at : places)
      for (const SDL_Rect& clip : clips) {
        SDL_Surface* screen = picture(kW, kH, c.screen, rng);
        // Converting to the same layout makes a separate copy of the pixels, which must happen
        // before the renderer draws into screen.
        SDL_Surface* by_hand = SDL_ConvertSurfaceFormat(screen, c.screen, 0);
        SDL_Surface* pic = picture(size.x, size.y, c.texture, rng);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
        ASSERT_NE(r, nullptr) << SDL_GetError();
        SDL_Texture* tex = SDL_CreateTexture(r, c.texture, SDL_TEXTUREACCESS_STREAMING, pic->w, pic->h);
        ASSERT_NE(tex, nullptr) << SDL_GetError();
        SDL_UpdateTexture(tex, nullptr, pic->pixels, pic->pitch);
        SDL_SetTextureBlendMode(tex, c.blend);
        SDL_SetTextureColorMod(tex, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(tex, c.mod.a);
        SDL_RenderSetClipRect(r, &clip);
        const SDL_FRect dst{at.x, at.y, static_cast<float>(size.x), static_cast<float>(size.y)};
        SDL_RenderCopyF(r, tex, nullptr, &dst);
        // Copies may wait in the renderer's queue; without the flush the comparison could read
        // pixels not drawn yet.
        SDL_RenderFlush(r);

        const TexelSource src{pic->pixels, pic->pitch, pic->w, pic->h, c.texture};
        // The casts cut towards zero, so 5.5 becomes 5, -7.75 becomes -7 and -0.5 becomes 0;
        // rounding down instead would shift the pictures at negative fractional places by a pixel.
        soft_blit(src, by_hand, clip, static_cast<int>(at.x), static_cast<int>(at.y), BlitMode{c.blend, c.mod});
        int wrong = 0, first = -1;
        for (int y = 0; y < kH; ++y) {
          const auto* a = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(screen->pixels) + y * screen->pitch);
          const auto* b = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(by_hand->pixels) + y * by_hand->pitch);
          // Whole words are compared over the whole screen, so a changed unused byte or a pixel
          // written outside the clip counts too. The index of the first difference gives its place
          // back: 197 is x 5, y 2.
          for (int x = 0; x < kW; ++x)
            if (a[x] != b[x] && wrong++ == 0) first = y * kW + x;
        }
        EXPECT_EQ(wrong, 0) << size.x << "x" << size.y << " at " << at.x << "," << at.y << " clipped to " << clip.x
                            << "," << clip.y << " " << clip.w << "x" << clip.h << ": first at " << first % kW << ","
                            << first / kW;
        ++copies;
        SDL_DestroyTexture(tex);
        // The renderer draws into screen's own pixels, so it goes before that surface is freed,
        // and the texture before its renderer.
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(pic);
        SDL_FreeSurface(by_hand);
        SDL_FreeSurface(screen);
        // One bad copy ends the test, after its surfaces are freed, to spare a flood of similar
        // failures.
        if (wrong) return;
      }
  // 5 sizes by 7 places by 4 clips: a full run leaves no combination out.
  EXPECT_EQ(copies, 140);
}

constexpr Uint32 kArgb = SDL_PIXELFORMAT_ARGB8888, kAbgr = SDL_PIXELFORMAT_ABGR8888;
constexpr Uint32 kXrgb = SDL_PIXELFORMAT_RGB888, kXbgr = SDL_PIXELFORMAT_BGR888;
constexpr SDL_Color kPlain{255, 255, 255, 255}, kTint{201, 77, 254, 255}, kFade{255, 255, 255, 128},
    kBoth{10, 250, 128, 37};

// Rows without blending keep one layout on both sides, because a copy that converts is refused, as
// the next test checks.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SoftBlit,
    ::testing::Values(Case{"copied", kXrgb, kXrgb, SDL_BLENDMODE_NONE, kPlain},
                      Case{"copied with alpha", kArgb, kArgb, SDL_BLENDMODE_NONE, kPlain},
                      Case{"blended", kArgb, kXrgb, SDL_BLENDMODE_BLEND, kPlain},
                      Case{"blended, keeping alpha", kArgb, kArgb, SDL_BLENDMODE_BLEND, kPlain},
                      Case{"blended, the other order", kAbgr, kXbgr, SDL_BLENDMODE_BLEND, kPlain},
                      Case{"blended, red and blue swapped", kAbgr, kXrgb, SDL_BLENDMODE_BLEND, kPlain},
                      Case{"blended, swapped, keeping alpha", kArgb, kAbgr, SDL_BLENDMODE_BLEND, kPlain},
                      Case{"tinted", kArgb, kXrgb, SDL_BLENDMODE_BLEND, kTint},
                      Case{"faded", kArgb, kXrgb, SDL_BLENDMODE_BLEND, kFade},
                      Case{"faded, swapped", kAbgr, kXrgb, SDL_BLENDMODE_BLEND, kFade},
                      Case{"tinted and faded, keeping alpha", kAbgr, kArgb, SDL_BLENDMODE_BLEND, kBoth},
                      Case{"added", kArgb, kXrgb, SDL_BLENDMODE_ADD, kPlain},
                      Case{"added, keeping alpha", kArgb, kArgb, SDL_BLENDMODE_ADD, kPlain},
                      Case{"added, tinted and faded", kAbgr, kXrgb, SDL_BLENDMODE_ADD, kBoth}));

TEST(SoftBlit, TakesOnlyWhatItCopiesAlike) {
  // Converted while copied, modulated without blending, multiplied, or not an 8888 layout: SDL's.
  EXPECT_FALSE(soft_blit_takes(kArgb, kXrgb, BlitMode{SDL_BLENDMODE_NONE, kPlain}));
  EXPECT_FALSE(soft_blit_takes(kXrgb, kXrgb, BlitMode{SDL_BLENDMODE_NONE, kTint}));
  EXPECT_FALSE(soft_blit_takes(kArgb, kXrgb, BlitMode{SDL_BLENDMODE_MOD, kPlain}));
  EXPECT_FALSE(soft_blit_takes(kArgb, SDL_PIXELFORMAT_RGB565, BlitMode{SDL_BLENDMODE_BLEND, kPlain}));
  EXPECT_FALSE(soft_blit_takes(SDL_PIXELFORMAT_RGBA8888, kXrgb, BlitMode{SDL_BLENDMODE_BLEND, kPlain}));
  // A picture without alpha blended is copied by SDL as opaque: left to it.
  EXPECT_FALSE(soft_blit_takes(kXrgb, kXrgb, BlitMode{SDL_BLENDMODE_BLEND, kPlain}));
}

TEST(SoftFill, FillsExactlyAsSdlDoes) {
  std::mt19937 rng(5);
  // All 256 fills of a pair land on the same surface and are compared once at the end, so both
  // sides must make them in the same order: each blends over what the earlier ones left.
  for (const Uint32 format : {kXrgb, kArgb, kXbgr, kAbgr})
    for (const SDL_BlendMode blend : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD}) {
#if defined(__x86_64__)
      ASSERT_TRUE(soft_fill_takes(format, blend)) << SDL_GetPixelFormatName(format) << " " << blend;
#endif
      if (!soft_fill_takes(format, blend)) continue;
      SDL_Surface* screen = picture(kW, kH, format, rng);
      SDL_Surface* by_hand = SDL_ConvertSurfaceFormat(screen, format, 0);
      SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
      ASSERT_NE(r, nullptr) << SDL_GetError();
      SDL_SetRenderDrawBlendMode(r, blend);
      const SDL_Rect clip{7, 3, 70, 60};
      SDL_RenderSetClipRect(r, &clip);
      // Every alpha, rectangles of every size inside, across the clip's edges and off the screen.
      for (int a = 0; a < 256; ++a) {
        const SDL_Color c{static_cast<Uint8>(rng()), static_cast<Uint8>(rng()), static_cast<Uint8>(rng()),
                          static_cast<Uint8>(a)};
        // Left edges run from -10 to 99, top edges from -10 to 84, and sizes from 1 up, so no
        // rectangle is empty. The cast comes before the subtraction because an unsigned 3 - 10
        // would wrap to a huge number.
        const SDL_Rect rect{static_cast<int>(rng() % 110) - 10, static_cast<int>(rng() % 95) - 10,
                            static_cast<int>(rng() % 40) + 1, static_cast<int>(rng() % 30) + 1};
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(r, &rect);
        soft_fill(by_hand, clip, rect, c, blend);
      }
      SDL_RenderFlush(r);
      int wrong = 0;
      for (int y = 0; y < kH; ++y)
        wrong += std::memcmp(static_cast<Uint8*>(screen->pixels) + y * screen->pitch,
                             static_cast<Uint8*>(by_hand->pixels) + y * by_hand->pitch, kW * 4) != 0;
      EXPECT_EQ(wrong, 0) << SDL_GetPixelFormatName(format) << " " << blend << ": rows that differ";
      SDL_DestroyRenderer(r);
      SDL_FreeSurface(by_hand);
      SDL_FreeSurface(screen);
    }
  EXPECT_FALSE(soft_fill_takes(kXrgb, SDL_BLENDMODE_MOD));
  EXPECT_FALSE(soft_fill_takes(SDL_PIXELFORMAT_RGB565, SDL_BLENDMODE_BLEND));
}

TEST(SoftBlit, DividesBy255AsSdlDoes) {
  // The generic blitter's x / 255 for every alpha over every colour, faded and tinted.
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, kArgb);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, kArgb);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const auto v = static_cast<Uint32>(x), w = static_cast<Uint32>(y);
      // Source alpha follows x and destination alpha follows y, so the 65536 pixels hold every
      // pair of alphas. At x 10, y 200 a source of alpha 10, red 200, green 55, blue 10 lies over
      // alpha 200, red 10, green 200, blue 245. The index relies on rows of exactly 256 pixels
      // without padding.
      static_cast<Uint32*>(src->pixels)[y * 256 + x] = v << 24 | w << 16 | (255 - w) << 8 | v;
      static_cast<Uint32*>(dst->pixels)[y * 256 + x] = w << 24 | v << 16 | w << 8 | (255 - v);
    }
  SDL_Surface* by_hand = SDL_ConvertSurfaceFormat(dst, kArgb, 0);
  // The second mod blends over the result of the first on both sides, so a difference left by the
  // first can show again in the second.
  for (const SDL_Color mod : {SDL_Color{255, 255, 255, 254}, SDL_Color{128, 1, 254, 200}}) {
    const BlitMode mode{SDL_BLENDMODE_BLEND, mod};
    if (!soft_blit_takes(kArgb, kArgb, mode)) continue;
    SDL_SetSurfaceBlendMode(src, mode.blend);
    SDL_SetSurfaceColorMod(src, mod.r, mod.g, mod.b);
    SDL_SetSurfaceAlphaMod(src, mod.a);
    ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, nullptr), 0);
    soft_blit(TexelSource{src->pixels, src->pitch, 256, 256, kArgb}, by_hand, SDL_Rect{0, 0, 256, 256}, 0, 0, mode);
    EXPECT_EQ(std::memcmp(dst->pixels, by_hand->pixels, 256 * 256 * 4), 0);
  }
  SDL_FreeSurface(by_hand);
  SDL_FreeSurface(dst);
  SDL_FreeSurface(src);
}

}  // namespace
}  // namespace eng::sdl

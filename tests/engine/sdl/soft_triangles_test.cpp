// Textured triangles blended into a surface by hand give exactly the pixels
// SDL's software renderer gives for the same triangles: every byte, over a
// table of layouts, blends, tints and clips, each with squares turned every
// way, large and small, cut by the screen's edges, with tiny, huge and
// sliver triangles, and with textures of every alpha under every kind of tint.
#include "engine/sdl/soft_triangles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace eng::sdl {
namespace {

// Both sides start from the same noise: SDL draws textured triangles into one surface while
// blit_triangle draws them into a copy, one triangle at a time and in the same order. Each table
// row sets the layouts, blend, clip, shape, sizes and tints, and a seeded generator picks the
// places and colours. The surfaces are compared once, after all the shapes of a row and a flush,
// so every blend builds on the earlier ones. A last test pins combinations that
// soft_triangles_draw must refuse.
constexpr int kW = 96, kH = 80;

// What is drawn: squares turned about their centres, as particles are, or
// triangles of three corners anywhere (slivers too).
enum class Shape { squares, triangles };

// One row of the table. The fields with defaults come last, so a row can stop after its clip and
// get 300 squares with sides from 0.5 to 70. New fields belong at the end with a default, or the
// positional rows below would shift.
struct Case {
  const char* what;
  Uint32 texture, screen;
  SDL_BlendMode blend;
  bool tinted;  // squares of other colours and opacities than plain white
  SDL_Rect clip;
  Shape shape = Shape::squares;
  // The side of a square, or of the box that a triangle's corners are picked in, in pixels.
  float min_size = 0.5f, max_size = 70;
  // A texture holding every alpha from 0 to 255, drawn with tints of the
  // extremes (0, 1, 127, 128, 254, 255) as often as with any other.
  bool every_alpha = false;
  int count = 300;  // few leave most pixels as they were: every byte of them must stay or change as SDL's
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

class SoftTriangles : public ::testing::TestWithParam<Case> {};

// A surface of pixels that differ everywhere (every byte, the unused one too).
SDL_Surface* noise(int w, int h, Uint32 format, std::mt19937& rng) {
  // The caller frees the surface. Every bit is random whatever the layout, so no byte is assumed
  // to hold the alpha.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = static_cast<Uint32>(rng());
  }
  return s;
}

TEST_P(SoftTriangles, BlendExactlyAsSdlDoes) {
  const Case& c = GetParam();
  // One generator feeds the pixels, places, sizes and tints in turn, so adding or moving a draw
  // from it changes everything that comes after in the row, though each run still repeats exactly.
  std::mt19937 rng(2024);
  SDL_Surface* screen = noise(kW, kH, c.screen, rng);
  // Taken before the renderer draws anything, so that both surfaces start out equal.
  SDL_Surface* by_hand = SDL_ConvertSurfaceFormat(screen, c.screen, 0);
  // 13 by 9 gives sides that differ and are no powers of two, so a mix-up of width and height
  // shows. 16 by 16 gives exactly 256 texels, one for each alpha.
  SDL_Surface* picture = noise(c.every_alpha ? 16 : 13, c.every_alpha ? 16 : 9, c.texture, rng);
  if (c.every_alpha)
    for (int i = 0; i < 256; ++i) {
      // Texel i lies in row i / 16 and column i % 16 and gets alpha i: number 37 is row 2, column
      // 5, alpha 37. Its random colour stays. Mask and shift come from the surface's own format,
      // because the alpha is not the top byte in every layout of the table.
      Uint32& p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + i / 16 * picture->pitch)[i % 16];
      p = (p & ~picture->format->Amask) | (static_cast<Uint32>(i) << picture->format->Ashift);
    }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
  ASSERT_NE(r, nullptr) << SDL_GetError();
  SDL_Texture* tex = SDL_CreateTexture(r, c.texture, SDL_TEXTUREACCESS_STREAMING, picture->w, picture->h);
  ASSERT_NE(tex, nullptr) << SDL_GetError();
  // The texture gets its own copy of the texels, while the by-hand side reads the picture's
  // directly; the picture therefore has to stay unchanged and alive until the last triangle is
  // drawn.
  SDL_UpdateTexture(tex, nullptr, picture->pixels, picture->pitch);
  SDL_SetTextureBlendMode(tex, c.blend);
  SDL_RenderSetClipRect(r, &c.clip);
  // There is no skipping here: a row that soft_triangles_draw refuses fails the test on every
  // platform, so only combinations it accepts belong in the table.
  ASSERT_TRUE(soft_triangles_draw(c.texture, c.screen, c.blend));
  const TexelSource src{picture->pixels, picture->pitch, picture->w, picture->h, c.texture};
  // blit_triangle is given bounds already cut to the screen, while SDL gets the clip as written.
  // The clips in the table all lie inside the screen and pass unchanged; the cut matters for a new
  // row whose clip reaches past an edge.
  const SDL_Rect bounds = [&] {
    SDL_Rect whole{0, 0, kW, kH}, out{};
    SDL_IntersectRect(&whole, &c.clip, &out);
    return out;
  }();
  // Centres go 30 pixels past the left and right edges, from -30 to 126, so that some shapes are
  // cut by the edges or miss the screen.
  std::uniform_real_distribution<float> pos(-30, kW + 30), size(c.min_size, c.max_size), turn(0, 360), unit(0, 1);
  // With every_alpha about half of the values come from the extremes, where rounding and shortcuts
  // for full or zero values are most likely to differ; the rest are the low byte of a random
  // number. Other rows use only the latter.
  const auto tint = [&]() -> Uint8 {
    constexpr Uint8 extremes[] = {0, 1, 127, 128, 254, 255};
    return c.every_alpha && rng() % 2 ? extremes[rng() % 6] : static_cast<Uint8>(rng());
  };
  for (int n = 0; n < c.count; ++n) {
    // One colour serves all corners of a shape, because blit_triangle takes a single colour for
    // the triangle. The tint's fourth value is its opacity, so tinted shapes are mostly
    // see-through.
    const SDL_Color col = c.tinted ? SDL_Color{tint(), tint(), tint(), tint()} : SDL_Color{255, 255, 255, 255};
    // Scaling by 80 / 96 turns the range -30 to 126 into -25 to 105, which overshoots the shorter
    // side in proportion.
    const float cx = pos(rng), cy = pos(rng) * kH / kW;
    SDL_Vertex v[4];
    int count = 4;
    if (c.shape == Shape::squares) {
      // A square turned about its centre, as particles are drawn: corners 0 1 2 and 0 2 3.
      const float half = size(rng) / 2, a = turn(rng) * 3.14159265f / 180;
      // These serve twice: as texture coordinates from 0 to 1, and, stretched to -1 to 1 below, as
      // corners around the centre.
      const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int i = 0; i < 4; ++i) {
        const float x = corner[i][0] * 2 - 1, y = corner[i][1] * 2 - 1;
        // Turns the corner by a and scales it by half the side. With half 10 and a quarter turn,
        // corner {1, 0} is x 1, y -1 and lands at cx + 10, cy + 10: the top right corner moves to
        // the bottom right, since y grows downwards.
        v[i] = {{cx + (x * std::cos(a) - y * std::sin(a)) * half, cy + (x * std::sin(a) + y * std::cos(a)) * half},
                col,
                {corner[i][0], corner[i][1]}};
      }
    } else {
      // Three corners anywhere within a box of the size, each on any texel.
      const float box = size(rng);
      count = 3;
      for (int i = 0; i < 3; ++i)
        v[i] = {{cx + (unit(rng) - 0.5f) * box, cy + (unit(rng) - 0.5f) * box}, col, {unit(rng), unit(rng)}};
    }
    // The square's two triangles share the edge from corner 0 to corner 2, so a pixel on that edge
    // blended twice or not at all by one side alone would show. A lone triangle uses just the
    // first three entries.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, tex, v, count, order, count == 4 ? 6 : 3);
    for (int t = 0; t < (count == 4 ? 2 : 1); ++t) {
      // The second triangle starts at entry 3 and takes corners 0, 2 and 3. Corners are passed in
      // the very order SDL is given them, so that any rule depending on that order meets the same
      // input on both sides.
      const SDL_FPoint xy[3] = {v[order[3 * t]].position, v[order[3 * t + 1]].position, v[order[3 * t + 2]].position};
      const SDL_FPoint uv[3] = {v[order[3 * t]].tex_coord, v[order[3 * t + 1]].tex_coord,
                                v[order[3 * t + 2]].tex_coord};
      // Coordinates go in as unrounded floats and texture coordinates as fractions of the picture,
      // just as SDL received them; turning them into pixels and texels is part of what is tested.
      blit_triangle(src, by_hand, bounds, xy, uv, col, c.blend);
    }
  }
  // Without this, triangles still waiting in the renderer's queue would be missing from screen and
  // show up as differences.
  SDL_RenderFlush(r);
  int wrong = 0, first = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Reads the four bytes of a pixel as one number whatever the layout, so an unused byte has
      // to match as well.
      const auto at = [&](SDL_Surface* s) {
        Uint32 p;
        std::memcpy(&p, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
        return p;
      };
      // Counts every difference but keeps only the first place, as y * 96 + x. The place tells
      // where, not which shape; lowering the row's count narrows that down.
      if (at(screen) != at(by_hand) && wrong++ == 0) first = y * kW + x;
    }
  EXPECT_EQ(wrong, 0) << c.what << ": first at " << first % kW << "," << first / kW;
  SDL_DestroyTexture(tex);
  // The renderer draws into screen's pixels, so it has to go before that surface does, and the
  // texture before the renderer that made it.
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(picture);
  SDL_FreeSurface(by_hand);
  SDL_FreeSurface(screen);
}

// The row's words become part of the test's name through the function at the end, and GoogleTest
// accepts only letters, digits and underscores there, each name once; so these have no spaces or
// commas. Sides of up to 3000 on a 96 by 80 screen test triangles lying mostly outside it, and
// rows of only 12 squares leave many pixels untouched.
INSTANTIATE_TEST_SUITE_P(Layouts, SoftTriangles,
                         ::testing::Values(Case{"window_blended",
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888,
                                                SDL_BLENDMODE_BLEND,
                                                false,
                                                {0, 0, kW, kH}},
                                           Case{"window_blended_tinted",
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888,
                                                SDL_BLENDMODE_BLEND,
                                                true,
                                                {0, 0, kW, kH}},
                                           Case{"window_added_tinted",
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888,
                                                SDL_BLENDMODE_ADD,
                                                true,
                                                {0, 0, kW, kH}},
                                           Case{"window_clipped",
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888,
                                                SDL_BLENDMODE_BLEND,
                                                true,
                                                {17, 9, 40, 33}},
                                           Case{"canvas_with_alpha",
                                                SDL_PIXELFORMAT_ABGR8888,
                                                SDL_PIXELFORMAT_ABGR8888,
                                                SDL_BLENDMODE_BLEND,
                                                true,
                                                {0, 0, kW, kH}},
                                           Case{"canvas_added",
                                                SDL_PIXELFORMAT_ABGR8888,
                                                SDL_PIXELFORMAT_ABGR8888,
                                                SDL_BLENDMODE_ADD,
                                                true,
                                                {5, 30, 80, 20}},
                                           Case{"window_with_alpha",
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_BLENDMODE_BLEND,
                                                true,
                                                {0, 0, kW, kH}},
                                           Case{"window_bgr_added",
                                                SDL_PIXELFORMAT_ABGR8888,
                                                SDL_PIXELFORMAT_BGR888,
                                                SDL_BLENDMODE_ADD,
                                                true,
                                                {0, 0, kW, kH}},
                                           Case{"other_layouts",
                                                SDL_PIXELFORMAT_RGBA8888,
                                                SDL_PIXELFORMAT_BGRA8888,
                                                SDL_BLENDMODE_BLEND,
                                                true,
                                                {0, 0, kW, kH}},
                                           Case{"tiny_squares",
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888,
                                                SDL_BLENDMODE_BLEND,
                                                true,
                                                {0, 0, kW, kH},
                                                Shape::squares,
                                                0.2f,
                                                5},
                                           Case{"tiny_squares_added_bgr",
                                                SDL_PIXELFORMAT_ABGR8888,
                                                SDL_PIXELFORMAT_BGR888,
                                                SDL_BLENDMODE_ADD,
                                                true,
                                                {0, 0, kW, kH},
                                                Shape::squares,
                                                0.2f,
                                                5},
                                           Case{"few_squares",
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888,
                                                SDL_BLENDMODE_BLEND,
                                                true,
                                                {0, 0, kW, kH},
                                                Shape::squares,
                                                5,
                                                40,
                                                true,
                                                12},
                                           Case{"few_squares_other_unused_byte",
                                                SDL_PIXELFORMAT_RGBA8888,
                                                SDL_PIXELFORMAT_RGBX8888,
                                                SDL_BLENDMODE_BLEND,
                                                true,
                                                {0, 0, kW, kH},
                                                Shape::squares,
                                                5,
                                                40,
                                                true,
                                                12},
                                           Case{"huge_squares",
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888,
                                                SDL_BLENDMODE_BLEND,
                                                true,
                                                {0, 0, kW, kH},
                                                Shape::squares,
                                                100,
                                                3000},
                                           Case{"huge_squares_added_clipped",
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888,
                                                SDL_BLENDMODE_ADD,
                                                true,
                                                {3, 7, 61, 50},
                                                Shape::squares,
                                                100,
                                                3000},
                                           Case{"triangles_blended_clipped",
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888,
                                                SDL_BLENDMODE_BLEND,
                                                true,
                                                {11, 4, 73, 69},
                                                Shape::triangles,
                                                0.5f,
                                                250},
                                           Case{"triangles_added_with_alpha",
                                                SDL_PIXELFORMAT_ABGR8888,
                                                SDL_PIXELFORMAT_ABGR8888,
                                                SDL_BLENDMODE_ADD,
                                                true,
                                                {0, 0, kW, kH},
                                                Shape::triangles,
                                                0.5f,
                                                250},
                                           Case{"every_alpha_blended",
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888,
                                                SDL_BLENDMODE_BLEND,
                                                true,
                                                {0, 0, kW, kH},
                                                Shape::squares,
                                                0.5f,
                                                70,
                                                true},
                                           Case{"every_alpha_added",
                                                SDL_PIXELFORMAT_ARGB8888,
                                                SDL_PIXELFORMAT_RGB888,
                                                SDL_BLENDMODE_ADD,
                                                true,
                                                {0, 0, kW, kH},
                                                Shape::squares,
                                                0.5f,
                                                70,
                                                true},
                                           Case{"every_alpha_with_alpha",
                                                SDL_PIXELFORMAT_ABGR8888,
                                                SDL_PIXELFORMAT_ABGR8888,
                                                SDL_BLENDMODE_BLEND,
                                                true,
                                                {0, 0, kW, kH},
                                                Shape::squares,
                                                0.5f,
                                                70,
                                                true},
                                           Case{"every_alpha_other_layouts",
                                                SDL_PIXELFORMAT_RGBA8888,
                                                SDL_PIXELFORMAT_BGRA8888,
                                                SDL_BLENDMODE_ADD,
                                                true,
                                                {0, 0, kW, kH},
                                                Shape::squares,
                                                0.5f,
                                                70,
                                                true}),
                         [](const auto& info) { return std::string(info.param.what); });

// The first check shows that the same layouts are taken with a blend that is supported, so the two
// refusals after it come from the blend mode alone.
TEST(SoftTriangles, TakeOnlyWhatTheyDrawAlike) {
  EXPECT_TRUE(soft_triangles_draw(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_ADD));
  EXPECT_FALSE(soft_triangles_draw(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_NONE));
  EXPECT_FALSE(soft_triangles_draw(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_MOD));
  EXPECT_FALSE(soft_triangles_draw(SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_BLEND));
  // This layout also has 32 bits to a pixel, but 10 for each colour and 2 for alpha, so a check of
  // the pixel's size alone would wrongly let it through.
  EXPECT_FALSE(soft_triangles_draw(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB2101010, SDL_BLENDMODE_BLEND));
}

}  // namespace
}  // namespace eng::sdl

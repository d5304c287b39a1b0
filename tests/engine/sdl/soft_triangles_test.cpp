// Textured triangles blended into a surface by hand give exactly the pixels
// SDL's software renderer gives for the same triangles: every byte, over a
// table of layouts, blends, tints and clips, each with squares turned every
// way, large and small, cut by the screen's edges.
#include "engine/sdl/soft_triangles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace eng::sdl {
namespace {

constexpr int kW = 96, kH = 80;

struct Case {
  const char* what;
  Uint32 texture, screen;
  SDL_BlendMode blend;
  bool tinted;  // squares of other colours and opacities than plain white
  SDL_Rect clip;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

class SoftTriangles : public ::testing::TestWithParam<Case> {};

// A surface of pixels that differ everywhere (every byte, the unused one too).
SDL_Surface* noise(int w, int h, Uint32 format, std::mt19937& rng) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = static_cast<Uint32>(rng());
  }
  return s;
}

TEST_P(SoftTriangles, BlendExactlyAsSdlDoes) {
  const Case& c = GetParam();
  std::mt19937 rng(2024);
  SDL_Surface* screen = noise(kW, kH, c.screen, rng);
  SDL_Surface* by_hand = SDL_ConvertSurfaceFormat(screen, c.screen, 0);
  SDL_Surface* picture = noise(13, 9, c.texture, rng);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
  ASSERT_NE(r, nullptr) << SDL_GetError();
  SDL_Texture* tex = SDL_CreateTexture(r, c.texture, SDL_TEXTUREACCESS_STREAMING, picture->w, picture->h);
  ASSERT_NE(tex, nullptr) << SDL_GetError();
  SDL_UpdateTexture(tex, nullptr, picture->pixels, picture->pitch);
  SDL_SetTextureBlendMode(tex, c.blend);
  SDL_RenderSetClipRect(r, &c.clip);
  ASSERT_TRUE(soft_triangles_draw(c.texture, c.screen, c.blend));
  const TexelSource src{picture->pixels, picture->pitch, picture->w, picture->h, c.texture};
  const SDL_Rect bounds = [&] {
    SDL_Rect whole{0, 0, kW, kH}, out{};
    SDL_IntersectRect(&whole, &c.clip, &out);
    return out;
  }();
  std::uniform_real_distribution<float> pos(-30, kW + 30), size(0.5f, 70), turn(0, 360);
  for (int n = 0; n < 300; ++n) {
    // A square turned about its centre, as particles are drawn: corners 0 1 2 and 0 2 3.
    const float cx = pos(rng), cy = pos(rng) * kH / kW, half = size(rng) / 2, a = turn(rng) * 3.14159265f / 180;
    const SDL_Color col = c.tinted ? SDL_Color{static_cast<Uint8>(rng()), static_cast<Uint8>(rng()),
                                               static_cast<Uint8>(rng()), static_cast<Uint8>(rng())}
                                   : SDL_Color{255, 255, 255, 255};
    SDL_Vertex v[4];
    const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      const float x = corner[i][0] * 2 - 1, y = corner[i][1] * 2 - 1;
      v[i] = {{cx + (x * std::cos(a) - y * std::sin(a)) * half, cy + (x * std::sin(a) + y * std::cos(a)) * half},
              col,
              {corner[i][0], corner[i][1]}};
    }
    const int order[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, tex, v, 4, order, 6);
    for (int t = 0; t < 2; ++t) {
      const SDL_FPoint xy[3] = {v[order[3 * t]].position, v[order[3 * t + 1]].position, v[order[3 * t + 2]].position};
      const SDL_FPoint uv[3] = {v[order[3 * t]].tex_coord, v[order[3 * t + 1]].tex_coord,
                                v[order[3 * t + 2]].tex_coord};
      blit_triangle(src, by_hand, bounds, xy, uv, col, c.blend);
    }
  }
  SDL_RenderFlush(r);
  int wrong = 0, first = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const auto at = [&](SDL_Surface* s) {
        Uint32 p;
        std::memcpy(&p, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
        return p;
      };
      if (at(screen) != at(by_hand) && wrong++ == 0) first = y * kW + x;
    }
  EXPECT_EQ(wrong, 0) << c.what << ": first at " << first % kW << "," << first / kW;
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(picture);
  SDL_FreeSurface(by_hand);
  SDL_FreeSurface(screen);
}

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
                                                {0, 0, kW, kH}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(SoftTriangles, TakeOnlyWhatTheyDrawAlike) {
  EXPECT_TRUE(soft_triangles_draw(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_ADD));
  EXPECT_FALSE(soft_triangles_draw(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_NONE));
  EXPECT_FALSE(soft_triangles_draw(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_MOD));
  EXPECT_FALSE(soft_triangles_draw(SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_BLEND));
  EXPECT_FALSE(soft_triangles_draw(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB2101010, SDL_BLENDMODE_BLEND));
}

}  // namespace
}  // namespace eng::sdl

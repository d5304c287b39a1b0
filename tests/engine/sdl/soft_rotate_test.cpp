// Pictures turned by hand give exactly the kept pixels SDL's software renderer
// gives: each picture copied turned and flipped into a cleared target, read
// back and divided by its alpha, compared byte for byte over a table of
// angles, flips, sizes, layouts and contents.
#include "engine/sdl/soft_rotate.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace eng::sdl {
namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<Uint32> texels;
};

// Every byte random, alpha too.
Picture noise(int w, int h, std::mt19937& rng) {
  Picture p{w, h, std::vector<Uint32>(static_cast<std::size_t>(w) * h)};
  for (Uint32& t : p.texels) t = static_cast<Uint32>(rng());
  return p;
}

// Random colours inside an ellipse whose edge fades out over a few texels,
// opaque in the middle, clear around it (a balloon's kind of edge).
Picture soft(int w, int h, std::mt19937& rng) {
  Picture p = noise(w, h, rng);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
      const double edge = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * std::min(w, h) / 6, 0.0, 1.0);
      Uint32& t = p.texels[static_cast<std::size_t>(y) * w + x];
      t = (t & 0xffffff) | static_cast<Uint32>(std::lround(edge * 255)) << 24;
    }
  return p;
}

// The kept picture's size and the item's place in it, as the kept pictures are made.
struct Kept {
  int w, h, x, y;
};

Kept kept_for(int w, int h, double angle) {
  const double rad = angle * 3.14159265358979323846 / 180.0;
  const double c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
  const int kw = static_cast<int>(std::ceil(w * c + h * s)) + 4, kh = static_cast<int>(std::ceil(w * s + h * c)) + 4;
  return {kw, kh, (kw - w) / 2, (kh - h) / 2};
}

// SDL's path: a software renderer copies the picture turned into a cleared
// target texture, blended; its pixels are read back and made straight.
class BySdl {
 public:
  explicit BySdl(Uint32 format)
      : m_format(format),
        m_screen(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, format)),
        m_r(m_screen ? SDL_CreateSoftwareRenderer(m_screen) : nullptr) {}
  ~BySdl() {
    if (m_r) SDL_DestroyRenderer(m_r);
    if (m_screen) SDL_FreeSurface(m_screen);
  }
  BySdl(const BySdl&) = delete;
  BySdl& operator=(const BySdl&) = delete;
  bool ready() const { return m_r != nullptr; }

  std::vector<Uint32> turn(const Picture& p, double angle, int flip, const Kept& k) const {
    SDL_Texture* tex = SDL_CreateTexture(m_r, m_format, SDL_TEXTUREACCESS_STREAMING, p.w, p.h);
    SDL_UpdateTexture(tex, nullptr, p.texels.data(), p.w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_Texture* target = SDL_CreateTexture(m_r, m_format, SDL_TEXTUREACCESS_TARGET, k.w, k.h);
    SDL_SetRenderTarget(m_r, target);
    SDL_SetRenderDrawColor(m_r, 0, 0, 0, 0);
    SDL_RenderClear(m_r);
    const SDL_FRect dst{static_cast<float>(k.x), static_cast<float>(k.y), static_cast<float>(p.w),
                        static_cast<float>(p.h)};
    SDL_RenderCopyExF(m_r, tex, nullptr, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    std::vector<Uint32> out(static_cast<std::size_t>(k.w) * k.h);
    SDL_RenderReadPixels(m_r, nullptr, m_format, out.data(), k.w * 4);
    SDL_SetRenderTarget(m_r, nullptr);
    SDL_DestroyTexture(target);
    SDL_DestroyTexture(tex);
    for (Uint32& px : out) {
      const Uint32 a = px >> 24;
      if (a == 0 || a == 255) continue;
      Uint32 o = a << 24;
      for (int s = 0; s < 24; s += 8) o |= std::min<Uint32>(255, (((px >> s) & 0xff) * 255 + a / 2) / a) << s;
      px = o;
    }
    return out;
  }

 private:
  Uint32 m_format;
  SDL_Surface* m_screen;
  SDL_Renderer* m_r;
};

std::vector<Uint32> by_hand(const Picture& p, Uint32 format, double angle, int flip, const Kept& k) {
  std::vector<Uint32> out(static_cast<std::size_t>(k.w) * k.h, 0xdeadbeef);
  const TexelSource src{p.texels.data(), p.w * 4, p.w, p.h, format};
  turn_picture(src, angle, flip, k.x, k.y, TurnTarget{out.data(), k.w * 4, k.w, k.h});
  return out;
}

// The first differing pixel, or nothing.
std::string difference(const std::vector<Uint32>& want, const std::vector<Uint32>& got, int w) {
  for (std::size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "pixel (%d, %d): SDL %08x, by hand %08x", static_cast<int>(i % w),
                    static_cast<int>(i / w), want[i], got[i]);
      return text;
    }
  return {};
}

struct Size {
  int w, h;
};

class SoftRotate : public ::testing::TestWithParam<Uint32> {};

TEST_P(SoftRotate, TurnsExactlyAsSdlDoes) {
  const Uint32 format = GetParam();
  ASSERT_TRUE(soft_rotate_takes(format));
  const BySdl sdl(format);
  ASSERT_TRUE(sdl.ready()) << SDL_GetError();
  std::mt19937 rng(24);
  const double angles[] = {1,  2,   3,   5,   7,    10,   17,   30,  44,   45,   46,   60,  89,
                           90, 91,  120, 135, 179,  180,  181,  270, 300,  359,  360,  450, -1,
                           -2, -45, -89, -90, -179, -180, -270, 0,   0.25, 12.5, 33.3, -0.7};
  const int flips[] = {SDL_FLIP_NONE, SDL_FLIP_HORIZONTAL, SDL_FLIP_VERTICAL, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL};
  const Size sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 5}, {13, 9}, {40, 40}, {97, 23}, {17, 88}, {75, 74}};
  int compared = 0;
  for (const Size size : sizes)
    for (int kind = 0; kind < 2; ++kind) {
      const Picture p = kind == 0 ? noise(size.w, size.h, rng) : soft(size.w, size.h, rng);
      for (const double angle : angles)
        for (const int flip : flips) {
          // Placed as the kept pictures place it, and cut by the target's edges.
          Kept k = kept_for(p.w, p.h, angle);
          for (const Kept place : {k, Kept{k.w - 3, k.h - 2, k.x - 4, k.y - 3}}) {
            if (place.w < 1 || place.h < 1) continue;
            const std::string d =
                difference(sdl.turn(p, angle, flip, place), by_hand(p, format, angle, flip, place), place.w);
            ASSERT_EQ(d, "") << size.w << "x" << size.h << (kind ? " soft" : " noise") << " at " << angle
                             << " degrees, flip " << flip << ", at " << place.x << "," << place.y << " in " << place.w
                             << "x" << place.h;
            ++compared;
          }
        }
    }
  EXPECT_GT(compared, 2000);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SoftRotate, ::testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888));

}  // namespace
}  // namespace eng::sdl

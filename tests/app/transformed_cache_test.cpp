// Pictures kept scaled and turned for SDL's software renderer: copied from the
// kept picture they look as drawn directly, their soft edges keep their colour,
// only what stays as it is gets kept, and the kept pictures stay within their
// budget.
#include "engine/sdl/transformed_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/resources.h"
#include "tests/support/soft_canvas.h"

namespace talvesh::test {
namespace {

constexpr int kW = 320, kH = 240;

// A software renderer on a canvas of its own, kW x kH.
struct Canvas : SoftCanvas {
  Canvas() : SoftCanvas(kW, kH) {}
};

// A picture of w x h texels: an ellipse of `rgb` (or of colours changing across
// it), more opaque towards its bottom right, with an edge fading out over a few
// texels, clear around it.
void paint(platform::Sprite& s, int w, int h, std::optional<SDL_Color> rgb = std::nullopt,
           Uint32 format = SDL_PIXELFORMAT_RGBA32) {
  s.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  s.w = w;
  s.h = h;
  auto* px = static_cast<std::uint8_t*>(s.surface->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = px + y * s.surface->pitch + x * 4;
      const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f - 1), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f - 1);
      const float d = std::sqrt(dx * dx + dy * dy);
      p[0] = rgb ? rgb->r : static_cast<std::uint8_t>(x * 255 / w);
      p[1] = rgb ? rgb->g : static_cast<std::uint8_t>(y * 255 / h);
      p[2] = rgb ? rgb->b : 160;
      // Fading towards the top left corner: turned or flipped the wrong way, it shows.
      const float fade = 0.25f + 0.75f * static_cast<float>(x + y) / static_cast<float>(w + h);
      p[3] = static_cast<std::uint8_t>(std::clamp((1 - d) * w / 8, 0.0f, 1.0f) * fade * 255);
    }
}

eng::DrawItem item(platform::Sprite& s, eng::ScreenRect r, float angle, std::uint8_t flip) {
  eng::DrawItem it;
  it.type = eng::DrawItem::Type::Sprite;
  it.sprite = &s;
  it.rect = r;
  it.angle = angle;
  it.flip = flip;
  it.color = {255, 255, 255, 255};
  return it;
}

// As the renderer draws a picture it does not keep.
void draw_directly(SDL_Renderer* r, SDL_Texture* tex, const eng::DrawItem& it) {
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  const SDL_FRect dst{it.rect.x, it.rect.y, it.rect.w, it.rect.h};
  SDL_RenderCopyExF(r, tex, nullptr, &dst, it.angle, nullptr, static_cast<SDL_RendererFlip>(it.flip));
}

// How much a picture changes a canvas of one colour, and about which point.
struct Ink {
  double weight = 0, x = 0, y = 0;
};

Ink ink(const std::vector<std::uint8_t>& px, SDL_Color bg) {
  Ink k;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * kW + x) * 4;
      const double w = std::abs(p[0] - bg.r) + std::abs(p[1] - bg.g) + std::abs(p[2] - bg.b);
      k.weight += w;
      k.x += w * x;
      k.y += w * y;
    }
  if (k.weight > 0) {
    k.x /= k.weight;
    k.y /= k.weight;
  }
  return k;
}

struct Shape {
  const char* what;
  eng::ScreenRect rect;
  float angle;
  std::uint8_t flip;
};

class KeptPicture : public ::testing::TestWithParam<Shape> {};

TEST_P(KeptPicture, LooksAsDrawnDirectly) {
  const Shape& row = GetParam();
  Canvas direct, kept;
  ASSERT_NE(direct.sdl(), nullptr);
  // White over black: how bright a pixel is tells how much of the picture covers it.
  platform::Sprite s;
  paint(s, 96, 128, SDL_Color{255, 255, 255, 255});
  SDL_Texture* tex = s.texture(direct.sdl());
  ASSERT_NE(tex, nullptr);
  const eng::DrawItem it = item(s, row.rect, row.angle, row.flip);
  const SDL_Color background{0, 0, 0, 255};
  direct.clear(background);
  draw_directly(direct.sdl(), tex, it);
  const std::vector<std::uint8_t> want = direct.pixels();

  platform::Sprite s2;
  paint(s2, 96, 128, SDL_Color{255, 255, 255, 255});
  SDL_Texture* tex2 = s2.texture(kept.sdl());
  eng::sdl::TransformedCache cache(kept.sdl());
  const eng::DrawItem it2 = item(s2, row.rect, row.angle, row.flip);
  for (int frame = 0; frame < 2; ++frame) {
    cache.begin_frame(kW, kH);
    kept.clear(background);
    EXPECT_EQ(cache.draw(it2, s2, tex2), frame == 1) << row.what << ": kept from its second frame on";
  }
  const Ink a = ink(want, background), b = ink(kept.pixels(), background);
  ASSERT_GT(a.weight, 0) << row.what;
  // The same picture in the same place: as much of it to within a hundredth,
  // its centre within a tenth of a pixel.
  EXPECT_NEAR(b.weight / a.weight, 1, 0.01) << row.what;
  EXPECT_NEAR(b.x, a.x, 0.1) << row.what;
  EXPECT_NEAR(b.y, a.y, 0.1) << row.what;
  // Pixel by pixel, where either shows the picture: a level or two at most on average.
  double diff = 0;
  int touched = 0;
  const std::vector<std::uint8_t> got = kept.pixels();
  for (std::size_t i = 0; i < got.size(); i += 4) {
    const bool shown = got[i] != background.r || got[i + 1] != background.g || got[i + 2] != background.b ||
                       want[i] != background.r || want[i + 1] != background.g || want[i + 2] != background.b;
    if (!shown) continue;
    ++touched;
    for (int c = 0; c < 3; ++c) diff += std::abs(int(got[i + c]) - int(want[i + c]));
  }
  EXPECT_LE(diff / (3.0 * touched), 2.0) << row.what;
}

TEST_P(KeptPicture, SoftEdgesKeepTheirColour) {
  // White over white stays white: colours darkened by their alpha would show a dark rim.
  const Shape& row = GetParam();
  Canvas kept;
  platform::Sprite s;
  paint(s, 96, 128, SDL_Color{255, 255, 255, 255});
  SDL_Texture* tex = s.texture(kept.sdl());
  eng::sdl::TransformedCache cache(kept.sdl());
  const eng::DrawItem it = item(s, row.rect, row.angle, row.flip);
  for (int frame = 0; frame < 2; ++frame) {
    cache.begin_frame(kW, kH);
    kept.clear({255, 255, 255, 255});
    ASSERT_EQ(cache.draw(it, s, tex), frame == 1);
  }
  const std::vector<std::uint8_t> got = kept.pixels();
  EXPECT_GE(*std::min_element(got.begin(), got.end()), 250) << row.what;
}

TEST_P(KeptPicture, TurnedByTheEngineAsBySdl) {
  // Kept pictures turned by the engine's own code and by SDL's renderer give the
  // same screen, every byte, tinted and faded, for pictures in either layout.
  const Shape& row = GetParam();
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    std::vector<std::uint8_t> screens[2];
    std::uint64_t turned[2] = {};
    for (int own = 0; own < 2; ++own) {
      Canvas c;
      platform::Sprite s;
      paint(s, 96, 128, std::nullopt, format);
      SDL_Texture* tex = s.texture(c.sdl());
      ASSERT_NE(tex, nullptr);
      eng::sdl::TransformedCache cache(c.sdl());
      cache.set_own_turning(own == 1);
      eng::DrawItem it = item(s, row.rect, row.angle, row.flip);
      it.color = {250, 180, 90, 200};
      for (int frame = 0; frame < 2; ++frame) {
        cache.begin_frame(kW, kH);
        c.clear({30, 90, 160, 255});
        ASSERT_EQ(cache.draw(it, s, tex), frame == 1) << row.what;
      }
      screens[own] = c.pixels();
      turned[own] = cache.stats().turned;
    }
    EXPECT_EQ(turned[0], 0u) << row.what;
    EXPECT_TRUE(screens[0] == screens[1]) << row.what << " in layout " << SDL_GetPixelFormatName(format);
    // The engine turns what is turned or flipped, from a scaled copy of the same layout.
    const bool scaled = row.rect.w != 96 || row.rect.h != 128;
    const bool takes = (row.angle != 0 || row.flip != 0) && (!scaled || format == SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(turned[1], takes ? 1u : 0u) << row.what << " in layout " << SDL_GetPixelFormatName(format);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, KeptPicture,
                         ::testing::Values(Shape{"turned", {60.4f, 50.7f, 96, 128}, 17, 0},
                                           Shape{"shrunk", {30.5f, 20.25f, 48, 64}, 0, 0},
                                           Shape{"enlarged and turned back", {70, 20, 144, 180}, -8, 0},
                                           Shape{"shrunk, mirrored and turned", {100, 60, 60, 80}, 33, 1},
                                           Shape{"upside down", {10, 10, 96, 128}, 0, 2},
                                           Shape{"a quarter turn", {120, 40, 72, 96}, 90, 0}));

// How often an item drawn twelve frames running is copied from a kept picture.
struct Motion {
  const char* what;
  float grow, turn, move;  // a frame
  int kept_frames;
};

class KeptWhen : public ::testing::TestWithParam<Motion> {};

TEST_P(KeptWhen, OnlyWhatStaysAsItIs) {
  const Motion& row = GetParam();
  Canvas c;
  platform::Sprite s;
  paint(s, 96, 128);
  SDL_Texture* tex = s.texture(c.sdl());
  eng::sdl::TransformedCache cache(c.sdl());
  int kept = 0;
  for (int f = 0; f < 12; ++f) {
    cache.begin_frame(kW, kH);
    const eng::DrawItem it =
        item(s, {20 + f * row.move, 20, 60 + f * row.grow, 80 + f * row.grow}, 3 + f * row.turn, 0);
    if (cache.draw(it, s, tex)) ++kept;
  }
  EXPECT_EQ(kept, row.kept_frames) << row.what;
  if (row.kept_frames == 0) {
    EXPECT_EQ(cache.size(), 0u) << row.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeptWhen,
    ::testing::Values(Motion{"still", 0, 0, 0, 11}, Motion{"moving", 0, 0, 3.3f, 11},
                      Motion{"growing a pixel a frame", 1, 0, 0, 0},
                      // 60 to 62.2 wide: a new whole size at frames 5 and 10, each kept from its second frame.
                      Motion{"growing a fifth of a pixel a frame", 0.2f, 0, 0, 9},
                      // 3 to 3.55 degrees: a new step at frame 10, made at once (it turned slowly until then).
                      Motion{"turning slowly", 0, 0.05f, 0, 11}, Motion{"turning by a degree a frame", 0, 1, 0, 0}));

TEST(KeptPictures, StayWithinTheirBudgetAndGoWhenNotDrawn) {
  Canvas c;
  platform::Sprite s;
  paint(s, 96, 128);
  SDL_Texture* tex = s.texture(c.sdl());
  eng::sdl::TransformedCache cache(c.sdl());
  constexpr std::size_t kBudget = 64 * 1024;
  cache.set_budget(kBudget);
  std::size_t most = 0;
  for (int size = 20; size < 120; ++size) {
    // Each size twice running, so that it is kept.
    const eng::DrawItem it = item(s, {10, 10, static_cast<float>(size), 60}, 0, 0);
    for (int f = 0; f < 2; ++f) {
      cache.begin_frame(kW, kH);
      cache.draw(it, s, tex);
      EXPECT_LE(cache.bytes(), kBudget) << size;
    }
    most = std::max(most, cache.size());
  }
  EXPECT_GT(cache.size(), 0u);
  EXPECT_LT(most, 40u) << "older pictures go as new ones come";
  // One bigger than the whole budget is drawn directly.
  const eng::DrawItem big = item(s, {0, 0, 200, 200}, 0, 0);
  for (int f = 0; f < 2; ++f) {
    cache.begin_frame(kW, kH);
    EXPECT_FALSE(cache.draw(big, s, tex));
  }
  for (std::uint64_t f = 0; f <= eng::sdl::TransformedCache::kIdleFrames; ++f) cache.begin_frame(kW, kH);
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

// Pictures alike but each its own, with their textures for a canvas.
struct Pictures {
  std::vector<std::unique_ptr<platform::Sprite>> sprites;
  std::vector<SDL_Texture*> textures;
  Pictures(Canvas& c, int n) {
    for (int k = 0; k < n; ++k) {
      sprites.push_back(std::make_unique<platform::Sprite>());
      paint(*sprites.back(), 96, 128);
      textures.push_back(sprites.back()->texture(c.sdl()));
    }
  }
  // Draws each turned in `rect` through the cache as a frame; how many came from kept pictures.
  int frame(eng::sdl::TransformedCache& cache, eng::ScreenRect rect, std::size_t count) {
    cache.begin_frame(kW, kH);
    int copied = 0;
    for (std::size_t k = 0; k < count; ++k)
      if (cache.draw(item(*sprites[k], rect, 10, 0), *sprites[k], textures[k])) ++copied;
    return copied;
  }
};

// Bytes of the kept picture of one item in `rect` turned as Pictures turns them.
std::size_t kept_bytes(Canvas& c, eng::ScreenRect rect) {
  Pictures one(c, 1);
  eng::sdl::TransformedCache cache(c.sdl());
  for (int f = 0; f < 2; ++f) one.frame(cache, rect, 1);
  return cache.bytes();
}

TEST(KeptPictures, MoreThanTheBudgetHoldsAreDrawnDirectlyNotMadeAgainEveryFrame) {
  Canvas c;
  // Twenty pictures in use, room for eight of them.
  const eng::ScreenRect rect{10, 10, 60, 80};
  const std::size_t each = kept_bytes(c, rect);
  ASSERT_GT(each, 0u);
  Pictures pictures(c, 20);
  eng::sdl::TransformedCache cache(c.sdl());
  cache.set_budget(8 * each + each / 2);
  int copied = 0;
  for (int f = 0; f < 12; ++f) copied = pictures.frame(cache, rect, 20);
  EXPECT_EQ(cache.stats().made, 8u) << "the pictures in use stay; none is made again";
  EXPECT_EQ(copied, 8);
  EXPECT_EQ(cache.stats().full, 11u * 12) << "the others are drawn directly, frame after frame";
}

TEST(KeptPictures, TheBudgetGrowsWithWhatTheFramesDrawUpToItsMost) {
  Canvas c;
  const eng::ScreenRect rect{10, 10, 150, 200};
  const std::size_t each = kept_bytes(c, rect);
  const std::size_t screen = std::size_t{kW} * kH * 4;
  const std::size_t least = eng::sdl::TransformedCache::kBaseBudget + 2 * screen;
  const std::size_t most = eng::sdl::TransformedCache::kBaseBudget + eng::sdl::TransformedCache::kMostScreens * screen;
  // More pictures than the least budget holds but fewer than the most; then more than the most.
  const std::size_t fit = most / each - 1, too_many = 2 * (most / each);
  ASSERT_GT(fit * each, least);
  Pictures pictures(c, static_cast<int>(too_many));
  for (std::size_t count : {fit, too_many}) {
    eng::sdl::TransformedCache cache(c.sdl());
    int copied = 0;
    for (int f = 0; f < 12; ++f) {
      copied = pictures.frame(cache, rect, count);
      EXPECT_LE(cache.bytes(), cache.budget());
      EXPECT_LE(cache.budget(), most);
    }
    if (count == fit) {
      EXPECT_EQ(copied, static_cast<int>(count)) << "all kept once the budget has grown";
      EXPECT_EQ(cache.stats().made, count);
    } else {
      EXPECT_LT(copied, static_cast<int>(count));
      EXPECT_LE(cache.stats().made, most / each) << "past its most, none is made again";
    }
  }
}

TEST(KeptPictures, ATurningPictureKeepsOnlyItsLatestStepsAndIsMadeOnceAStep) {
  Canvas c;
  platform::Sprite s;
  paint(s, 96, 128);
  SDL_Texture* tex = s.texture(c.sdl());
  eng::sdl::TransformedCache cache(c.sdl());
  // A quarter of a degree a frame from 20 degrees: a new whole degree every four frames, 16 in all.
  for (int f = 0; f < 60; ++f) {
    cache.begin_frame(kW, kH);
    cache.draw(item(s, {10, 10, 60, 80}, 20.0f + 0.25f * static_cast<float>(f), 0), s, tex);
    EXPECT_LE(cache.size(), 1 + eng::sdl::TransformedCache::kTurnedIdleFrames) << f;
  }
  EXPECT_EQ(cache.stats().made, 16u);
}

// An accelerated renderer where the machine has one (GL drawn in software will do),
// on an offscreen window; asked for by its driver, whatever a hint names. The
// GL libraries keep memory to the end, which the leak checker is told to let be.
struct GlCanvas {
#if defined(__SANITIZE_ADDRESS__)
  struct Unchecked {
    Unchecked() { __lsan_disable(); }
    ~Unchecked() { __lsan_enable(); }
  } unchecked;
#endif
  bool video = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  GlCanvas() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    int driver = -1;
    for (int i = 0; video && i < SDL_GetNumRenderDrivers(); ++i) {
      SDL_RendererInfo info{};
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0) driver = i;
    }
    if (driver >= 0) window = SDL_CreateWindow("kept", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (window) sdl = SDL_CreateRenderer(window, driver, SDL_RENDERER_ACCELERATED);
  }
  ~GlCanvas() {
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

TEST(KeptPictures, AnAcceleratedRendererKeepsNoneAndNeverReadsPixelsBack) {
  GlCanvas gl;
  if (!gl.sdl) GTEST_SKIP() << "no accelerated renderer: " << SDL_GetError();
  platform::Sprite s;
  paint(s, 96, 128);
  SDL_Texture* tex = s.texture(gl.sdl);
  ASSERT_NE(tex, nullptr);
  eng::sdl::TransformedCache cache(gl.sdl);
  EXPECT_FALSE(cache.serves());
  // Still and turned, scaled and flipped: what a software renderer would keep from its second frame.
  for (int f = 0; f < 4; ++f) {
    cache.begin_frame(kW, kH);
    EXPECT_FALSE(cache.draw(item(s, {10, 10, 60, 80}, 17, 0), s, tex));
    EXPECT_FALSE(cache.draw(item(s, {100, 10, 48, 64}, 0, 1), s, tex));
  }
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.stats().made, 0u) << "a picture is kept only by rendering it and reading it back";
  Canvas soft;
  EXPECT_TRUE(eng::sdl::TransformedCache(soft.sdl()).serves());
}

TEST(KeptPictures, ASpriteMadeWhereAnotherWasGetsItsOwnPicture) {
  // The second sprite lies at the first one's address, with other pixels.
  Canvas c;
  eng::sdl::TransformedCache cache(c.sdl());
  std::optional<platform::Sprite> s;
  s.emplace();
  paint(*s, 96, 128, SDL_Color{255, 0, 0, 255});
  const eng::DrawItem it = item(*s, {40, 40, 48, 64}, 0, 0);
  for (int f = 0; f < 2; ++f) {
    cache.begin_frame(kW, kH);
    cache.draw(it, *s, s->texture(c.sdl()));
  }
  ASSERT_EQ(cache.size(), 1u);
  s.reset();
  s.emplace();
  paint(*s, 96, 128, SDL_Color{0, 0, 255, 255});
  for (int f = 0; f < 2; ++f) {
    cache.begin_frame(kW, kH);
    c.clear({0, 0, 0, 255});
    cache.draw(it, *s, s->texture(c.sdl()));
  }
  const std::vector<std::uint8_t> got = c.pixels();
  const std::size_t centre = (static_cast<std::size_t>(72) * kW + 64) * 4;
  EXPECT_LT(got[centre], 10);
  EXPECT_GT(got[centre + 2], 100);
}

}  // namespace
}  // namespace talvesh::test

#include "engine/sdl/soft_blit.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::sdl {

namespace {

// How SDL copies a picture unscaled, by the blitter it picks for the case.
enum class Kind {
  none,         // left to SDL
  copy,         // the same layout, nothing blended: rows copied
  pixel_alpha,  // blended unmodulated, the colours lying alike: its pixel-alpha blitter
  other_order,  // blended unmodulated, red and blue the other way round: its layout-decoding one
  modulated,    // tinted, faded or added: its generic blitter, one step after another
};

// The 8888 layouts taken, alpha (or nothing) in the top byte; whether red is the low byte.
bool layout(Uint32 format, bool& red_low, bool& alpha) {
  switch (format) {
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_RGB888:
      red_low = false;
      break;
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_BGR888:
      red_low = true;
      break;
    default:
      return false;
  }
  alpha = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888;
  return true;
}

bool unmodulated(SDL_Color m) { return m.r == 255 && m.g == 255 && m.b == 255 && m.a == 255; }

Kind kind_of(Uint32 src_format, Uint32 dst_format, const BlitMode& mode) {
  bool src_red_low = false, src_alpha = false, dst_red_low = false, dst_alpha = false;
  if (!layout(src_format, src_red_low, src_alpha) || !layout(dst_format, dst_red_low, dst_alpha)) return Kind::none;
  switch (mode.blend) {
    case SDL_BLENDMODE_NONE:
      return src_format == dst_format && unmodulated(mode.mod) ? Kind::copy : Kind::none;
    case SDL_BLENDMODE_BLEND:
      if (!src_alpha) return Kind::none;
      if (!unmodulated(mode.mod)) return Kind::modulated;
      return src_red_low == dst_red_low ? Kind::pixel_alpha : Kind::other_order;
    case SDL_BLENDMODE_ADD:
      return src_alpha ? Kind::modulated : Kind::none;
    default:
      return Kind::none;
  }
}

// x / 255 for x up to 255 * 255, as SDL's generic blitter divides.
inline Uint32 div255(Uint32 x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's pixel-alpha blitter where source and target lie alike (x86's, with
// vector registers): each byte s * a / 256 + d * (255 - a) / 256, the alpha
// byte from 255 * a; a clear pixel leaves the target, an opaque one is copied.
inline Uint32 pixel_alpha_one(Uint32 sp, Uint32 dp) {
  const Uint32 a = sp >> 24, ia = 255 - a;
  const Uint32 rb = ((((sp & 0xff00ff) * a) >> 8) & 0xff00ff) + ((((dp & 0xff00ff) * ia) >> 8) & 0xff00ff);
  const Uint32 g = ((((sp >> 8) & 0xff) * a) >> 8) + ((((dp >> 8) & 0xff) * ia) >> 8);
  const Uint32 al = ((a * 255) >> 8) + (((dp >> 24) * ia) >> 8);
  const Uint32 mixed = rb | g << 8 | al << 24;
  return a == 0 ? dp : a == 255 ? sp : mixed;
}

#if defined(__SSE2__)
// Four pixels at once, a channel to a 16-bit lane (the products fit).
inline __m128i mix_lanes(__m128i s, __m128i d) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
  const __m128i s255 = _mm_or_si128(s, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
  const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s255, a), 8), _mm_srli_epi16(_mm_mullo_epi16(d, ia), 8));
}

inline void pixel_alpha(const Uint32* __restrict s, Uint32* __restrict d, int n) {
  int i = 0;
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255);
  for (; i + 4 <= n; i += 4) {
    const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i lo = mix_lanes(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
    const __m128i hi = mix_lanes(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    const __m128i a = _mm_srli_epi32(sp, 24);
    const __m128i clear = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, full);
    const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(dp, clear), _mm_and_si128(sp, opaque)),
                                     _mm_andnot_si128(_mm_or_si128(clear, opaque), mixed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
  for (; i < n; ++i) d[i] = pixel_alpha_one(s[i], d[i]);
}
#else
inline void pixel_alpha(const Uint32* __restrict s, Uint32* __restrict d, int n) {
  for (int i = 0; i < n; ++i) d[i] = pixel_alpha_one(s[i], d[i]);
}
#endif

// SDL's blitter decoding each layout, blending red and blue lying the other way
// round: each colour d + (s - d) * a / 256 rounded down, alpha a + (255 - a) * da
// / 256; a clear pixel leaves the target, an opaque one is put in with alpha 255.
inline Uint32 swap_red_blue(Uint32 p) { return (p & 0xff00ff00) | ((p >> 16) & 0xff) | ((p & 0xff) << 16); }

inline void other_order(const Uint32* __restrict s, Uint32* __restrict d, int n) {
  for (int i = 0; i < n; ++i) {
    const Uint32 sp = swap_red_blue(s[i]), dp = d[i];
    const auto a = static_cast<int>(sp >> 24);
    const auto mix = [&](int shift) {
      const auto sc = static_cast<int>((sp >> shift) & 0xff), dc = static_cast<int>((dp >> shift) & 0xff);
      return static_cast<Uint32>(dc + (((sc - dc) * a) >> 8)) << shift;
    };
    const auto da = static_cast<int>(dp >> 24);
    const Uint32 mixed = mix(0) | mix(8) | mix(16) | static_cast<Uint32>(a + (((255 - a) * da) >> 8)) << 24;
    d[i] = a == 0 ? dp : a == 255 ? sp : mixed;
  }
}

// Pixels are taken a few at a time: where all are clear the target is not
// even read (pictures turned in their square are clear round about), where all
// are opaque they are put in as they are.
constexpr int kRun = 8;

template <bool Swap>
void by_runs(const Uint32* __restrict s, Uint32* __restrict d, int n) {
  const auto blend = [](const Uint32* from, Uint32* to, int count) {
    if constexpr (Swap)
      other_order(from, to, count);
    else
      pixel_alpha(from, to, count);
  };
  int i = 0;
  for (; i + kRun <= n; i += kRun) {
    Uint32 any = 0, all = ~Uint32{0};
    for (int k = 0; k < kRun; ++k) {
      any |= s[i + k];
      all &= s[i + k];
    }
    if ((any >> 24) == 0) continue;
    if ((all >> 24) != 255)
      blend(s + i, d + i, kRun);
    else if constexpr (Swap)
      for (int k = 0; k < kRun; ++k) d[i + k] = swap_red_blue(s[i + k]);
    else
      std::memcpy(d + i, s + i, sizeof(Uint32) * kRun);
  }
  blend(s + i, d + i, n - i);
}

// The last step of SDL's generic blitter and of its rectangle filler: a colour
// already premultiplied by its alpha a, blended over the target pixel (alpha
// too, where the target keeps it) or added to it, each channel at most 255 (the
// target's alpha kept); a target without alpha gets a zero top byte.
template <bool Add, bool DstAlpha>
inline Uint32 over(Uint32 c0, Uint32 c1, Uint32 c2, Uint32 a, Uint32 dp) {
  const Uint32 ia = 255 - a;
  const Uint32 d0 = dp & 0xff, d1 = (dp >> 8) & 0xff, d2 = (dp >> 16) & 0xff, da = dp >> 24;
  Uint32 o0 = 0, o1 = 0, o2 = 0, oa = 0;
  if constexpr (Add) {
    o0 = std::min<Uint32>(c0 + d0, 255);
    o1 = std::min<Uint32>(c1 + d1, 255);
    o2 = std::min<Uint32>(c2 + d2, 255);
    oa = da;
  } else {
    o0 = c0 + div255(ia * d0);
    o1 = c1 + div255(ia * d1);
    o2 = c2 + div255(ia * d2);
    oa = a + div255(ia * da);
  }
  return o0 | o1 << 8 | o2 << 16 | (DstAlpha ? oa << 24 : 0);
}

// The factors of the generic blitter, by the target's byte: colour modulation
// (red, green, blue where the target keeps them) and alpha modulation.
struct Factors {
  Uint32 m0, m1, m2, ma;
};

// SDL's generic blitter: the colour tinted, alpha faded, colour premultiplied
// by alpha, then blended (alpha too, into a target that keeps it) or added
// (the target's alpha kept); a target without alpha gets a zero top byte.
// `Swap`: red and blue lie the other way round in the source.
template <bool Add, bool DstAlpha, bool Swap>
void modulated_row(const Uint32* __restrict s, Uint32* __restrict d, int n, Factors f) {
  for (int i = 0; i < n; ++i) {
    Uint32 sp = s[i];
    if constexpr (Swap) sp = (sp & 0xff00ff00) | ((sp >> 16) & 0xff) | ((sp & 0xff) << 16);
    const Uint32 dp = d[i];
    const Uint32 a = div255((sp >> 24) * f.ma);
    const Uint32 c0 = div255(div255((sp & 0xff) * f.m0) * a);
    const Uint32 c1 = div255(div255(((sp >> 8) & 0xff) * f.m1) * a);
    const Uint32 c2 = div255(div255(((sp >> 16) & 0xff) * f.m2) * a);
    d[i] = over<Add, DstAlpha>(c0, c1, c2, a, dp);
  }
}

using Row = void (*)(const Uint32*, Uint32*, int, Factors);

template <bool Add, bool DstAlpha>
Row modulated_for(bool swap) {
  return swap ? &modulated_row<Add, DstAlpha, true> : &modulated_row<Add, DstAlpha, false>;
}

// Copies the rows of the rectangle (in the target's pixels) that the source,
// placed at (x, y), covers.
void blit_rows(const TexelSource& src, SDL_Surface* dst, const SDL_Rect& r, int x, int y, Kind kind,
               const BlitMode& mode) {
  bool src_red_low = false, src_alpha = false, dst_red_low = false, dst_alpha = false;
  layout(src.format, src_red_low, src_alpha);
  layout(dst->format->format, dst_red_low, dst_alpha);
  const auto* from = static_cast<const Uint8*>(src.pixels) + static_cast<std::ptrdiff_t>(r.y - y) * src.pitch +
                     static_cast<std::ptrdiff_t>(r.x - x) * 4;
  auto* to = static_cast<Uint8*>(dst->pixels) + static_cast<std::ptrdiff_t>(r.y) * dst->pitch +
             static_cast<std::ptrdiff_t>(r.x) * 4;
  const SDL_Color m = mode.mod;
  const Factors f{dst_red_low ? m.r : m.b, m.g, dst_red_low ? m.b : m.r, m.a};
  const bool swap = src_red_low != dst_red_low;
  Row row = nullptr;
  if (kind == Kind::modulated) {
    const bool add = mode.blend == SDL_BLENDMODE_ADD;
    row = add ? (dst_alpha ? modulated_for<true, true>(swap) : modulated_for<true, false>(swap))
              : (dst_alpha ? modulated_for<false, true>(swap) : modulated_for<false, false>(swap));
  }
  for (int k = 0; k < r.h; ++k, from += src.pitch, to += dst->pitch) {
    const auto* s = reinterpret_cast<const Uint32*>(from);
    auto* d = reinterpret_cast<Uint32*>(to);
    switch (kind) {
      case Kind::copy:
        std::memcpy(d, s, static_cast<std::size_t>(r.w) * 4);
        break;
      case Kind::pixel_alpha:
        by_runs<false>(s, d, r.w);
        break;
      case Kind::other_order:
        by_runs<true>(s, d, r.w);
        break;
      case Kind::modulated:
        row(s, d, r.w, f);
        break;
      case Kind::none:
        return;
    }
  }
}

// What SDL's blitter for a case is tried on: every alpha, under colours and
// over targets that step through the channels' values.
bool agrees_with_sdl(Uint32 src_format, Uint32 dst_format, const BlitMode& mode, Kind kind) {
  constexpr int kW = 256, kH = 24;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, src_format);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, dst_format);
  bool same = src && dst;
  if (same) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const auto v = static_cast<Uint32>(x), w = static_cast<Uint32>(y);
        static_cast<Uint32*>(src->pixels)[y * kW + x] =
            v << 24 | ((w * 37 + v * 11) & 0xff) << 16 | ((w * 91 + 7) & 0xff) << 8 | ((255 - w * 11 - v) & 0xff);
        static_cast<Uint32*>(dst->pixels)[y * kW + x] = ((v * 3 + w) & 0xff) << 24 | ((v * 13 + w * 5) & 0xff) << 16 |
                                                        ((w * 29 + v) & 0xff) << 8 | ((v ^ (w * 17)) & 0xff);
      }
    std::vector<Uint32> ours(static_cast<Uint32*>(dst->pixels), static_cast<Uint32*>(dst->pixels) + kW * kH);
    SDL_SetSurfaceBlendMode(src, mode.blend);
    SDL_SetSurfaceColorMod(src, mode.mod.r, mode.mod.g, mode.mod.b);
    SDL_SetSurfaceAlphaMod(src, mode.mod.a);
    same = SDL_BlitSurface(src, nullptr, dst, nullptr) == 0;
    SDL_Surface ours_surface = *dst;
    ours_surface.pixels = ours.data();
    const TexelSource texels{src->pixels, src->pitch, kW, kH, src_format};
    blit_rows(texels, &ours_surface, SDL_Rect{0, 0, kW, kH}, 0, 0, kind, mode);
    same = same && std::memcmp(ours.data(), dst->pixels, ours.size() * 4) == 0;
  }
  if (src) SDL_FreeSurface(src);
  if (dst) SDL_FreeSurface(dst);
  return same;
}

// SDL picks its blitter by the layouts, the blend and whether colour and alpha are
// modulated at all: each such case is tried once, with factors that show its rounding.
bool sdl_agrees(Uint32 src_format, Uint32 dst_format, const BlitMode& mode, Kind kind) {
  if (kind == Kind::copy) return true;
  const bool color = mode.mod.r != 255 || mode.mod.g != 255 || mode.mod.b != 255, alpha = mode.mod.a != 255;
  static std::mutex lock;
  static std::map<std::tuple<Uint32, Uint32, int, bool, bool>, bool> tried;
  const std::lock_guard<std::mutex> hold(lock);
  const auto key = std::make_tuple(src_format, dst_format, static_cast<int>(mode.blend), color, alpha);
  if (const auto it = tried.find(key); it != tried.end()) return it->second;
  BlitMode sample{mode.blend, {255, 255, 255, 255}};
  if (color) sample.mod = {201, 77, 254, 255};
  if (alpha) sample.mod.a = 183;
  const bool same = agrees_with_sdl(src_format, dst_format, sample, kind);
  tried.emplace(key, same);
  return same;
}

// SDL's rectangle filler: the colour, premultiplied by its alpha, put over each pixel.
template <bool Add, bool DstAlpha>
void fill_row(Uint32* __restrict d, int n, Uint32 c0, Uint32 c1, Uint32 c2, Uint32 a) {
  for (int i = 0; i < n; ++i) d[i] = over<Add, DstAlpha>(c0, c1, c2, a, d[i]);
}

bool fills(Uint32 dst_format, SDL_BlendMode blend) {
  bool red_low = false, alpha = false;
  return layout(dst_format, red_low, alpha) && (blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_ADD);
}

void fill_rows(SDL_Surface* dst, const SDL_Rect& r, SDL_Color c, SDL_BlendMode blend) {
  bool red_low = false, alpha = false;
  layout(dst->format->format, red_low, alpha);
  const Uint32 a = c.a;
  const Uint32 lo = div255((red_low ? c.r : c.b) * a), mid = div255(c.g * a), hi = div255((red_low ? c.b : c.r) * a);
  const bool add = blend == SDL_BLENDMODE_ADD;
  const auto row = add ? (alpha ? &fill_row<true, true> : &fill_row<true, false>)
                       : (alpha ? &fill_row<false, true> : &fill_row<false, false>);
  auto* to = static_cast<Uint8*>(dst->pixels) + static_cast<std::ptrdiff_t>(r.y) * dst->pitch +
             static_cast<std::ptrdiff_t>(r.x) * 4;
  for (int k = 0; k < r.h; ++k, to += dst->pitch) row(reinterpret_cast<Uint32*>(to), r.w, lo, mid, hi, a);
}

// SDL's filler for a layout and blend, tried once: rectangles of every alpha
// and of colours stepping through the channels' values over a varied target.
bool fill_agrees(Uint32 dst_format, SDL_BlendMode blend) {
  static std::mutex lock;
  static std::map<std::pair<Uint32, int>, bool> tried;
  const std::lock_guard<std::mutex> hold(lock);
  const auto key = std::make_pair(dst_format, static_cast<int>(blend));
  if (const auto it = tried.find(key); it != tried.end()) return it->second;
  constexpr int kW = 64, kH = 64, kSide = 4;
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, dst_format);
  SDL_Renderer* r = dst ? SDL_CreateSoftwareRenderer(dst) : nullptr;
  bool same = r != nullptr;
  if (same) {
    for (int i = 0; i < kW * kH; ++i) {
      const auto v = static_cast<Uint32>(i);
      static_cast<Uint32*>(dst->pixels)[i] = (v * 2654435761u) ^ (v << 7);
    }
    SDL_Surface ours = *dst;
    std::vector<Uint32> pixels(static_cast<Uint32*>(dst->pixels), static_cast<Uint32*>(dst->pixels) + kW * kH);
    ours.pixels = pixels.data();
    SDL_SetRenderDrawBlendMode(r, blend);
    for (int k = 0; k < (kW / kSide) * (kH / kSide); ++k) {
      const auto v = static_cast<Uint32>(k);
      const SDL_Color c{static_cast<Uint8>(v * 37), static_cast<Uint8>(v * 91 + 7), static_cast<Uint8>(255 - v * 11),
                        static_cast<Uint8>(v)};
      const SDL_Rect rect{(k % (kW / kSide)) * kSide, (k / (kW / kSide)) * kSide, kSide, kSide};
      SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(r, &rect);
      fill_rows(&ours, rect, c, blend);
    }
    same = SDL_RenderFlush(r) == 0 && std::memcmp(pixels.data(), dst->pixels, pixels.size() * 4) == 0;
  }
  if (r) SDL_DestroyRenderer(r);
  if (dst) SDL_FreeSurface(dst);
  tried.emplace(key, same);
  return same;
}

}  // namespace

bool soft_fill_takes(Uint32 dst_format, SDL_BlendMode blend) {
  return fills(dst_format, blend) && fill_agrees(dst_format, blend);
}

void soft_fill(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Rect& rect, SDL_Color color, SDL_BlendMode blend) {
  if (!dst || !fills(dst->format->format, blend)) return;
  const SDL_Rect surface{0, 0, dst->w, dst->h};
  SDL_Rect within{}, r{};
  if (!SDL_IntersectRect(&rect, &clip, &within) || !SDL_IntersectRect(&within, &surface, &r)) return;
  fill_rows(dst, r, color, blend);
}

bool soft_blit_takes(Uint32 src_format, Uint32 dst_format, const BlitMode& mode) {
  const Kind kind = kind_of(src_format, dst_format, mode);
  return kind != Kind::none && sdl_agrees(src_format, dst_format, mode, kind);
}

void soft_blit(const TexelSource& src, SDL_Surface* dst, const SDL_Rect& clip, int x, int y, const BlitMode& mode) {
  if (!dst || !src.pixels || src.w <= 0 || src.h <= 0) return;
  const Kind kind = kind_of(src.format, dst->format->format, mode);
  if (kind == Kind::none) return;
  const SDL_Rect placed{x, y, src.w, src.h}, surface{0, 0, dst->w, dst->h};
  SDL_Rect within{}, r{};
  if (!SDL_IntersectRect(&placed, &clip, &within) || !SDL_IntersectRect(&within, &surface, &r)) return;
  blit_rows(src, dst, r, x, y, kind, mode);
}

}  // namespace eng::sdl

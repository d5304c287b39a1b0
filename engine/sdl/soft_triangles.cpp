#include "engine/sdl/soft_triangles.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace eng::sdl {

namespace {

// Corners are kept in half pixels, as SDL keeps them.
struct Point {
  int x, y;
};

// The cross product AB x AC, as SDL forms it (in int).
int cross(Point a, Point b, int cx, int cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }

// Whether the edge a-b is a top or left edge (the pixels on it are drawn).
bool top_left(Point a, Point b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// Where each 8-bit channel of a 32-bit layout lies.
struct Layout {
  int r = 0, g = 0, b = 0, a = 0;
  bool alpha = false;
};

bool layout_of(Uint32 format, Layout& out) {
  int bpp = 0;
  Uint32 rm = 0, gm = 0, bm = 0, am = 0;
  if (!SDL_PixelFormatEnumToMasks(format, &bpp, &rm, &gm, &bm, &am) || bpp != 32) return false;
  auto shift = [](Uint32 mask, int& s) {
    s = std::countr_zero(mask);
    return mask != 0 && (mask >> s) == 0xff;
  };
  out.alpha = am != 0;
  return shift(rm, out.r) && shift(gm, out.g) && shift(bm, out.b) && (!out.alpha || shift(am, out.a));
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {  // b > 0
  const std::int64_t q = a / b;
  return q * b > a ? q - 1 : q;
}

// A quotient kept with its remainder, 0 <= r < d, stepped by a fixed amount.
struct Stepper {
  std::int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;
  Stepper() = default;
  Stepper(std::int64_t n, std::int64_t step, std::int64_t divisor) : d(divisor) {
    q = floor_div(n, d);
    r = n - q * d;
    dq = floor_div(step, d);
    dr = step - dq * d;
  }
  void next() {  // without a branch: the carries follow no pattern a predictor learns
    q += dq;
    r += dr;
    const std::int64_t carry = (d - 1 - r) >> 63;  // all ones when r >= d
    r -= d & carry;
    q -= carry;
  }
};

bool fits_int(std::int64_t v) { return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max(); }

// x / 255 for x <= 255 * 255, without dividing; the sum stays below 2^16.
constexpr Uint32 div255(Uint32 x) { return (x + 1 + (x >> 8)) >> 8; }

constexpr bool div255_exact() {
  for (Uint32 x = 0; x <= 255 * 255; ++x)
    if (div255(x) != x / 255) return false;
  return true;
}
static_assert(div255_exact());

// The layouts the screen and the pictures come in, known when compiled.
template <int R, int G, int B, int A>
struct Fixed {
  static constexpr int r = R, g = G, b = B, a = A < 0 ? 0 : A;
  static constexpr bool alpha = A >= 0;
};
using Argb = Fixed<16, 8, 0, 24>;
using Abgr = Fixed<0, 8, 16, 24>;
using Xrgb = Fixed<16, 8, 0, -1>;
using Xbgr = Fixed<0, 8, 16, -1>;

// The texels along a run of a row's pixels, pixel by pixel: a whole step in
// bytes, then a carry of one texel across or down whenever a remainder, kept
// from -area to -1, reaches 0. The carries are masks, not branches: they follow
// no pattern a predictor learns.
struct Walk {
  const Uint8* texels;
  std::ptrdiff_t at, step, pitch;
  std::int32_t rx, ry, drx, dry, area;

  Uint32 next() {
    const Uint32 t = *reinterpret_cast<const Uint32*>(texels + at);
    rx += drx;
    ry += dry;
    const std::int32_t across = ~(rx >> 31), down = ~(ry >> 31);
    rx -= area & across;
    ry -= area & down;
    at += step + (across & 4) + (down & pitch);
    return t;
  }
};

// What one run of a row's pixels needs.
struct Span {
  Uint32* out;
  int count;
  Walk walk;
  SDL_Color color;
};

// Blends a run of pixels, each step as SDL's generic blitter takes it
// (tint, then alpha premultiplied, then blended or added), whatever the layouts.
// Multiplying by 255 and dividing by it changes nothing, so every pixel takes
// the same steps whatever the tint.
template <bool Add, class S, class D>
void blend_span(const S& sl, const D& dl, const Span& sp) {
  const Uint32 mr = sp.color.r, mg = sp.color.g, mb = sp.color.b, ma = sp.color.a;
  // A clear texel leaves the pixel's channels as they were, blended or added;
  // like every pixel SDL draws, it clears a byte the layout does not use.
  const Uint32 used = dl.alpha ? 0xffffffff : 0xffu << dl.r | 0xffu << dl.g | 0xffu << dl.b;
  Walk walk = sp.walk;
  Uint32* out = sp.out;
  for (int x = 0; x < sp.count; ++x, ++out) {
    const Uint32 t = walk.next();
    const Uint32 ta = sl.alpha ? (t >> sl.a) & 0xff : 0xff;
    const Uint32 sa = div255(ta * ma);
    if (sa == 0) {
      if (!dl.alpha) *out &= used;
      continue;
    }
    const Uint32 sr = div255(div255(((t >> sl.r) & 0xff) * mr) * sa);
    const Uint32 sg = div255(div255(((t >> sl.g) & 0xff) * mg) * sa);
    const Uint32 sb = div255(div255(((t >> sl.b) & 0xff) * mb) * sa);
    const Uint32 p = *out;
    Uint32 dr = (p >> dl.r) & 0xff, dg = (p >> dl.g) & 0xff, db = (p >> dl.b) & 0xff;
    Uint32 da = dl.alpha ? (p >> dl.a) & 0xff : 0;
    if constexpr (Add) {
      dr = std::min<Uint32>(sr + dr, 255);
      dg = std::min<Uint32>(sg + dg, 255);
      db = std::min<Uint32>(sb + db, 255);
    } else {
      const Uint32 keep = 255 - sa;
      dr = sr + div255(keep * dr);
      dg = sg + div255(keep * dg);
      db = sb + div255(keep * db);
      if (dl.alpha) da = sa + div255(keep * da);
    }
    *out = dr << dl.r | dg << dl.g | db << dl.b | da << dl.a;
  }
}

// Two pixels' channels, one to a 16-bit lane in the order of their bytes:
// the same steps as above on both pixels at once, in one SSE2 register on
// x86-64 (elsewhere the compiler splits the lanes as the machine needs).
using Lanes = std::uint16_t __attribute__((vector_size(16)));
using LaneBytes = std::uint8_t __attribute__((vector_size(8)));

Lanes widen(std::uint64_t two) {
  LaneBytes b;
  std::memcpy(&b, &two, sizeof b);
  return __builtin_convertvector(b, Lanes);
}

std::uint64_t narrow(Lanes lanes) {
  const LaneBytes b = __builtin_convertvector(lanes, LaneBytes);
  std::uint64_t two;
  std::memcpy(&two, &b, sizeof two);
  return two;
}

Lanes div255(Lanes x) { return (x + 1 + (x >> 8)) >> 8; }

// Blends two texels into two pixels whose channels lie alike (D's unused
// byte where S keeps alpha). A clear texel needs no case of its own: the
// steps keep the pixel's channels as they are (and clear an unused byte).
template <bool Add, class S, class D>
std::uint64_t blend_pair(std::uint64_t texels, std::uint64_t pixels, Lanes tint) {
  constexpr int a = S::a / 8;
  constexpr std::uint16_t o = 0, f = 0xffff;
  constexpr Lanes alpha_lanes = {a == 0 ? f : o, a == 1 ? f : o, a == 2 ? f : o, a == 3 ? f : o,
                                 a == 0 ? f : o, a == 1 ? f : o, a == 2 ? f : o, a == 3 ? f : o};
  const Lanes c = div255(widen(texels) * tint);
  const Lanes sa = __builtin_shufflevector(c, c, a, a, a, a, a + 4, a + 4, a + 4, a + 4);
  // Premultiplied; the alpha lanes keep alpha to blend, nothing to add.
  const Lanes s = div255(c * (Add ? sa & ~alpha_lanes : (sa & ~alpha_lanes) | (alpha_lanes & 255)));
  const Lanes d = widen(pixels);
  Lanes out;
  if constexpr (Add) {
    out = s + d;
    out |= -(out >> 8);  // past 255: all ones, 255 in the low byte
  } else {
    out = s + div255(d * (255 - sa));
  }
  if constexpr (!D::alpha) out &= ~alpha_lanes;
  return narrow(out);
}

// A run of pixels two at a time, for layouts whose channels lie alike.
template <bool Add, class S, class D>
void blend_pairs(const Span& sp) {
  const auto tint_of = [&](int byte) -> Uint16 {
    const int shift = byte * 8;
    return shift == S::r ? sp.color.r : shift == S::g ? sp.color.g : shift == S::b ? sp.color.b : sp.color.a;
  };
  const Lanes tint = {tint_of(0), tint_of(1), tint_of(2), tint_of(3), tint_of(0), tint_of(1), tint_of(2), tint_of(3)};
  constexpr std::uint64_t alpha = std::uint64_t{0xff} << S::a, alphas = alpha | alpha << 32;
  Walk walk = sp.walk;
  Uint32* out = sp.out;
  int n = sp.count;
  for (; n >= 2; n -= 2, out += 2) {
    const std::uint64_t first = walk.next(), texels = first | std::uint64_t{walk.next()} << 32;
    // Two clear texels leave their pixels' channels as they were.
    if ((texels & alphas) == 0 && D::alpha) continue;
    std::uint64_t pixels;
    std::memcpy(&pixels, out, sizeof pixels);
    pixels = (texels & alphas) == 0 ? pixels & ~alphas : blend_pair<Add, S, D>(texels, pixels, tint);
    std::memcpy(out, &pixels, sizeof pixels);
  }
  if (n > 0) {
    const std::uint64_t texel = walk.next();
    if (texel & alpha)
      *out = static_cast<Uint32>(blend_pair<Add, S, D>(texel, *out, tint));
    else if (!D::alpha)
      *out &= ~static_cast<Uint32>(alpha);
  }
}

// The pixels' layouts as blend_span takes them: the common ones known when
// compiled, any other read at run time.
struct Layouts {
  Layout src, dst;
};
using SpanBlend = void (*)(const Layouts&, const Span&);

template <bool Add, class S, class D>
void blend_fixed(const Layouts&, const Span& sp) {
  blend_pairs<Add, S, D>(sp);
}

template <bool Add>
void blend_any(const Layouts& l, const Span& sp) {
  blend_span<Add>(l.src, l.dst, sp);
}

template <bool Add>
SpanBlend span_blend(Uint32 src_format, Uint32 dst_format) {
  const bool argb = src_format == SDL_PIXELFORMAT_ARGB8888, abgr = src_format == SDL_PIXELFORMAT_ABGR8888;
  if (argb && dst_format == SDL_PIXELFORMAT_RGB888) return blend_fixed<Add, Argb, Xrgb>;
  if (argb && dst_format == SDL_PIXELFORMAT_ARGB8888) return blend_fixed<Add, Argb, Argb>;
  if (abgr && dst_format == SDL_PIXELFORMAT_BGR888) return blend_fixed<Add, Abgr, Xbgr>;
  if (abgr && dst_format == SDL_PIXELFORMAT_ABGR8888) return blend_fixed<Add, Abgr, Abgr>;
  return blend_any<Add>;
}

}  // namespace

bool soft_triangles_draw(Uint32 src_format, Uint32 dst_format, SDL_BlendMode blend) {
  Layout s, d;
  return (blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_ADD) && layout_of(src_format, s) &&
         layout_of(dst_format, d);
}

void blit_triangle(const TexelSource& src, SDL_Surface* dst, const SDL_Rect& clip, const SDL_FPoint xy[3],
                   const SDL_FPoint uv[3], SDL_Color color, SDL_BlendMode blend) {
  Layouts layouts;
  if (!dst || !src.pixels || !layout_of(src.format, layouts.src) || !layout_of(dst->format->format, layouts.dst))
    return;
  // Corners cut to whole pixels, then in half pixels; texels of the corners.
  Point d[3], s[3];
  for (int i = 0; i < 3; ++i) {
    d[i] = {static_cast<int>(xy[i].x) * 2, static_cast<int>(xy[i].y) * 2};
    s[i] = {static_cast<int>(uv[i].x * static_cast<float>(src.w)),
            static_cast<int>(uv[i].y * static_cast<float>(src.h))};
  }
  const int signed_area = cross(d[0], d[1], d[2].x, d[2].y);
  if (signed_area == 0) return;
  const int min_x = std::min({d[0].x, d[1].x, d[2].x}), max_x = std::max({d[0].x, d[1].x, d[2].x});
  const int min_y = std::min({d[0].y, d[1].y, d[2].y}), max_y = std::max({d[0].y, d[1].y, d[2].y});
  // The last texel a corner at the texture's far edge takes.
  {
    const int sx = std::min({s[0].x, s[1].x, s[2].x}), ex = std::max({s[0].x, s[1].x, s[2].x});
    const int sy = std::min({s[0].y, s[1].y, s[2].y}), ey = std::max({s[0].y, s[1].y, s[2].y});
    for (Point& p : s) {
      if (ex > sx && p.x == ex) --p.x;
      if (ey > sy && p.y == ey) --p.y;
    }
  }
  // The corners' pixels, within the surface and the clip.
  int rx = min_x >> 1, ry = min_y >> 1;
  int rw = (max_x - min_x) >> 1, rh = (max_y - min_y) >> 1;
  {
    const int x0 = std::max({rx, 0, clip.x}), y0 = std::max({ry, 0, clip.y});
    const int x1 = std::min({rx + rw, dst->w, clip.x + clip.w}), y1 = std::min({ry + rh, dst->h, clip.y + clip.h});
    if (rw <= 0 || rh <= 0 || x1 <= x0 || y1 <= y0) return;
    rx = x0;
    ry = y0;
    rw = x1 - x0;
    rh = y1 - y0;
  }
  const bool clockwise = signed_area > 0;
  const int area = std::abs(signed_area);
  const int sign = clockwise ? 1 : -1;
  // The three edge functions at the first pixel's centre, and their steps.
  const int dx[3] = {sign * (d[1].y - d[2].y) * 2, sign * (d[2].y - d[0].y) * 2, sign * (d[0].y - d[1].y) * 2};
  const int dy[3] = {sign * (d[2].x - d[1].x) * 2, sign * (d[0].x - d[2].x) * 2, sign * (d[1].x - d[0].x) * 2};
  const int px = rx * 2 + 1, py = ry * 2 + 1;
  int row[3] = {sign * cross(d[1], d[2], px, py), sign * cross(d[2], d[0], px, py), sign * cross(d[0], d[1], px, py)};
  const int bias[3] = {top_left(d[1], d[2], clockwise) ? 0 : -1, top_left(d[2], d[0], clockwise) ? 0 : -1,
                       top_left(d[0], d[1], clockwise) ? 0 : -1};
  const std::int64_t s2x_area = std::int64_t{s[2].x} * area, s2y_area = std::int64_t{s[2].y} * area;
  if (!fits_int(s2x_area) || !fits_int(s2y_area)) return;
  const int s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x, s20y = s[0].y - s[2].y, s21y = s[1].y - s[2].y;
  // A texel's coordinate from the first two edge functions, and its step along a row.
  const Stepper step_x(0, std::int64_t{dx[0]} * s20x + std::int64_t{dx[1]} * s21x, area);
  const Stepper step_y(0, std::int64_t{dx[0]} * s20y + std::int64_t{dx[1]} * s21y, area);
  // Where each edge cuts a row: the first pixel inside an edge that rises to
  // the right, the last inside one that falls, stepped from row to row.
  Stepper cut[3];
  for (int k = 0; k < 3; ++k)
    if (dx[k] != 0) cut[k] = Stepper(std::int64_t{row[k]} + bias[k], dy[k], std::abs(dx[k]));

  const Uint32 dst_format = dst->format->format;
  const SpanBlend blend_row =
      blend == SDL_BLENDMODE_ADD ? span_blend<true>(src.format, dst_format) : span_blend<false>(src.format, dst_format);
  Span sp{};
  sp.walk.texels = static_cast<const Uint8*>(src.pixels);
  sp.walk.pitch = src.pitch;
  sp.walk.step = step_y.dq * src.pitch + step_x.dq * 4;
  sp.walk.drx = static_cast<std::int32_t>(step_x.dr);
  sp.walk.dry = static_cast<std::int32_t>(step_y.dr);
  sp.walk.area = area;
  sp.color = color;

  // Each row's pixels inside all three edges and where their texels start,
  // found a row ahead: the divisions and the window's memory (its rows lie far
  // apart, each a miss of the caches) are under way while a row is drawn.
  Span next = sp;
  auto* next_row = static_cast<Uint8*>(dst->pixels) + static_cast<std::ptrdiff_t>(ry) * dst->pitch;
  const auto find_row = [&] {
    std::int64_t lo = 0, hi = rw - 1;
    for (int k = 0; k < 3; ++k) {
      if (dx[k] > 0)
        lo = std::max(lo, -cut[k].q);
      else if (dx[k] < 0)
        hi = std::min(hi, cut[k].q);
      else if (std::int64_t{row[k]} + bias[k] < 0)
        hi = -1;
      cut[k].next();
    }
    next.count = lo <= hi ? static_cast<int>(hi - lo + 1) : 0;
    if (next.count > 0) {
      next.out = reinterpret_cast<Uint32*>(next_row) + rx + lo;
      __builtin_prefetch(next.out);
      __builtin_prefetch(next.out + next.count - 1);
      const std::int64_t w0 = row[0] + lo * dx[0], w1 = row[1] + lo * dx[1];
      const Stepper tx(w0 * s20x + w1 * s21x + s2x_area, 0, area), ty(w0 * s20y + w1 * s21y + s2y_area, 0, area);
      next.walk.at = ty.q * src.pitch + tx.q * 4;
      next.walk.rx = static_cast<std::int32_t>(tx.r - area);
      next.walk.ry = static_cast<std::int32_t>(ty.r - area);
    }
    for (int k = 0; k < 3; ++k) row[k] += dy[k];
    next_row += dst->pitch;
  };
  find_row();
  for (int y = 0; y < rh; ++y) {
    sp = next;
    if (y + 1 < rh) find_row();
    if (sp.count > 0) blend_row(layouts, sp);
  }
}

}  // namespace eng::sdl

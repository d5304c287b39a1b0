#include "engine/sdl/soft_rotate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The arithmetic below is SDL's, operation for operation, in doubles and ints:
// this file is built without fused multiply-adds, which would round differently.
namespace eng::sdl {

namespace {

// Sine and cosine in functions of their own, so that no compiler merges them
// into one sincos call: SDL calls each alone.
[[gnu::noinline]] double sine(double a) { return std::sin(a); }
[[gnu::noinline]] double cosine(double a) { return std::cos(a); }

// Where SDL places a picture of width x height turned about (cx, cy), relative
// to the item's top left corner, and how it steps across the picture (16.16
// texels for each pixel to the right) or which quarter turn it copies.
struct Turn {
  int x = 0, y = 0, w = 0, h = 0;
  int quarter = -1;  // 0 to 3 for a multiple of 90 degrees
  int isin = 0, icos = 0;
};

Turn turn_of(int width, int height, double angle, double cx, double cy) {
  // The centres of the corner texels turned, out to whole pixels.
  const double rad = angle * 0.017453292519943295;  // pi / 180
  const double sn = sine(rad), cs = cosine(rad);
  const double dx0 = 0.5 - cx, dy0 = 0.5 - cy;
  const double dx1 = static_cast<double>(width) - 0.5 - cx, dy1 = static_cast<double>(height) - 0.5 - cy;
  const double x00 = cs * dx0 - sn * dy0 + cx, x10 = cs * dx1 - sn * dy0 + cx;
  const double x01 = cs * dx0 - sn * dy1 + cx, x11 = cs * dx1 - sn * dy1 + cx;
  const double y00 = sn * dx0 + cs * dy0 + cy, y10 = sn * dx1 + cs * dy0 + cy;
  const double y01 = sn * dx0 + cs * dy1 + cy, y11 = sn * dx1 + cs * dy1 + cy;
  const int minx = static_cast<int>(std::floor(std::min(std::min(x00, x10), std::min(x01, x11))));
  const int maxx = static_cast<int>(std::ceil(std::max(std::max(x00, x10), std::max(x01, x11))));
  const int miny = static_cast<int>(std::floor(std::min(std::min(y00, y10), std::min(y01, y11))));
  const int maxy = static_cast<int>(std::ceil(std::max(std::max(y00, y10), std::max(y01, y11))));
  Turn t{minx, miny, maxx - minx, maxy - miny};
  // Turned clockwise on the screen: the steps turn back the other way.
  double sangle = -sn, cangle = cs;
  // A quarter turn keeps the picture's own size (its place stays as found above).
  if (const int q = static_cast<int>(angle / 90); q == angle / 90) {
    t.quarter = (q % 4 + 4) % 4;
    const bool odd = (t.quarter & 1) != 0;
    t.w = odd ? height : width;
    t.h = odd ? width : height;
    cangle = odd ? 0 : (t.quarter == 0 ? 1 : -1);
    sangle = !odd ? 0 : (t.quarter == 1 ? -1 : 1);
  }
  t.isin = static_cast<int>(sangle * 65536.0);
  t.icos = static_cast<int>(cangle * 65536.0);
  return t;
}

// A turned pixel of alpha a and channel c blended over clear black by SDL's
// blitter is c * a >> 8 of alpha a * 255 >> 8 (a - 1); divided by that alpha
// again, rounded and held to 255, as a kept picture is made straight: the
// channel for each alpha from 1 to 254 (0 below 2).
struct Straight {
  std::array<std::uint8_t, 256 * 256> v{};
  Straight() {
    for (int a = 2; a < 255; ++a)
      for (int c = 0; c < 256; ++c) {
        const int dark = (c * a) >> 8, kept = a - 1;
        v[static_cast<std::size_t>(a * 256 + c)] =
            static_cast<std::uint8_t>(std::min(255, (dark * 255 + kept / 2) / kept));
      }
  }
};

const std::uint8_t* straight() {
  static const Straight table;
  return table.v.data();
}

// A turned pixel as it is kept: clear ones (alpha under 2) stay clear, opaque
// ones as they are, the rest through the table.
inline Uint32 kept(Uint32 p, const std::uint8_t* table) {
  const Uint32 a = p >> 24;
  if (a == 255) return p;
  if (a < 2) return 0;
  const std::uint8_t* row = table + a * 256;
  return (a - 1) << 24 | Uint32{row[(p >> 16) & 0xff]} << 16 | Uint32{row[(p >> 8) & 0xff]} << 8 | row[p & 0xff];
}

// SDL's bilinear filter of four texels at the 16-bit fractions ex and ey: along
// the rows, truncated to 8 bits, then between them. Each step is a + (d * e >> 16)
// for a difference d of two channels.
#if defined(__SSE2__)
// Eight 16-bit channels at once (two texels of each row): the signed high half
// of d * e, where e above 32767 reads as e - 65536, needs d added back for those.
inline __m128i step(__m128i a, __m128i d, int e) {
  const __m128i f = _mm_set1_epi16(static_cast<short>(e));
  const __m128i back = _mm_and_si128(d, _mm_srai_epi16(f, 15));
  return _mm_add_epi16(a, _mm_add_epi16(_mm_mulhi_epi16(d, f), back));
}

inline Uint32 filtered(const Uint32* row0, const Uint32* row1, bool swap_x, int ex, int ey) {
  const __m128i zero = _mm_setzero_si128();
  // c00 c10 c01 c11, each texel's four channels widened to 16 bits.
  const __m128i texels = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1)));
  __m128i left = _mm_unpacklo_epi8(texels, zero), right = _mm_unpackhi_epi8(texels, zero);
  if (swap_x) std::swap(left, right);
  const __m128i rows = step(left, _mm_sub_epi16(right, left), ex);  // t1 then t2
  const __m128i t2 = _mm_unpackhi_epi64(rows, rows);
  const __m128i out = step(rows, _mm_sub_epi16(t2, rows), ey);
  return static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero)));
}
#else
inline Uint32 filtered(const Uint32* row0, const Uint32* row1, bool swap_x, int ex, int ey) {
  Uint32 c00 = row0[0], c01 = row0[1], c10 = row1[0], c11 = row1[1];
  if (swap_x) {
    std::swap(c00, c01);
    std::swap(c10, c11);
  }
  Uint32 out = 0;
  for (int s = 0; s < 32; s += 8) {
    const int a = static_cast<int>((c00 >> s) & 0xff), b = static_cast<int>((c01 >> s) & 0xff);
    const int c = static_cast<int>((c10 >> s) & 0xff), d = static_cast<int>((c11 >> s) & 0xff);
    const int t1 = ((((b - a) * ex) >> 16) + a) & 0xff;
    const int t2 = ((((d - c) * ex) >> 16) + c) & 0xff;
    out |= static_cast<Uint32>(((((t2 - t1) * ey) >> 16) + t1) & 0xff) << s;
  }
  return out;
}
#endif

Uint32* row_of(const TurnTarget& out, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(out.pixels) + static_cast<std::ptrdiff_t>(y) * out.pitch);
}

// A quarter turn, flipped or not: each texel copied, as SDL walks the picture.
void quarter_turn(const TexelSource& src, const Turn& t, bool fx, bool fy, int bx, int by, const TurnTarget& out,
                  int x0, int x1, int y0, int y1) {
  const auto* texels = static_cast<const Uint32*>(src.pixels);
  const std::ptrdiff_t p = src.pitch / 4, w = src.w, h = src.h;
  const std::ptrdiff_t pitch = fy ? -p : p, bpp = fx ? -1 : 1;
  std::ptrdiff_t step_x = 0, step_y = 0;  // after each pixel, and after each row's pixels
  int sign_x = 1, sign_y = 1;
  switch (t.quarter) {
    case 0:
      step_x = bpp;
      step_y = pitch - w * step_x;
      break;
    case 1:
      step_x = -pitch;
      step_y = bpp - step_x * h;
      sign_y = -1;
      break;
    case 2:
      step_x = -bpp;
      step_y = -w * step_x - pitch;
      sign_x = sign_y = -1;
      break;
    default:
      step_x = pitch;
      step_y = -step_x * h - bpp;
      sign_x = -1;
      break;
  }
  if (fx) sign_x = -sign_x;
  if (fy) sign_y = -sign_y;
  std::ptrdiff_t start = 0;
  if (sign_x < 0) start += w - 1;
  if (sign_y < 0) start += (h - 1) * p;
  const std::ptrdiff_t row_step = t.w * step_x + step_y;
  const std::uint8_t* table = straight();
  for (int y = y0; y < y1; ++y) {
    Uint32* row = row_of(out, by + y) + bx;
    std::ptrdiff_t at = start + y * row_step + x0 * step_x;
    for (int x = x0; x < x1; ++x, at += step_x) row[x] = kept(texels[at], table);
  }
}

// a / b rounded down and up, b not 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return -floor_div(-a, b); }

// The pixels x of a row (within [x0, x1)) whose 16.16 position s0 + x * step
// has its whole part in [lo, hi]: SDL walks the others too, finding nothing.
void narrow(std::int64_t s0, std::int64_t step, std::int64_t lo, std::int64_t hi, int& x0, int& x1) {
  const std::int64_t a = lo * 65536 - s0, b = hi * 65536 + 65535 - s0;
  std::int64_t from = x0, to = x1 - 1;
  if (lo > hi) {
    to = from - 1;
  } else if (step > 0) {
    from = std::max(from, ceil_div(a, step));
    to = std::min(to, floor_div(b, step));
  } else if (step < 0) {
    from = std::max(from, ceil_div(b, step));
    to = std::min(to, floor_div(a, step));
  } else if (a > 0 || b < 0) {
    to = from - 1;
  }
  x0 = static_cast<int>(from);
  x1 = static_cast<int>(std::max(from, to + 1));
}

// Any other angle: SDL's 16.16 walk across the picture from each row's first
// pixel centre, filtered between four texels, the picture's last row and
// column (and all outside it) left clear.
void smooth_turn(const TexelSource& src, const Turn& t, double cx, double cy, bool fx, bool fy, int bx, int by,
                 const TurnTarget& out, int x0, int x1, int y0, int y1) {
  const auto* texels = static_cast<const Uint32*>(src.pixels);
  const std::ptrdiff_t p = src.pitch / 4;
  const int sw = src.w - 1, sh = src.h - 1;
  const int icx = static_cast<int>(cx * 65536.0), icy = static_cast<int>(cy * 65536.0);
  const std::uint8_t* table = straight();
  for (int y = y0; y < y1; ++y) {
    const double sx = static_cast<double>(t.x) + 0.5 - cx, sy = static_cast<double>(t.y + y) + 0.5 - cy;
    const int sdx0 = static_cast<int>(t.icos * sx - t.isin * sy + icx - 32768.0);
    const int sdy0 = static_cast<int>(t.isin * sx + t.icos * sy + icy - 32768.0);
    // Only where the texels lie inside the picture (flipped, counted from its far side).
    int from = x0, to = x1;
    narrow(sdx0, t.icos, fx ? 1 : 0, fx ? sw : sw - 1, from, to);
    narrow(sdy0, t.isin, fy ? 1 : 0, fy ? sh : sh - 1, from, to);
    int sdx = sdx0 + from * t.icos, sdy = sdy0 + from * t.isin;
    Uint32* row = row_of(out, by + y) + bx;
    for (int x = from; x < to; ++x, sdx += t.icos, sdy += t.isin) {
      int dx = sdx >> 16, dy = sdy >> 16;
      if (fx) dx = sw - dx;
      if (fy) dy = sh - dy;
      if ((dx | dy) < 0 || dx >= sw || dy >= sh) continue;
      // Flipped, the four texels are taken the other way along the row or down.
      const Uint32* at = texels + dy * p + dx;
      const Uint32 *row0 = fy ? at + p : at, *row1 = fy ? at : at + p;
      // Clear all round, it stays clear; opaque all round, it is kept as filtered.
      const Uint32 alpha_any = (row0[0] | row0[1] | row1[0] | row1[1]) >> 24;
      if (alpha_any < 2) continue;
      const Uint32 f = filtered(row0, row1, fx, sdx & 0xffff, sdy & 0xffff);
      row[x] = (row0[0] & row0[1] & row1[0] & row1[1]) >> 24 == 255 ? f : kept(f, table);
    }
  }
}

}  // namespace

bool soft_rotate_takes(Uint32 format) {
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888;
}

void turn_picture(const TexelSource& src, double angle, int flip, int x, int y, const TurnTarget& out) {
  if (!out.clear)
    for (int row = 0; row < out.h; ++row) std::memset(row_of(out, row), 0, static_cast<std::size_t>(out.w) * 4);
  // SDL turns about the rectangle's centre, given in floats.
  const double cx = static_cast<float>(src.w) / 2.0f, cy = static_cast<float>(src.h) / 2.0f;
  const Turn t = turn_of(src.w, src.h, angle, cx, cy);
  // The turned rectangle's place in the kept picture, and the part of it inside.
  const int bx = x + t.x, by = y + t.y;
  const int x0 = std::max(0, -bx), x1 = std::min(t.w, out.w - bx);
  const int y0 = std::max(0, -by), y1 = std::min(t.h, out.h - by);
  if (x0 >= x1 || y0 >= y1) return;
  const bool fx = (flip & SDL_FLIP_HORIZONTAL) != 0, fy = (flip & SDL_FLIP_VERTICAL) != 0;
  if (t.quarter >= 0)
    quarter_turn(src, t, fx, fy, bx, by, out, x0, x1, y0, y1);
  else
    smooth_turn(src, t, cx, cy, fx, fy, bx, by, out, x0, x1, y0, y1);
}

}  // namespace eng::sdl

#pragma once
// Textured triangles of one colour each, blended into a surface pixel for
// pixel as SDL's software renderer blends them, at a fraction of its cost:
// SDL rasterises each one through its generic per-pixel blitter, decoding the
// pixel layouts and dividing to find each texel. The same whole-pixel corners,
// edge rules and texel rounding are kept, so what shows is exactly what SDL
// would have drawn (see SDL_triangle.c of SDL 2.26).
#include <SDL.h>

namespace eng::sdl {

/// The pixels of a texture as SDL's software renderer holds them (not owned).
struct TexelSource {
  const void* pixels = nullptr;
  int pitch = 0;
  int w = 0, h = 0;
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
};

/// Whether blit_triangle() draws from and into these layouts with this blend:
/// 32-bit layouts of 8-bit channels, blended or added.
bool soft_triangles_draw(Uint32 src_format, Uint32 dst_format, SDL_BlendMode blend);

/// Blends the triangle of screen corners xy (pixels) and texture corners uv
/// (0 to 1) of `src` into `dst` within `clip`, tinted by `color`, as SDL's
/// software renderer draws one triangle of SDL_RenderGeometry at a scale of 1.
/// The layouts and blend must be ones soft_triangles_draw() accepts.
void blit_triangle(const TexelSource& src, SDL_Surface* dst, const SDL_Rect& clip, const SDL_FPoint xy[3],
                   const SDL_FPoint uv[3], SDL_Color color, SDL_BlendMode blend);

}  // namespace eng::sdl

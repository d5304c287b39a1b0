#pragma once
// Pictures copied at their own size into a surface exactly as SDL_BlitSurface
// copies them (SDL's software renderer copies so whatever it draws unscaled),
// and rectangles filled as it fills them, with rows the compiler turns into
// vector code: SDL's blitters take one pixel at a time, with a branch or two
// for each.
#include <SDL.h>

#include "engine/sdl/soft_triangles.h"

namespace eng::sdl {

/// How a picture's pixels go into a surface: its blend mode and its colour and
/// alpha modulation, as SDL keeps them on the texture.
struct BlitMode {
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_Color mod{255, 255, 255, 255};
};

/// Whether soft_blit() copies from and into these layouts with this mode
/// exactly as SDL does: 8888 layouts, copied as they are, blended or added,
/// where this SDL's blitter for the case gives what the engine's does (each
/// is tried once against SDL's own on a sample of every alpha and colour).
bool soft_blit_takes(Uint32 src_format, Uint32 dst_format, const BlitMode& mode);

/// Copies the whole of `src` to (x, y) of `dst`, within `clip`, as SDL_BlitSurface
/// would copy it with this mode. The layouts and mode must be ones
/// soft_blit_takes() accepts.
void soft_blit(const TexelSource& src, SDL_Surface* dst, const SDL_Rect& clip, int x, int y, const BlitMode& mode);

/// Whether soft_fill() fills rectangles of this layout with this blend exactly as
/// SDL's software renderer fills them (tried once against SDL's own).
bool soft_fill_takes(Uint32 dst_format, SDL_BlendMode blend);

/// Fills `rect` of `dst`, within `clip`, with the colour blended or added, as SDL's
/// software renderer fills a rectangle it was given in whole pixels. The layout
/// and blend must be ones soft_fill_takes() accepts.
void soft_fill(SDL_Surface* dst, const SDL_Rect& clip, const SDL_Rect& rect, SDL_Color color, SDL_BlendMode blend);

}  // namespace eng::sdl

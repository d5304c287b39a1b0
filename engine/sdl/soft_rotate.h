#pragma once
// Pictures turned and flipped straight into a kept picture's pixels, byte for
// byte as SDL's software renderer draws them with SDL_RenderCopyEx into a
// cleared target (SDL 2.26: the turned rectangle it places on whole pixels,
// its 16.16 steps across the picture, its bilinear filter that leaves the last
// row and column out, its plain copy for quarter turns), blended over the clear
// pixels and made straight again as the kept pictures are. SDL makes and frees
// three surfaces for each such copy and the kept picture is read back after
// it; here nothing is allocated and the pixels are written once.
#include <SDL.h>

#include "engine/sdl/soft_triangles.h"

namespace eng::sdl {

/// Whether turn_picture() turns pictures of this layout into kept pictures of
/// the same layout (32-bit layouts of 8-bit channels with alpha in the top byte).
bool soft_rotate_takes(Uint32 format);

/// A kept picture's pixels (not owned): w x h of the source's layout, `pitch` bytes a row.
struct TurnTarget {
  void* pixels = nullptr;
  int pitch = 0;
  int w = 0, h = 0;
  bool clear = false;  // all its pixels are 0 already (a texture just made)
};

/// Writes into `out` what SDL's software renderer leaves in a target cleared
/// to clear black, read back and divided by its alpha (colours rounded, at
/// most 255), after copying `src` blended, filtered and unmodulated into the
/// rectangle (x, y, src.w, src.h) turned by `angle` degrees about its centre
/// and flipped by `flip` (SDL_RendererFlip bits). Every pixel of `out` is
/// written (those left clear only where it is not clear already). The layout must be one soft_rotate_takes() accepts,
/// `src` at most kMostTurnedSide pixels a side.
void turn_picture(const TexelSource& src, double angle, int flip, int x, int y, const TurnTarget& out);

/// The largest side turn_picture() takes (SDL's 16.16 steps stay in range).
inline constexpr int kMostTurnedSide = 4096;

}  // namespace eng::sdl

#pragma once
// The draw list's rectangles, blend modes and flips as SDL takes them.
#include <SDL.h>

#include <cstdint>

#include "engine/draw_list.h"

namespace eng::sdl {

inline SDL_FRect to_sdl(ScreenRect r) { return {r.x, r.y, r.w, r.h}; }

inline SDL_BlendMode to_sdl(DrawBlend b) {
  switch (b) {
    case DrawBlend::None:
      return SDL_BLENDMODE_NONE;
    case DrawBlend::Additive:
      return SDL_BLENDMODE_ADD;
    case DrawBlend::Alpha:
      break;
  }
  return SDL_BLENDMODE_BLEND;
}

/// A DrawItem's flip (1 horizontal, 2 vertical).
inline SDL_RendererFlip to_sdl_flip(std::uint8_t flip) {
  return static_cast<SDL_RendererFlip>(((flip & 1) ? SDL_FLIP_HORIZONTAL : 0) | ((flip & 2) ? SDL_FLIP_VERTICAL : 0));
}

}  // namespace eng::sdl

#pragma once
// A software renderer drawing on a canvas of its own, for tests that look at
// the pixels a frame gives.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvesh::test {

class SoftCanvas {
 public:
  SoftCanvas(int w, int h, Uint32 format = SDL_PIXELFORMAT_RGBA32)
      : m_surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)),
        m_sdl(m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr) {}
  ~SoftCanvas() {
    if (m_sdl) SDL_DestroyRenderer(m_sdl);
    if (m_surface) SDL_FreeSurface(m_surface);
  }
  SoftCanvas(const SoftCanvas&) = delete;
  SoftCanvas& operator=(const SoftCanvas&) = delete;

  SDL_Renderer* sdl() const { return m_sdl; }
  int w() const { return m_surface ? m_surface->w : 0; }
  int h() const { return m_surface ? m_surface->h : 0; }
  void clear(SDL_Color c) {
    SDL_SetRenderDrawColor(m_sdl, c.r, c.g, c.b, 255);
    SDL_RenderClear(m_sdl);
  }
  /// What has been drawn, queued drawing included, as RGBA32 rows without padding.
  std::vector<std::uint8_t> pixels() const {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w()) * h() * 4);
    if (m_sdl) SDL_RenderReadPixels(m_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, p.data(), w() * 4);
    return p;
  }

 private:
  SDL_Surface* m_surface;
  SDL_Renderer* m_sdl;
};

}  // namespace talvesh::test

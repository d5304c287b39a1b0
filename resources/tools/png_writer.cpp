/*
 * Turns float images into 32-bit RGBA files through an SDL surface. The flat-colour case is handed
 * to the mixed one, so one pixel loop and one save call serve both. Bad colours, mismatched sizes
 * and SDL errors come out as exceptions.
 */
#include "png_writer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace respack {

rgb parse_rgb(const std::string& text) {
  const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    throw std::invalid_argument("colour must be six hex digits, got '" + text + "'");
  const unsigned long v = std::stoul(digits, nullptr, 16);
  // Narrowing keeps the low eight bits: 1f2a44 gives 31, then 1f2a cut to 2a (42), then 68.
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

void write_alpha_png(const std::string& path, const grey_image& alpha, rgb colour) {
  // With both colours equal the mix has no effect; it only has to match alpha in size.
  write_mixed_png(path, alpha, grey_image(alpha.width, alpha.height), colour, colour);
}

void write_mixed_png(const std::string& path, const grey_image& alpha, const grey_image& mix, rgb base, rgb edge) {
  if (mix.width != alpha.width || mix.height != alpha.height)
    throw std::invalid_argument("colour mix and alpha differ in size for " + path);
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, alpha.width, alpha.height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface) throw std::runtime_error(std::string("cannot create image: ") + SDL_GetError());
  auto channel = [](std::uint8_t from, std::uint8_t to, float t) {
    // The difference is an int and may be negative: 255 to 31 at t = 0.5 gives 255 - 112 = 143.
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
  };
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < alpha.height; ++y) {
    // Stepped by pitch, since SDL may pad rows beyond 4 * width bytes.
    std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < alpha.width; ++x) {
      const float a = std::clamp(alpha.at(x, y), 0.0f, 1.0f);
      const float t = std::clamp(mix.at(x, y), 0.0f, 1.0f);
      row[4 * x + 0] = channel(base.r, edge.r, t);
      row[4 * x + 1] = channel(base.g, edge.g, t);
      row[4 * x + 2] = channel(base.b, edge.b, t);
      // Colour is not multiplied by alpha, so fully transparent pixels keep theirs.
      row[4 * x + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
    }
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0)
    throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

}  // namespace respack

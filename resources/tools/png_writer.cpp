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
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

void write_alpha_png(const std::string& path, const grey_image& alpha, rgb colour) {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, alpha.width, alpha.height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!surface) throw std::runtime_error(std::string("cannot create image: ") + SDL_GetError());
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < alpha.height; ++y) {
    std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < alpha.width; ++x) {
      const float a = std::clamp(alpha.at(x, y), 0.0f, 1.0f);
      row[4 * x + 0] = colour.r;
      row[4 * x + 1] = colour.g;
      row[4 * x + 2] = colour.b;
      row[4 * x + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
    }
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0)
    throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

}  // namespace respack

#pragma once
// Small media files made by tests: PNG pictures, WAV tones, and the short OGG
// tone kept next to the tests.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace platform::test {

/// Writes a w x h opaque picture as PNG, making the parent folders; false on failure.
inline bool write_png(const std::filesystem::path& file, int w, int h) {
  std::filesystem::create_directories(file.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
  const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

/// WAV bytes: a 16-bit stereo square tone at 44100 Hz.
inline std::string wav_bytes(double seconds) {
  const std::uint32_t rate = 44100, frames = static_cast<std::uint32_t>(seconds * rate);
  const std::uint32_t data = frames * 4;
  std::string b;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&](std::uint16_t v) {
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>(v >> 8);
  };
  b += "RIFF";
  u32(36 + data);
  b += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(2);
  u32(rate);
  u32(rate * 4);
  u16(4);
  u16(16);
  b += "data";
  u32(data);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const std::uint16_t v = (i / 50) % 2 ? 4000 : static_cast<std::uint16_t>(-4000);
    u16(v);
    u16(v);
  }
  return b;
}

/// The short Vorbis tone (0.3 s, mono) kept with the tests.
inline std::string ogg_bytes() {
  std::ifstream in(std::filesystem::path(TALVESH_SOURCE_DIR) / "tests/platform/data/short_tone.ogg", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace platform::test

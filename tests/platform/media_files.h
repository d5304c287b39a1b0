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

/// `n` bytes of v, least significant first, or most significant first.
inline std::string le_bytes(std::uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}
inline std::string be_bytes(std::uint32_t v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

/// Headers of pictures that claim w x h but hold no pixels: a BMP's file and
/// 40-byte picture headers (h negative: top row first); a JPEG's start, a
/// metadata segment and a frame header (`frame` its marker), then its end; a
/// PNG's signature and header chunk, without its checksum.
inline std::string bmp_claiming(std::uint32_t w, std::int32_t h) {
  return "BM" + le_bytes(54, 4) + le_bytes(0, 4) + le_bytes(54, 4) + le_bytes(40, 4) + le_bytes(w, 4) +
         le_bytes(static_cast<std::uint32_t>(h), 4) + le_bytes(1, 2) + le_bytes(24, 2) + std::string(24, '\0');
}
inline std::string jpeg_claiming(std::uint32_t w, std::uint32_t h, unsigned char frame = 0xC0) {
  const std::string app0 = "\xFF\xE0" + be_bytes(16, 2) + std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
  return "\xFF\xD8" + app0 + "\xFF" + std::string(1, static_cast<char>(frame)) + be_bytes(11, 2) + "\x08" +
         be_bytes(h, 2) + be_bytes(w, 2) + std::string("\x01\x01\x11\x00", 4) + "\xFF\xD9";
}
inline std::string png_claiming(std::uint32_t w, std::uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + be_bytes(13, 4) + "IHDR" + be_bytes(w, 4) + be_bytes(h, 4) + "\x08\x06" +
         std::string(3, '\0');
}

/// The short Vorbis tone (0.3 s, mono) kept with the tests.
inline std::string ogg_bytes() {
  std::ifstream in(std::filesystem::path(TALVESH_SOURCE_DIR) / "tests/platform/data/short_tone.ogg", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace platform::test

#include "platform/picture_size.h"

#include <array>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

// Reads n bytes; false when the stream ends first.
bool read_bytes(std::istream& in, unsigned char* out, std::size_t n) {
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
  return static_cast<std::size_t>(in.gcount()) == n;
}

std::uint32_t be(const unsigned char* b, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | b[i];
  return v;
}

std::uint32_t le(const unsigned char* b, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[i];
  return v;
}

std::optional<PictureSize> sized(PictureKind kind, std::uint32_t w, std::uint32_t h, std::string& why) {
  if (w == 0 || h == 0) {
    why = "the header gives no size";
    return std::nullopt;
  }
  return PictureSize{kind, w, h};
}

// The first chunk, IHDR, holds width and height.
std::optional<PictureSize> png(std::istream& in, std::string& why) {
  std::array<unsigned char, 16> b{};
  if (!read_bytes(in, b.data(), b.size()) || be(b.data(), 4) != 13 || std::memcmp(b.data() + 4, "IHDR", 4) != 0) {
    why = "a PNG without its header";
    return std::nullopt;
  }
  return sized(PictureKind::png, be(b.data() + 8, 4), be(b.data() + 12, 4), why);
}

// Segments are walked up to the frame header (SOFn), which gives height and
// width; those before it (metadata, tables) are skipped by their lengths.
std::optional<PictureSize> jpeg(std::istream& in, std::string& why) {
  why = "a JPEG without a frame header";
  for (;;) {
    unsigned char m = 0;
    if (!read_bytes(in, &m, 1)) return std::nullopt;
    if (m != 0xFF) return std::nullopt;
    do {
      if (!read_bytes(in, &m, 1)) return std::nullopt;
    } while (m == 0xFF);                                  // fill bytes
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // markers without a segment
    if (m == 0xD9 || m == 0xDA) return std::nullopt;      // the end, or the data, before any frame
    std::array<unsigned char, 2> len{};
    if (!read_bytes(in, len.data(), 2) || be(len.data(), 2) < 2) return std::nullopt;
    const std::uint32_t length = be(len.data(), 2) - 2;
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      std::array<unsigned char, 5> f{};
      if (length < f.size() || !read_bytes(in, f.data(), f.size())) return std::nullopt;
      return sized(PictureKind::jpeg, be(f.data() + 3, 2), be(f.data() + 1, 2), why);
    }
    in.seekg(length, std::ios::cur);
    if (!in) return std::nullopt;
  }
}

// After the 14-byte file header, the picture header: the old 12-byte form
// with 16-bit sides, or any later one (40 bytes and more) with 32-bit sides,
// the height negative for a picture stored top row first.
std::optional<PictureSize> bmp(std::istream& in, std::string& why) {
  std::array<unsigned char, 24> b{};
  why = "a BMP without its header";
  if (!read_bytes(in, b.data(), 12 + 4)) return std::nullopt;
  const std::uint32_t header = le(b.data() + 12, 4);
  if (header == 12) {
    if (!read_bytes(in, b.data() + 16, 4)) return std::nullopt;
    return sized(PictureKind::bmp, le(b.data() + 16, 2), le(b.data() + 18, 2), why);
  }
  if (header < 40 || !read_bytes(in, b.data() + 16, 8)) return std::nullopt;
  const auto w = static_cast<std::int32_t>(le(b.data() + 16, 4));
  const auto h = static_cast<std::int32_t>(le(b.data() + 20, 4));
  if (w <= 0 || h == 0 || h == INT32_MIN) {
    why = "the header gives no size";
    return std::nullopt;
  }
  return sized(PictureKind::bmp, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h < 0 ? -h : h), why);
}

}  // namespace

std::optional<PictureSize> picture_size_of(std::istream& in, std::string& why) {
  std::array<unsigned char, 8> sig{};
  if (!read_bytes(in, sig.data(), 2)) {
    why = "not a PNG, JPEG or BMP picture";
    return std::nullopt;
  }
  if (sig[0] == 0xFF && sig[1] == 0xD8) return jpeg(in, why);
  if (sig[0] == 'B' && sig[1] == 'M') return bmp(in, why);
  if (read_bytes(in, sig.data() + 2, 6) && be(sig.data(), 4) == 0x89504E47u && be(sig.data() + 4, 4) == 0x0D0A1A0Au)
    return png(in, why);
  why = "not a PNG, JPEG or BMP picture";
  return std::nullopt;
}

std::optional<PictureSize> read_picture_size(const std::filesystem::path& file, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "cannot open the file";
    return std::nullopt;
  }
  return picture_size_of(in, why);
}

std::string over_budget(const PictureSize& size) {
  if (size.pixels() <= kMaxPicturePixels) return {};
  return std::to_string(size.w) + " x " + std::to_string(size.h) + " pixels, more than the " +
         std::to_string(kMaxPicturePixels / 1'000'000) + " million a picture may have";
}

}  // namespace platform

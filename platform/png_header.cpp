/*
 * Walks a PNG's chunks from signature to end chunk, checking each length and checksum, and picks
 * out size, colour type and transparency on the way, without inflating anything. read_png_header
 * loads the file and passes its bytes to png_header_of, which reads numbers with be32 and sums
 * chunks with png_crc. A failed check gives none, not a partial header.
 */
#include "platform/png_header.h"

#include <array>
#include <fstream>
#include <iterator>
#include <string>

namespace platform {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
// Pictures larger than this are left to the decoder, which refuses what it cannot hold.
constexpr std::uint32_t kMaxSide = 16384;
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;

// Big-endian: the bytes 00 00 01 00 give 256. The casts stop a signed char from spreading its sign
// bit; the caller makes sure four bytes are there.
std::uint32_t be32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

const std::array<std::uint32_t, 256>& crc_table() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

}  // namespace

// The inversions at start and end cancel between calls, so passing an earlier result as crc
// continues the sum over the next piece.
std::uint32_t png_crc(std::string_view bytes, std::uint32_t crc) {
  const auto& t = crc_table();
  std::uint32_t c = crc ^ 0xffffffffu;
  for (char ch : bytes) c = t[(c ^ static_cast<unsigned char>(ch)) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

std::optional<PngHeader> png_header_of(std::string_view b) {
  if (b.size() < kSignature.size() || b.substr(0, kSignature.size()) != kSignature) return std::nullopt;
  PngHeader h;
  bool header = false, data = false;
  for (std::size_t at = kSignature.size();;) {
    if (b.size() - at < 12) return std::nullopt;  // every chunk has a length, a type and a checksum
    const std::uint32_t length = be32(b, at);
    // At least 12 bytes are known to be left, so the subtraction cannot wrap. The header chunk at
    // 8 has length 13, which moves at to 8 + 12 + 13 = 33.
    if (length > b.size() - at - 12) return std::nullopt;
    const std::string_view type = b.substr(at + 4, 4);
    const std::string_view body = b.substr(at + 8, length);
    if (png_crc(b.substr(at + 4, 4 + length)) != be32(b, at + 8 + length)) return std::nullopt;
    at += 12 + length;
    if (!header) {
      if (type != "IHDR" || length != 13) return std::nullopt;
      const std::uint32_t w = be32(body, 0), hh = be32(body, 4);
      if (w == 0 || hh == 0 || w > kMaxSide || hh > kMaxSide) return std::nullopt;
      h.w = static_cast<int>(w);
      h.h = static_cast<int>(hh);
      h.color_type = static_cast<unsigned char>(body[9]);
      if (h.color_type > 6 || h.color_type == 1 || h.color_type == 5) return std::nullopt;
      header = true;
    } else if (type == "IHDR") {
      return std::nullopt;
    } else if (type == "tRNS") {
      h.has_transparency_chunk = true;
    } else if (type == "IDAT") {
      data = true;
    } else if (type == "IEND") {
      // Bytes after the end chunk are not looked at.
      return data ? std::optional<PngHeader>(h) : std::nullopt;
    }
  }
}

std::optional<PngHeader> read_png_header(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return png_header_of(bytes);
}

}  // namespace platform

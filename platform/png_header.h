#pragma once
// What a PNG file says about its picture without inflating its pixels: the
// size and whether it can hold any transparency, after the file's chunks
// (lengths, checksums, order) have been checked, so that a damaged file is
// found when it is read and not only when its pixels are wanted.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

struct PngHeader {
  int w = 0, h = 0;
  int color_type = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  bool has_transparency_chunk = false;
  /// Decoded, every texel is fully opaque: RGB without a transparent colour.
  bool opaque() const { return color_type == 2 && !has_transparency_chunk; }
};

/// The header of a PNG held in `bytes`, or none when they are not a whole,
/// undamaged PNG: wrong signature, a chunk cut short or with a wrong checksum,
/// no header first, no image data, or no end chunk.
std::optional<PngHeader> png_header_of(std::string_view bytes);
/// The same for a file; none when it cannot be read either.
std::optional<PngHeader> read_png_header(const std::filesystem::path& file);

/// The CRC-32 that PNG chunks carry (of the chunk's type and data).
std::uint32_t png_crc(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace platform

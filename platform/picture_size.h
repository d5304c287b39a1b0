#pragma once
// The size a picture file declares in its header, read before any pixel is
// decoded, for the kinds of picture the app reads: PNG, JPEG and BMP, told
// apart by their content, not their name. A picture is decoded only once its
// size is known to be within the budget, since a header of a few bytes can
// claim gigabytes of pixels.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>

namespace platform {

/// Pixels a picture may have: 64 million, eight 4K screens, above the largest
/// photo a phone takes and 70 times the pack's largest picture.
inline constexpr std::uint64_t kMaxPicturePixels = 64'000'000;

enum class PictureKind { png, jpeg, bmp };

struct PictureSize {
  PictureKind kind = PictureKind::png;
  std::uint32_t w = 0, h = 0;
  std::uint64_t pixels() const { return std::uint64_t{w} * h; }
};

/// The kind and size the picture at the start of `in` declares; none, with
/// `why` set, when it is not a PNG, JPEG or BMP or its header is cut short or
/// says nothing sensible (no size, a size of 0).
std::optional<PictureSize> picture_size_of(std::istream& in, std::string& why);
std::optional<PictureSize> read_picture_size(const std::filesystem::path& file, std::string& why);

/// Why a picture of this size is not decoded, or "" when it may be.
std::string over_budget(const PictureSize& size);

}  // namespace platform

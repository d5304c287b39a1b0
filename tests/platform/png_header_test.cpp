// The PNG header check: a whole file gives its size and kind; any damage to
// the chunks (cut short, a changed byte, a missing chunk) is found without
// inflating the pixels.
#include "platform/png_header.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/platform/media_files.h"
#include "tests/platform/scratch_dir.h"

namespace platform::test {
namespace {

// Binary mode keeps every byte as stored. A file that can't be opened gives an empty string.
std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Most significant byte first, as PNG stores its numbers: the shifts are 24, 16, 8 and 0, so 3
// becomes 00 00 00 03.
std::string be32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
  return s;
}

// A chunk with its length and a right checksum.
std::string chunk(const std::string& type, const std::string& data) {
  // The length counts the data alone, while the checksum covers type and data but not the length.
  // An empty IEND is therefore 12 bytes: length 0, the type and the checksum.
  return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(png_crc(type + data));
}

// Always 8 bits a channel, with compression, filter and interlace 0. The data is 4 + 4 + 5 = 13
// bytes and the chunk 25, so the header ends at byte 33 of a file.
std::string ihdr(std::uint32_t w, std::uint32_t h, int color_type) {
  return chunk("IHDR", be32(w) + be32(h) + std::string{8, static_cast<char>(color_type), 0, 0, 0});
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// The second value is the usual check value of CRC-32. The first is the checksum stored in every
// IEND chunk, as that chunk has no data.
TEST(PngHeader, TheChecksumIsThatOfPng) {
  EXPECT_EQ(png_crc("IEND"), 0xae426082u);
  EXPECT_EQ(png_crc("123456789"), 0xcbf43926u);
}

TEST(PngHeader, AWholeFileGivesItsSizeAndKind) {
  ScratchDir dir;
  ASSERT_TRUE(write_png(dir.path() / "rgba.png", 6, 4));
  const auto rgba = read_png_header(dir.path() / "rgba.png");
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->w, 6);
  EXPECT_EQ(rgba->h, 4);
  EXPECT_EQ(rgba->color_type, 6);
  // The picture is filled with alpha 255, yet it isn't opaque: the answer comes from the header,
  // and colour type 6 has an alpha channel.
  EXPECT_FALSE(rgba->opaque());

  struct Row {
    const char* name;
    std::string bytes;
    bool opaque;
  };
  // Not a valid compressed stream. The rows below are accepted all the same, which shows that the
  // pixels are never inflated.
  const std::string data = chunk("IDAT", "pixels");
  const std::string end = chunk("IEND", "");
  // Only plain RGB counts as opaque here. A tRNS chunk takes that away, and grey and palette
  // pictures are reported as not opaque even without one.
  const Row rows[] = {
      {"rgb", kSignature + ihdr(3, 2, 2) + data + end, true},
      {"rgb with a clear colour", kSignature + ihdr(3, 2, 2) + chunk("tRNS", std::string(6, '\0')) + data + end, false},
      {"grey", kSignature + ihdr(3, 2, 0) + data + end, false},
      {"palette", kSignature + ihdr(3, 2, 3) + chunk("PLTE", std::string(3, 'p')) + data + end, false},
      {"grey and alpha", kSignature + ihdr(3, 2, 4) + data + end, false},
      {"rgba, data in two chunks", kSignature + ihdr(3, 2, 6) + data + data + end, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto h = png_header_of(r.bytes);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->w, 3);
    EXPECT_EQ(h->h, 2);
    EXPECT_EQ(h->opaque(), r.opaque);
  }
}

TEST(PngHeader, DamageAnywhereInTheChunksIsFound) {
  ScratchDir dir;
  ASSERT_TRUE(write_png(dir.path() / "good.png", 16, 16));
  const std::string good = read_all(dir.path() / "good.png");
  // The undamaged file has to pass first; otherwise the refusals below would prove nothing.
  ASSERT_TRUE(png_header_of(good));
  // Finds the chunk's type. Its length field is the 4 bytes before it and its data starts 4 bytes
  // after, which the rows below rely on.
  const std::size_t idat = good.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // Changes one bit in a copy. At offset 18, inside the width, 16 becomes 0x1010 = 4112: a
  // plausible size that only the checksum gives away.
  auto flipped = [&](std::size_t at) {
    std::string b = good;
    b[at] = static_cast<char>(b[at] ^ 0x10);
    return b;
  };
  const std::string data = chunk("IDAT", "pixels");
  const std::string end = chunk("IEND", "");
  struct Row {
    const char* name;
    std::string bytes;
  };
  // The cuts and flips start from the real file. The rows put together from chunk() carry right
  // checksums, so they can be refused only for a missing, repeated or misplaced chunk or for a bad
  // header value.
  const Row rows[] = {
      {"empty", ""},
      {"signature only", good.substr(0, 8)},
      {"cut in the header", good.substr(0, 20)},
      {"cut after the header", good.substr(0, 33)},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"last byte gone", good.substr(0, good.size() - 1)},
      {"a byte of the signature", flipped(1)},
      {"a byte of the size", flipped(18)},
      {"a byte of the pixel data", flipped(idat + 6)},
      {"a byte of a checksum", flipped(good.size() - 1)},
      {"a chunk longer than the file", good.substr(0, idat - 4) + be32(0x7fffffffu) + good.substr(idat)},
      {"no end chunk", kSignature + ihdr(3, 2, 6) + data},
      {"no pixel data", kSignature + ihdr(3, 2, 6) + end},
      {"no header", kSignature + data + end},
      {"the header not first", kSignature + data + ihdr(3, 2, 6) + end},
      {"two headers", kSignature + ihdr(3, 2, 6) + ihdr(3, 2, 6) + data + end},
      {"no width", kSignature + ihdr(0, 2, 6) + data + end},
      {"an unknown colour type", kSignature + ihdr(3, 2, 5) + data + end},
      {"garbage", std::string(300, 'x')},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(png_header_of(r.bytes));
  }
  // A file that isn't there gives no value, the same answer as a damaged one.
  EXPECT_FALSE(read_png_header(dir.path() / "missing.png"));
}

}  // namespace
}  // namespace platform::test

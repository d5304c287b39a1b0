// Picture sizes read from the header alone: real PNG, JPEG and BMP files give
// their size; headers cut short, without a size or of another kind give none,
// with the reason.
#include "platform/picture_size.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/platform/media_files.h"
#include "tests/platform/scratch_dir.h"

namespace platform::test {
namespace {

// Writes small real pictures with SDL and feeds handmade header bytes to the reader, then checks
// the size, the kind or the reason. read_picture_size takes a path and picture_size_of takes a
// stream; both return an optional size and put the reason for having none into a string.
// over_budget judges a size already read and returns an empty string when the picture is allowed.
// The tests share no state.
TEST(PictureSize, RealFilesOfEachKindGiveTheirSize) {
  ScratchDir dir;
  ASSERT_TRUE(write_png(dir.path() / "p.png", 7, 5));
  // 9 x 3 is neither square nor the PNG's 7 x 5, so a swapped width and height would show.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 9, 3, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(SDL_SaveBMP(s, (dir.path() / "b.bmp").c_str()), 0);
  ASSERT_EQ(IMG_SaveJPG(s, (dir.path() / "j.jpg").c_str(), 90), 0);
  SDL_FreeSurface(s);
  struct Row {
    const char* file;
    PictureKind kind;
    std::uint32_t w, h;
  };
  for (const Row r : {Row{"p.png", PictureKind::png, 7, 5}, Row{"b.bmp", PictureKind::bmp, 9, 3},
                      Row{"j.jpg", PictureKind::jpeg, 9, 3}}) {
    std::string why;
    const auto size = read_picture_size(dir.path() / r.file, why);
    ASSERT_TRUE(size) << r.file << ": " << why;
    EXPECT_EQ(size->kind, r.kind) << r.file;
    EXPECT_EQ(size->w, r.w) << r.file;
    EXPECT_EQ(size->h, r.h) << r.file;
  }
}

TEST(PictureSize, HeadersGiveTheSizeTheyClaimOrTheReasonTheyGiveNone) {
  struct Row {
    const char* name;
    std::string bytes;
    // The loop looks at w alone to tell whether a size is expected, so a row without one needs w =
    // 0 even where its header claims a width, as "jpeg no height" does with 640.
    std::uint32_t w, h;  // 0: none
    const char* why;
  };
  const std::string jpeg = jpeg_claiming(640, 480);
  // The old BMP header is 12 bytes long and holds 16-bit sizes, so 65535 is its largest width. A
  // negative BMP height means the top row comes first, so -200 is read as 200. The fill-byte row
  // puts four bytes in place of the JPEG's first three, which adds one 0xFF before the marker
  // code.
  const Row rows[] = {
      {"bmp", bmp_claiming(20000, 20000), 20000, 20000, ""},
      {"bmp top row first", bmp_claiming(300, -200), 300, 200, ""},
      {"bmp old header",
       "BM" + le_bytes(26, 4) + le_bytes(0, 4) + le_bytes(26, 4) + le_bytes(12, 4) + le_bytes(65535, 2) +
           le_bytes(2, 2),
       65535, 2, ""},
      {"bmp no width", bmp_claiming(0, 5), 0, 0, "the header gives no size"},
      {"bmp cut short", bmp_claiming(10, 10).substr(0, 20), 0, 0, "a BMP without its header"},
      {"jpeg", jpeg_claiming(20000, 20000), 20000, 20000, ""},
      {"jpeg progressive", jpeg_claiming(64, 32, 0xC2), 64, 32, ""},
      {"jpeg with fill bytes", "\xFF\xD8\xFF\xFF" + jpeg.substr(3), 640, 480, ""},
      {"jpeg no height", jpeg_claiming(640, 0), 0, 0, "the header gives no size"},
      {"jpeg data before a frame", "\xFF\xD8\xFF\xDA" + be_bytes(2, 2), 0, 0, "a JPEG without a frame header"},
      {"jpeg cut in its metadata", jpeg.substr(0, 10), 0, 0, "a JPEG without a frame header"},
      {"png", png_claiming(20000, 20000), 20000, 20000, ""},
      {"png cut short", png_claiming(20, 20).substr(0, 20), 0, 0, "a PNG without its header"},
      {"gif", "GIF89a" + std::string(20, '\0'), 0, 0, "not a PNG, JPEG or BMP picture"},
      {"empty", "", 0, 0, "not a PNG, JPEG or BMP picture"},
  };
  for (const Row& r : rows) {
    std::istringstream in(r.bytes);
    std::string why;
    const auto size = picture_size_of(in, why);
    ASSERT_EQ(size.has_value(), r.w != 0) << r.name << ": " << why;
    if (size) {
      EXPECT_EQ(size->w, r.w) << r.name;
      EXPECT_EQ(size->h, r.h) << r.name;
    } else {
      EXPECT_EQ(why, r.why) << r.name;
    }
  }
}

TEST(PictureSize, TheBudgetRefusesOnlyWhatNoPictureNeeds) {
  EXPECT_EQ(over_budget({PictureKind::jpeg, 8064, 6048}), "") << "a 48-megapixel phone photo";
  EXPECT_EQ(over_budget({PictureKind::png, 8000, 8000}), "");
  // 8000 x 8000 is exactly 64,000,000 and passes; one more column makes 64,008,000 and is refused.
  EXPECT_EQ(over_budget({PictureKind::png, 8001, 8000}),
            "8001 x 8000 pixels, more than the 64 million a picture may have");
  EXPECT_NE(over_budget({PictureKind::bmp, 20000, 20000}), "");
  // The product needs 64 bits: in 32 bits it would wrap round to 1 and pass as a tiny picture.
  EXPECT_NE(over_budget({PictureKind::bmp, 0xFFFFFFFF, 0xFFFFFFFF}), "") << "no overflow";
}

}  // namespace
}  // namespace platform::test

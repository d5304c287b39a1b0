// The resource loader: path checks, missing, damaged and wrong-kind files,
// overlay roots and the cache.
#include "platform/resources.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/png_header.h"
#include "tests/platform/media_files.h"
#include "tests/platform/scratch_dir.h"

namespace platform::test {
namespace {

// One path and the reason it is refused; no value means that the path is accepted.
struct PathCase {
  std::string path;
  std::optional<std::string> refusal;
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }
};

class ResourcePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ResourcePath, IsRefusedForTheRightReason) {
  EXPECT_EQ(check_resource_path(GetParam().path), GetParam().refusal);
}

// Dots inside a name are fine, and ".." is reported as such rather than as hidden. The backslash
// wins over the dots in "..\\a". The NUL row needs its explicit length of 3: built from the bare
// literal it would end at the NUL and become "a", which is accepted.
INSTANTIATE_TEST_SUITE_P(
    Rows, ResourcePath,
    ::testing::Values(PathCase{"Bukvi/3", std::nullopt}, PathCase{"molodes_rus/molodes0", std::nullopt},
                      PathCase{"a", std::nullopt}, PathCase{"a.b/c..d", std::nullopt},
                      PathCase{"x/y/z-1_2", std::nullopt}, PathCase{"", "empty path"},
                      PathCase{"/etc/passwd", "absolute path"}, PathCase{"a/../b", "'.' or '..' in path"},
                      PathCase{"..", "'.' or '..' in path"}, PathCase{"./a", "'.' or '..' in path"},
                      PathCase{"a/.", "'.' or '..' in path"}, PathCase{".hidden/x", "hidden path component"},
                      PathCase{"a/.x", "hidden path component"}, PathCase{"a//b", "empty path component"},
                      PathCase{"a/", "empty path component"}, PathCase{"a\\b", "backslash in path"},
                      PathCase{"..\\a", "backslash in path"}, PathCase{std::string("a\0b", 3), "NUL in path"}));

bool log_has(const std::string& part) {
  for (const auto& l : log_lines())
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// Counts lines, not occurrences: a line holding the text twice counts once.
std::size_t log_count(const std::string& part) {
  std::size_t n = 0;
  for (const auto& l : log_lines())
    if (l.find(part) != std::string::npos) ++n;
  return n;
}

/// A scratch root, quiet kept log, and the mixer open (clips decode only then).
class Loader : public ::testing::Test {
 protected:
  // The driver has to be chosen before SDL starts audio, as it is read at that point. The dummy
  // one lets the tests run on machines without sound hardware. If the mixer can't be opened, the
  // fatal check keeps the test body from running.
  void SetUp() override {
    log_set_quiet(true);
    log_clear();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    m_audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    ASSERT_TRUE(m_audio) << SDL_GetError();
    res.set_roots({root.path()});
  }
  // Runs even after a failed SetUp, so the mixer is closed only if it was opened.
  void TearDown() override {
    if (m_audio) Mix_CloseAudio();
  }
  // Declared before the loader, so the folder outlives it: members are destroyed in reverse order.
  ScratchDir root;
  Resources res;

 private:
  // True only when both audio steps succeeded; the second isn't tried if the first fails.
  bool m_audio = false;
};

TEST_F(Loader, GoodFilesLoadWithTheirSizeAndLength) {
  ASSERT_TRUE(write_png(root.path() / "Bukvi/3.png", 6, 4));
  root.write("zvuki/tone.ogg", ogg_bytes());
  root.write("zvuki/beep.wav", wav_bytes(0.5));
  auto s = res.sprite("Bukvi/3");
  ASSERT_FALSE(s->empty());
  EXPECT_EQ(s->w, 6);
  EXPECT_EQ(s->h, 4);
  // The name is the last part of the path, while the path stays as it was asked for, without root
  // or extension.
  EXPECT_EQ(s->name, "3");
  EXPECT_EQ(s->path, "Bukvi/3");
  auto ogg = res.clip("zvuki/tone");
  ASSERT_FALSE(ogg->empty());
  // Seconds, with some slack for the encoded tone; the WAV length is held to a tighter margin.
  EXPECT_NEAR(ogg->length, 0.3, 0.02);
  auto wav = res.clip("zvuki/beep");
  ASSERT_FALSE(wav->empty());
  EXPECT_NEAR(wav->length, 0.5, 0.01);
  // A successful load logs nothing, so any line would mean trouble.
  EXPECT_TRUE(log_lines().empty());
}

// How a clip is held follows its role, not its size: a voice or an effect is
// decoded (a teacher's long recording too, up to the cap), a melody streams
// (a short one too).
TEST_F(Loader, AClipIsDecodedOrStreamedByItsRoleAndAVoiceOverTheCapStaysSilent) {
  root.write("voice.wav", wav_bytes(3.0));
  root.write("long.wav", wav_bytes(kMaxSoundSeconds + 1));
  root.write("tone.ogg", ogg_bytes());
  struct Row {
    const char* path;
    ClipRole role;
    bool decoded, streamed;
    double length;
    const char* log;  // the one line logged, if any
  };
  const Row rows[] = {
      {"voice", ClipRole::sound, true, false, 3.0, ""},
      {"tone", ClipRole::sound, true, false, 0.3, ""},
      {"tone", ClipRole::melody, false, true, 0.3, ""},
      {"voice", ClipRole::melody, false, true, 3.0, ""},
      {"long", ClipRole::sound, false, false, 0, "long.wav lasts 31 s, longer than the 30 s a voice or an effect may"},
      {"long", ClipRole::melody, false, true, kMaxSoundSeconds + 1, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.path) + (r.role == ClipRole::melody ? " as a melody" : " as a sound"));
    log_clear();
    const auto c = res.clip(r.path, r.role);
    EXPECT_EQ(c->chunk != nullptr, r.decoded);
    EXPECT_EQ(c->music != nullptr, r.streamed);
    EXPECT_NEAR(c->length, r.length, 0.02);
    EXPECT_EQ(res.clip(r.path, r.role), c) << "kept for its role";
    EXPECT_EQ(log_lines().size(), *r.log ? 1u : 0u);
    if (*r.log) {
      EXPECT_EQ(log_count(r.log), 1u) << log_lines()[0];
    }
  }
}

// A picture whose header claims more pixels than the budget is never decoded:
// a BMP, a JPEG and a PNG of a few dozen bytes claiming 20000 x 20000, and a
// whole PNG of 9000 x 9000 measured without decoding, stay blank with one
// line naming the file, whether decoded when asked for or when drawn.
TEST_F(Loader, APictureClaimingMorePixelsThanTheBudgetStaysBlankUndecoded) {
  const auto chunk = [](const std::string& type, const std::string& data) {
    return be_bytes(static_cast<std::uint32_t>(data.size()), 4) + type + data + be_bytes(png_crc(type + data), 4);
  };
  const std::string whole_png =
      std::string("\x89PNG\r\n\x1a\n", 8) +
      chunk("IHDR", be_bytes(9000, 4) + be_bytes(9000, 4) + "\x08\x02" + std::string(3, '\0')) +
      chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
  struct Row {
    const char* file;
    std::string bytes;
    const char* size;
  };
  const Row rows[] = {
      {"huge/bmp.bmp", bmp_claiming(20000, 20000), "20000 x 20000"},
      {"huge/jpeg.jpg", jpeg_claiming(20000, 20000), "20000 x 20000"},
      {"huge/png.png", png_claiming(20000, 20000), "20000 x 20000"},
      {"huge/measured.png", whole_png, "9000 x 9000"},
  };
  for (const Row& r : rows) root.write(r.file, r.bytes);
  for (bool when_drawn : {false, true}) {
    Resources fresh({root.path()});
    fresh.set_decode_when_drawn(when_drawn);
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.file) + (when_drawn ? ", decoded when drawn" : ""));
      log_clear();
      const std::string path = std::string(r.file).substr(0, std::string(r.file).rfind('.'));
      const auto s = fresh.sprite(path);
      EXPECT_TRUE(s->empty());
      EXPECT_FALSE(s->pixels_pending());
      ASSERT_EQ(log_lines().size(), 1u);
      EXPECT_EQ(log_lines()[0], "resource: cannot read sprite " + (root.path() / r.file).string() + ": " + r.size +
                                    " pixels, more than the 64 million a picture may have");
    }
  }
}

TEST_F(Loader, MissingRefusedAndWrongKindEntriesAreEmptyWithOneLogLine) {
  ASSERT_TRUE(write_png(root.path() / "pic.png", 2, 2));
  root.write("snd.wav", wav_bytes(0.1));
  struct Row {
    bool sprite;
    const char* path;
    const char* log;
  };
  // The middle rows name a file that exists with the other kind's extension; the log has to say so
  // instead of calling it missing.
  const Row rows[] = {
      {true, "nope", "missing sprite \"nope\""},          {false, "nope", "missing clip \"nope\""},
      {true, "snd", "\"snd\" is a clip, not a sprite"},   {false, "pic", "\"pic\" is a sprite, not a clip"},
      {true, "../pic", "refused sprite path \"../pic\""}, {false, "/etc/x", "refused clip path \"/etc/x\""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    log_clear();
    // The second request must be answered from the cache, or the line would be logged again.
    for (int twice = 0; twice < 2; ++twice) {
      if (r.sprite) {
        auto s = res.sprite(r.path);
        // Callers get an empty object and never null, so they may read its size or length without
        // a check.
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->empty());
        EXPECT_EQ(s->w, 0);
      } else {
        auto c = res.clip(r.path);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->empty());
        EXPECT_EQ(c->length, 0);
      }
    }
    EXPECT_EQ(log_count(r.log), 1u);  // the empty entry is kept: asked twice, logged once
    EXPECT_EQ(log_lines().size(), 1u);
  }
}

TEST_F(Loader, DamagedFilesYieldEmptyEntries) {
  ASSERT_TRUE(write_png(root.path() / "good.png", 16, 16));
  std::string png;
  {
    std::ifstream in(root.path() / "good.png", std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string ogg = ogg_bytes();
  // Makes sure that the 1000-byte cut below really shortens the file.
  ASSERT_GT(ogg.size(), 1000u);
  struct Row {
    const char* name;
    bool sprite;
    std::string bytes;
    const char* log;
  };
  const Row rows[] = {
      {"png_empty", true, "", "cannot read sprite"},
      {"png_half", true, png.substr(0, png.size() / 2), "cannot read sprite"},
      {"png_signature_only", true, png.substr(0, 8), "cannot read sprite"},
      {"png_garbage", true, std::string(300, 'x'), "cannot read sprite"},
      {"ogg_empty", false, "", "cannot read clip"},
      {"ogg_first_bytes", false, ogg.substr(0, 40), "cannot read clip"},
      {"ogg_headers_cut", false, ogg.substr(0, 1000), "cannot read clip"},
      {"ogg_garbage", false, std::string(5000, '\x55'), "cannot read clip"},
      {"wav_header_only", false, wav_bytes(0).substr(0, 44), "clip"},
  };
  // Pictures decoded when asked for, and pictures decoded only when drawn, are found damaged alike.
  for (bool when_drawn : {false, true}) {
    // A new loader for each pass, since the cache of the first would answer for the same paths and
    // the files wouldn't be read again.
    Resources fresh({root.path()});
    fresh.set_decode_when_drawn(when_drawn);
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (when_drawn ? ", decoded when drawn" : ""));
      log_clear();
      // The extension follows from the row: pictures get .png, clips whose name starts with w get
      // .wav and the others .ogg. A new row has to be named accordingly.
      root.write(std::string("bad/") + r.name + (r.sprite ? ".png" : r.name[0] == 'w' ? ".wav" : ".ogg"), r.bytes);
      const std::string path = std::string("bad/") + r.name;
      if (r.sprite)
        EXPECT_TRUE(fresh.sprite(path)->empty());
      else
        EXPECT_TRUE(fresh.clip(path)->empty());
      // One line for each damaged file, so a failure isn't reported by several layers.
      EXPECT_EQ(log_lines().size(), 1u);
      EXPECT_TRUE(log_has(r.log));
    }
  }
}

// A picture read when drawn is measured as one decoded at once, and decoded
// (once) only when wanted, with the same drawn bounds.
TEST_F(Loader, PicturesDecodedWhenDrawnMatchThoseDecodedAtOnce) {
  // A failed ASSERT inside returns from the lambda only, not from the test. The picture would then
  // be missing and caught by the emptiness check in the loop.
  auto save = [&](const char* name, int w, int h, Uint32 format, auto paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
    ASSERT_NE(s, nullptr);
    paint(s);
    ASSERT_EQ(IMG_SavePNG(s, (root.path() / (std::string(name) + ".png")).c_str()), 0);
    SDL_FreeSurface(s);
  };
  save("rgb", 5, 3, SDL_PIXELFORMAT_RGB24, [](SDL_Surface* s) { SDL_FillRect(s, nullptr, 0x20c040); });
  save("rgba", 7, 4, SDL_PIXELFORMAT_RGBA32,
       [](SDL_Surface* s) { SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 9, 9, 9, 255)); });
  // Clear except for a 6 x 5 half-transparent spot, so this picture has bounds smaller than
  // itself.
  save("margin", 40, 30, SDL_PIXELFORMAT_RGBA32, [](SDL_Surface* s) {
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    const SDL_Rect spot{10, 12, 6, 5};
    SDL_FillRect(s, &spot, SDL_MapRGBA(s->format, 200, 100, 50, 128));
  });
  save("palette", 6, 6, SDL_PIXELFORMAT_INDEX8, [](SDL_Surface* s) { SDL_FillRect(s, nullptr, 1); });

  Resources at_once({root.path()}), when_drawn({root.path()});
  when_drawn.set_decode_when_drawn(true);
  for (const char* name : {"rgb", "rgba", "margin", "palette"}) {
    SCOPED_TRACE(name);
    const auto now = at_once.sprite(name);
    // Counted afresh for each picture, because the counter covers the loader's whole life.
    const std::size_t before = when_drawn.decoded();
    const auto later = when_drawn.sprite(name);
    EXPECT_EQ(when_drawn.decoded(), before + 1) << "the file is read to be measured";
    ASSERT_FALSE(now->empty());
    EXPECT_EQ(later->w, now->w);
    EXPECT_EQ(later->h, now->h);
    EXPECT_EQ(later->opaque, now->opaque);
    EXPECT_FALSE(now->pixels_pending());
    // Size and opacity are known already, but the surface stays null until decode() is called.
    EXPECT_TRUE(later->pixels_pending());
    EXPECT_EQ(later->surface, nullptr);
    ASSERT_TRUE(later->decode());
    // The second call must succeed from the pixels already there; the counter below would show
    // another read.
    ASSERT_TRUE(later->decode());
    EXPECT_EQ(when_drawn.decoded(), before + 2) << "decoded once, when wanted";
    EXPECT_FALSE(later->pixels_pending());
    // Compared only now, as the drawn bounds depend on the pixels' alpha.
    EXPECT_EQ(later->shows, now->shows);
    EXPECT_EQ(later->opaque, now->opaque);
  }
  EXPECT_TRUE(at_once.sprite("rgb")->opaque);
  EXPECT_TRUE(at_once.sprite("margin")->shows.has_value());
  EXPECT_TRUE(log_lines().empty());
}

// Whatever layout a file decodes to, its picture holds RGBA32 pixels with the
// file's colours and opacity (those decoded in that layout are kept as they are).
struct LayoutCase {
  const char* name;
  Uint32 format;              // the layout the file is written from
  std::array<Uint8, 4> rgba;  // every pixel's colour and opacity
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

// Adds the parameter to the existing fixture, so these cases share its scratch folder, log and
// mixer.
class DecodedLayout : public Loader, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DecodedLayout, IsRgba32WithTheFilesPixels) {
  const LayoutCase& c = GetParam();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, SDL_BITSPERPIXEL(c.format), c.format);
  ASSERT_NE(s, nullptr);
  // In a palette layout the pixel is an index: the colour goes into entry 0 and the fill writes 0.
  // The other layouts take the colour packed into the pixel itself.
  if (s->format->palette) {
    const SDL_Color colour{c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]};
    SDL_SetPaletteColors(s->format->palette, &colour, 0, 1);
    SDL_FillRect(s, nullptr, 0);
  } else {
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]));
  }
  ASSERT_EQ(IMG_SavePNG(s, (root.path() / "pic.png").c_str()), 0);
  SDL_FreeSurface(s);

  const auto sprite = res.sprite("pic");
  ASSERT_NE(sprite->surface, nullptr);
  SDL_Surface* got = sprite->surface;
  // Fatal, since the loop below reads four bytes a pixel in the order red, green, blue, alpha.
  ASSERT_EQ(got->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
  EXPECT_EQ(got->w, 5);
  EXPECT_EQ(got->h, 3);
  ASSERT_EQ(SDL_LockSurface(got), 0);
  for (int y = 0; y < got->h; ++y)
    for (int x = 0; x < got->w; ++x) {
      // Rows are stepped by the pitch, which may be larger than width x 4.
      const auto* px = static_cast<const Uint8*>(got->pixels) + y * got->pitch + x * 4;
      EXPECT_EQ((std::array<Uint8, 4>{px[0], px[1], px[2], px[3]}), c.rgba) << x << "," << y;
    }
  SDL_UnlockSurface(got);
  EXPECT_TRUE(log_lines().empty());
}

// The first two rows have partial alpha and must come back with their colours unchanged, so the
// colours aren't multiplied by it. The last two use alpha 255, which a decoded picture gets when
// its file has no transparency.
INSTANTIATE_TEST_SUITE_P(Layouts, DecodedLayout,
                         ::testing::Values(LayoutCase{"rgba", SDL_PIXELFORMAT_RGBA32, {200, 100, 50, 128}},
                                           LayoutCase{"argb", SDL_PIXELFORMAT_ARGB8888, {10, 20, 30, 40}},
                                           LayoutCase{"rgb", SDL_PIXELFORMAT_RGB24, {30, 200, 90, 255}},
                                           LayoutCase{"palette", SDL_PIXELFORMAT_INDEX8, {250, 5, 60, 255}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file damaged after it was measured: the picture draws as one that cannot
// be read, with one log line, and is not read again at every frame.
TEST_F(Loader, APictureThatCannotBeDecodedWhenDrawnIsTriedOnce) {
  ASSERT_TRUE(write_png(root.path() / "late.png", 8, 8));
  // Set before the picture is asked for; otherwise it would be decoded at once and the later
  // damage would go unseen.
  res.set_decode_when_drawn(true);
  const auto s = res.sprite("late");
  ASSERT_TRUE(s->pixels_pending());
  // Replaces the file between measuring and decoding, the only moment at which this failure can
  // arise.
  root.write("late.png", std::string(300, 'x'));
  log_clear();
  const std::size_t before = res.decoded();
  EXPECT_FALSE(s->decode());
  EXPECT_FALSE(s->decode());
  // The failed attempt counts as one read, and the second call must not add another.
  EXPECT_EQ(res.decoded(), before + 1);
  EXPECT_EQ(log_lines().size(), 1u);
  EXPECT_TRUE(log_has("cannot read sprite"));
}

// The first frame's pictures, decoded on several threads: each once, whatever
// the list repeats, and a damaged one logged once and drawn as unreadable.
TEST_F(Loader, PicturesDecodedTogetherAreEachDecodedOnce) {
  res.set_decode_when_drawn(true);
  // Owns the pictures while the list below carries bare pointers, so it has to outlive the
  // decoding.
  std::vector<std::shared_ptr<Sprite>> held;
  std::vector<Sprite*> list;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "p" + std::to_string(i);
    // Every picture has its own width, 16 to 27, so pixels that ended up in the wrong sprite would
    // show.
    ASSERT_TRUE(write_png(root.path() / (name + ".png"), 16 + i, 9));
    held.push_back(res.sprite(name));
    list.push_back(held.back().get());
    list.push_back(held.back().get());  // the same picture drawn twice
  }
  root.write("p5.png", std::string(300, 'x'));  // damaged after it was measured
  list.push_back(nullptr);                      // an item without a picture
  log_clear();
  const std::size_t before = res.decoded();
  decode_all(list, 4);
  // The list has 25 items: 12 pictures twice and one null. Only the distinct pictures count,
  // including the damaged one, whose failed try is a read as well.
  EXPECT_EQ(res.decoded(), before + 12);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    // Holds for the damaged picture too: a failed attempt settles it, so it is no longer waiting.
    EXPECT_FALSE(held[i]->pixels_pending());
    if (i == 5) continue;
    ASSERT_NE(held[i]->surface, nullptr);
    EXPECT_EQ(held[i]->surface->w, 16 + i);
  }
  EXPECT_EQ(held[5]->surface, nullptr);
  EXPECT_FALSE(held[5]->decode()) << "not tried again";
  EXPECT_EQ(log_lines().size(), 1u);
  decode_all(list, 4);
  EXPECT_EQ(res.decoded(), before + 12) << "nothing left to decode";
}

TEST_F(Loader, OverlayRootsComeFirst) {
  ScratchDir overlay;
  ASSERT_TRUE(write_png(root.path() / "a.png", 8, 8));
  ASSERT_TRUE(write_png(root.path() / "b.png", 2, 2));
  ASSERT_TRUE(write_png(overlay.path() / "a.png", 4, 4));
  root.write("v.wav", wav_bytes(0.5));
  overlay.write("v.ogg", ogg_bytes());  // another kind of file for the same clip
  // The order is the priority, so the overlay has to come first.
  res.set_roots({overlay.path(), root.path()});
  EXPECT_EQ(res.sprite("a")->w, 4);
  EXPECT_EQ(res.sprite("b")->w, 2);  // only in the pack
  // The earlier root wins even with another extension: the overlay's 0.3 s tone is chosen over the
  // 0.5 s WAV in the pack.
  EXPECT_NEAR(res.clip("v")->length, 0.3, 0.02);
  EXPECT_EQ(res.locate("a", std::array<std::string_view, 1>{".png"}), overlay.path() / "a.png");
  res.set_roots({root.path()});  // new roots drop the cache
  // It was cached with a width of 4; getting 8 shows that the old entry is gone.
  EXPECT_EQ(res.sprite("a")->w, 8);
}

// A camera's or a recorder's names: the extension in any case, and .jpeg.
TEST_F(Loader, OverlayFilesAreFoundWhateverTheCaseOfTheirExtension) {
  ScratchDir overlay;
  SDL_Surface* photo = SDL_CreateRGBSurfaceWithFormat(0, 9, 7, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(photo, nullptr);
  std::filesystem::create_directories(overlay.path() / "kartinki");
  ASSERT_EQ(IMG_SaveJPG(photo, (overlay.path() / "kartinki/5.JPG").c_str(), 90), 0);
  ASSERT_EQ(IMG_SaveJPG(photo, (overlay.path() / "kartinki/6.jpeg").c_str(), 90), 0);
  ASSERT_EQ(SDL_SaveBMP(photo, (overlay.path() / "kartinki/7.Bmp").c_str()), 0);
  SDL_FreeSurface(photo);
  ASSERT_TRUE(write_png(overlay.path() / "kartinki/8.PNG", 3, 2));
  overlay.write("zvuki/1.WAV", wav_bytes(0.5));
  overlay.write("zvuki/2.Ogg", ogg_bytes());
  for (int n = 5; n <= 8; ++n) ASSERT_TRUE(write_png(root.path() / ("kartinki/" + std::to_string(n) + ".png"), 16, 16));
  root.write("zvuki/1.ogg", ogg_bytes());
  root.write("zvuki/2.wav", wav_bytes(1.0));
  for (bool when_drawn : {false, true}) {
    Resources both({overlay.path(), root.path()});
    both.set_decode_when_drawn(when_drawn);
    struct Row {
      const char* path;
      int w, h;
    };
    for (const Row r :
         {Row{"kartinki/5", 9, 7}, Row{"kartinki/6", 9, 7}, Row{"kartinki/7", 9, 7}, Row{"kartinki/8", 3, 2}}) {
      const auto s = both.sprite(r.path);
      EXPECT_EQ(s->w, r.w) << r.path;
      EXPECT_EQ(s->h, r.h) << r.path;
      EXPECT_TRUE(s->decode()) << r.path;
    }
    EXPECT_NEAR(both.clip("zvuki/1")->length, 0.5, 0.01);
    EXPECT_NEAR(both.clip("zvuki/2")->length, 0.3, 0.02);
  }
  EXPECT_TRUE(log_lines().empty()) << log_lines()[0];
}

TEST_F(Loader, ReleaseUnusedDropsOnlyEntriesNobodyHolds) {
  ASSERT_TRUE(write_png(root.path() / "a.png", 3, 3));
  ASSERT_TRUE(write_png(root.path() / "b.png", 5, 5));
  auto held = res.sprite("a");
  // The result is let go at once, so from here on only the cache holds this picture.
  res.sprite("b");
  res.clip("missing");
  // The missing clip counts as well, since empty entries are kept.
  EXPECT_EQ(res.cached(), 3u);
  EXPECT_EQ(res.sprite("a"), held);
  // With no kept budget set in this test, whatever only the cache holds goes, the empty entry
  // included.
  res.release_unused();
  EXPECT_EQ(res.cached(), 1u);
  EXPECT_EQ(res.sprite("a"), held);
  held.reset();
  res.release_unused();
  EXPECT_EQ(res.cached(), 0u);
}

// A scene lets a picture go while it goes on: dropped at once when nobody
// holds it, whatever the kept budget, and read again when asked for.
TEST_F(Loader, ReleasingAPictureDropsItOnlyWhenNobodyHoldsIt) {
  for (const char* name : {"a", "b"}) ASSERT_TRUE(write_png(root.path() / (std::string(name) + ".png"), 10, 10));
  // About a million bytes against 400 for each picture, so a drop can't be put down to lack of
  // room.
  res.set_kept_budget(1 << 20);
  auto held = res.sprite("a");
  // Watches the picture without holding it; the cache alone keeps it alive until it is released.
  std::weak_ptr<Sprite> was_b = res.sprite("b");
  res.clip("missing");
  EXPECT_FALSE(res.release_sprite("a")) << "still held";
  EXPECT_FALSE(res.release_sprite("missing")) << "a clip, not a picture";
  EXPECT_FALSE(res.release_sprite("c")) << "never asked for";
  EXPECT_TRUE(res.release_sprite("b"));
  EXPECT_TRUE(was_b.expired()) << "its pixels went with it";
  // The held picture and the missing clip stay: refused releases remove nothing.
  EXPECT_EQ(res.cached(), 2u);
  EXPECT_EQ(res.sprite("a"), held);
  const std::size_t reads = res.decoded();
  EXPECT_EQ(res.sprite("b")->w, 10);
  EXPECT_EQ(res.decoded(), reads + 1) << "read again";
}

TEST_F(Loader, KeptBudgetHoldsTheMostRecentlyUsedUnusedEntries) {
  for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(write_png(root.path() / (std::string(name) + ".png"), 10, 10));
  ASSERT_TRUE(write_png(root.path() / "big.png", 40, 40));
  res.set_kept_budget(1000);  // two of the 10 x 10 pictures (400 bytes each decoded), not three
  auto a = res.sprite("a"), b = res.sprite("b"), c = res.sprite("c");
  // Everything is still held, so nothing may go although the three together take 1200 bytes.
  res.release_unused();
  EXPECT_EQ(res.decoded(), 3u);
  // Scenes let go of a, then b, then c: the last two released stay.
  std::weak_ptr<Sprite> was_b = b, was_c = c;
  // After a and b are let go the cache keeps 800 bytes; c would make it 1200, over the budget of
  // 1000, so the one released longest ago is dropped.
  for (auto* held : {&a, &b, &c}) {
    held->reset();
    res.release_unused();
  }
  EXPECT_EQ(res.cached(), 2u);
  // Had the entry been dropped, the watcher would give null and the loader a new object, and the
  // two would differ.
  EXPECT_EQ(res.sprite("c"), was_c.lock());
  EXPECT_EQ(res.sprite("b"), was_b.lock());
  EXPECT_EQ(res.decoded(), 3u) << "kept pictures are not read again";
  EXPECT_EQ(res.sprite("a")->w, 10);
  EXPECT_EQ(res.decoded(), 4u) << "the oldest went and is read again";
  // Taken up again it counts as recent: a, just used, outlives b and c.
  res.release_unused();
  // Asking is enough to make the entry recent, even though the result isn't kept.
  res.sprite("a");
  res.release_unused();
  EXPECT_EQ(res.cached(), 2u);
  const std::size_t before = res.decoded();
  res.sprite("a");
  EXPECT_EQ(res.decoded(), before);
  // A picture larger than the budget is never kept.
  res.sprite("big");
  res.release_unused();
  res.sprite("big");
  // The 40 x 40 picture takes 6400 bytes, so it is read once before the release and again after
  // it. Asking for a above added no read.
  EXPECT_EQ(res.decoded(), before + 2);
}

TEST_F(Loader, APictureWithoutTransparencyIsOpaque) {
  ASSERT_TRUE(write_png(root.path() / "rgba.png", 4, 4));  // has an alpha channel, even if all opaque
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(rgb, nullptr);
  SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 10, 200, 30));
  ASSERT_EQ(IMG_SavePNG(rgb, (root.path() / "rgb.png").c_str()), 0);
  SDL_FreeSurface(rgb);
  // Opacity follows the file's layout and not its alpha values: the picture without an alpha
  // channel is opaque, while the fully opaque RGBA one isn't.
  EXPECT_TRUE(res.sprite("rgb")->opaque);
  EXPECT_FALSE(res.sprite("rgba")->opaque);
  // An empty entry isn't opaque either.
  EXPECT_FALSE(res.sprite("missing")->opaque);
}

// Pictures drawn only over the part that can show: bilinear filtering anywhere
// outside it must read nothing but clear texels, so leaving it out changes no pixel.
struct BoundsCase {
  const char* name;
  int w, h;
  std::vector<std::array<int, 3>> opaque;  // x, y, alpha of the texels with some opacity
  bool everywhere;                         // all texels have some opacity (alpha 1)
  // No value means that the picture is drawn whole.
  std::optional<TexelRect> bounds;
  friend void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }
};

class OpacityBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(OpacityBounds, FilteringOutsideThemReadsOnlyClearTexels) {
  const BoundsCase& c = GetParam();
  const int pitch = c.w * 4 + 8;  // rows padded, as surfaces may be
  std::vector<std::uint8_t> px(static_cast<std::size_t>(pitch) * c.h, 0);
  // Byte 3 of each texel, the same offset that is handed to opacity_bounds. For a width of 64 the
  // pitch is 264, so texel (30, 33) has its alpha at 33 x 264 + 30 x 4 + 3 = 8835.
  auto alpha = [&](int x, int y) -> std::uint8_t& {
    return px[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * 4 + 3];
  };
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // Clear texels get a nonzero colour, so bounds computed from any byte other than alpha would
      // come out wrong.
      px[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * 4] = 200;  // colour under clear texels
      if (c.everywhere) alpha(x, y) = 1;
    }
  for (const auto& t : c.opaque) alpha(t[0], t[1]) = static_cast<std::uint8_t>(t[2]);
  const std::optional<TexelRect> b = opacity_bounds(px.data(), c.w, c.h, pitch, 3);
  ASSERT_EQ(b, c.bounds);
  if (!b) return;  // drawn whole
  // Sample points in quarter texels, between texel edges; the four texels a
  // bilinear sample reads, clamped at the picture's edges.
  for (double v = 0.125; v < c.h; v += 0.25)
    for (double u = 0.125; u < c.w; u += 0.25) {
      // Points inside the bounds or on their edge are drawn, so they may read anything.
      if (u >= b->x && u <= b->x + b->w && v >= b->y && v <= b->y + b->h) continue;
      // Texel centres lie at halves, hence the shift. With the dot at x = 30 the bounds start at
      // 29: a sample at 28.875 reads texels 28 and 29 and misses it, while one at 29.625 reads 29
      // and 30.
      const int x0 = static_cast<int>(std::floor(u - 0.5)), y0 = static_cast<int>(std::floor(v - 0.5));
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          // At u = 0.125 the left texel would be -1 and is taken as 0, as clamped sampling does at
          // an edge.
          const int x = std::clamp(x0 + dx, 0, c.w - 1), y = std::clamp(y0 + dy, 0, c.h - 1);
          ASSERT_EQ(alpha(x, y), 0) << "a sample at " << u << "," << v << " outside reads texel " << x << "," << y;
        }
    }
}

// The bounds grow by one texel on each side and are cut at the picture's edges. The letter spans x
// 20 to 80 and y 40 to 90, so its rectangle runs from (19, 39) to (82, 92), 63 x 53. In the nearly
// full case the grown rectangle is the whole picture, so there is none to report; a wholly clear
// picture gives none either.
INSTANTIATE_TEST_SUITE_P(
    Rows, OpacityBounds,
    ::testing::Values(
        BoundsCase{"one_dot", 64, 64, {{30, 33, 255}}, false, TexelRect{29, 32, 3, 3}},
        BoundsCase{"faint_dot_in_a_corner", 40, 40, {{0, 0, 1}}, false, TexelRect{0, 0, 2, 2}},
        BoundsCase{"dots_at_the_far_edge", 40, 30, {{39, 29, 9}, {20, 29, 255}}, false, TexelRect{19, 28, 21, 2}},
        BoundsCase{"a_letter_and_its_dot",
                   100,
                   100,
                   {{20, 40, 255}, {80, 40, 255}, {50, 90, 128}},
                   false,
                   TexelRect{19, 39, 63, 53}},
        BoundsCase{"nearly_all", 20, 20, {{0, 1, 255}, {19, 18, 255}}, false, std::nullopt},
        BoundsCase{"faint_everywhere", 16, 16, {}, true, std::nullopt},
        BoundsCase{"clear_everywhere", 16, 16, {}, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Doesn't use the fixture, because that opens the mixer and this case needs it closed.
TEST(LoaderWithoutAudio, ClipsStaySilentWithALogLine) {
  log_set_quiet(true);
  log_clear();
  // The mixer belongs to the whole process, so the test gives way if something else has opened it.
  if (Resources::audio_ready()) GTEST_SKIP() << "the mixer is open in this process";
  ScratchDir root;
  // A valid file, so the empty clip can only come from the closed mixer.
  root.write("beep.wav", wav_bytes(0.2));
  Resources res({root.path()});
  EXPECT_TRUE(res.clip("beep")->empty());
  EXPECT_TRUE(log_has("audio is not open, clip \"beep\" stays silent"));
}

}  // namespace
}  // namespace platform::test

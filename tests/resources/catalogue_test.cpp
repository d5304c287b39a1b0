// Every catalogue path loads through the real resource loader as a non-empty
// entry of its kind; damaged or missing files would show as empty ones.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/resources.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string kind, path;
};

std::vector<Entry> catalogue() {
  std::ifstream in(fs::path(TALVESH_SOURCE_DIR) / "resources" / "catalogue.txt");
  std::vector<Entry> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream w(line);
    Entry e;
    w >> e.kind >> e.path;
    if (!e.path.empty()) out.push_back(e);
  }
  return out;
}

class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TALVESH_DATA_DIR) / "CREDITS.txt")) GTEST_SKIP() << "no resource pack in this build";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0);
    platform::log_set_quiet(true);
  }
  void TearDown() override {
    if (platform::Resources::audio_ready()) Mix_CloseAudio();
  }
};

TEST_F(Catalogue, EveryPathLoadsAsANonEmptyEntryOfItsKind) {
  const auto entries = catalogue();
  ASSERT_GT(entries.size(), 250u);
  platform::Resources res({TALVESH_DATA_DIR});
  for (const Entry& e : entries) {
    if (e.kind == "sprite") {
      auto s = res.sprite(e.path);
      EXPECT_FALSE(s->empty()) << e.path;
      EXPECT_GT(s->w, 0) << e.path;
    } else if (e.kind == "clip") {
      auto c = res.clip(e.path);
      EXPECT_FALSE(c->empty()) << e.path;
      EXPECT_GT(c->length, 0.05) << e.path;
    } else {
      ADD_FAILURE() << "unknown kind " << e.kind << " for " << e.path;
    }
  }
}

// The app measures its pictures from their headers and decodes them only when
// drawn: every picture of the pack must be measured as its decoded pixels are.
TEST_F(Catalogue, EveryPictureMeasuredAheadIsAsItsDecodedPixels) {
  platform::Resources at_once({TALVESH_DATA_DIR}), when_drawn({TALVESH_DATA_DIR});
  when_drawn.set_decode_when_drawn(true);
  int pictures = 0;
  for (const Entry& e : catalogue()) {
    if (e.kind != "sprite") continue;
    SCOPED_TRACE(e.path);
    const auto now = at_once.sprite(e.path);
    const auto later = when_drawn.sprite(e.path);
    EXPECT_TRUE(later->pixels_pending());
    EXPECT_EQ(later->w, now->w);
    EXPECT_EQ(later->h, now->h);
    EXPECT_EQ(later->opaque, now->opaque);
    ASSERT_TRUE(later->decode());
    EXPECT_EQ(later->shows, now->shows);
    ++pictures;
  }
  EXPECT_GT(pictures, 100);
}

// The mixer runs with one channel: a clip with two would lose them.
TEST_F(Catalogue, EveryClipIsMono) {
  platform::Resources res({TALVESH_DATA_DIR});
  const std::string_view exts[] = {".ogg", ".wav"};
  int clips = 0;
  for (const Entry& e : catalogue()) {
    if (e.kind != "clip") continue;
    SCOPED_TRACE(e.path);
    const auto file = res.locate(e.path, exts);
    ASSERT_TRUE(file) << "an OGG or WAV file";
    std::ifstream in(*file, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    int channels = 0;
    if (const auto v = head.find("\x01vorbis");
        head.rfind("OggS", 0) == 0 && v != std::string::npos && v + 11 < head.size())
      channels = static_cast<unsigned char>(head[v + 11]);  // after the packet type, the name and the version
    else if (const auto f = head.find("fmt ");
             head.rfind("RIFF", 0) == 0 && f != std::string::npos && f + 10 < head.size())
      channels = static_cast<unsigned char>(head[f + 10]);  // after the chunk's name, size and format tag
    EXPECT_EQ(channels, 1);
    ++clips;
  }
  EXPECT_GT(clips, 100);
}

TEST_F(Catalogue, LetterSpritesAreNamedByTheirNumberAndLargeEnough) {
  platform::Resources res({TALVESH_DATA_DIR});
  for (int n = 1; n <= 28; ++n) {
    auto full = res.sprite("Bukvi/" + std::to_string(n));
    auto hollow = res.sprite("Bukvi/pustie/" + std::to_string(n));
    EXPECT_EQ(full->name, std::to_string(n));
    EXPECT_GE(full->h, 256) << n;
    // Outline and letter are registered on the same tile.
    EXPECT_EQ(full->w, hollow->w) << n;
    EXPECT_EQ(full->h, hollow->h) << n;
  }
}

TEST_F(Catalogue, AnOverlayFolderReplacesAVoiceOfThePack) {
  const fs::path dir = fs::temp_directory_path() / "talvesh_overlay_test";
  fs::remove_all(dir);
  fs::create_directories(dir / "zvuki_tsifr_rus");
  // A teacher's own recording of letter 1: here a copy of another clip, recognisable by its length.
  fs::copy_file(fs::path(TALVESH_DATA_DIR) / "fon.ogg", dir / "zvuki_tsifr_rus" / "1.ogg");
  platform::Resources pack({TALVESH_DATA_DIR});
  platform::Resources over({dir, TALVESH_DATA_DIR});
  EXPECT_NEAR(over.clip("zvuki_tsifr_rus/1")->length, pack.clip("fon")->length, 1e-6);
  EXPECT_NEAR(over.clip("zvuki_tsifr_rus/2")->length, pack.clip("zvuki_tsifr_rus/2")->length, 1e-6);
  fs::remove_all(dir);
}

}  // namespace

// The overlay folders' files that no resource is read from, each named once
// with the reason: not a picture or a recording, a name the pack lacks or
// holds as the other kind, a name read from another file, a hidden folder.
#include "platform/overlay_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/media_files.h"
#include "tests/platform/scratch_dir.h"

namespace platform::test {
namespace {

TEST(OverlayFiles, EachFileNotUsedIsNamedWithTheReason) {
  ScratchDir pack, overlay, second;
  ASSERT_TRUE(write_png(pack.path() / "kartinki/5.png", 4, 4));
  ASSERT_TRUE(write_png(pack.path() / "kartinki/6.png", 4, 4));
  pack.write("zvuki/3.ogg", ogg_bytes());
  pack.write("zvuki/4.ogg", ogg_bytes());
  // Used: a picture and a recording for names in the pack, whatever the case of their extension.
  ASSERT_TRUE(write_png(overlay.path() / "kartinki/5.JPG", 2, 2));
  overlay.write("zvuki/3.WAV", wav_bytes(0.2));
  // Not used.
  ASSERT_TRUE(write_png(overlay.path() / "kartinki/55.png", 2, 2));
  overlay.write("kartinki/6.gif", "GIF89a");
  overlay.write("zvuki/4.png", "");
  overlay.write("kartinki/notes.txt", "my photos");
  ASSERT_TRUE(write_png(overlay.path() / ".thumbnails/5.png", 2, 2));
  ASSERT_TRUE(write_png(second.path() / "kartinki/5.png", 2, 2));  // the first overlay's 5.JPG is read instead
  const Resources res({overlay.path(), second.path(), pack.path()});
  const std::string o = overlay.path().string();
  EXPECT_EQ(unused_overlay_files(res, 2),
            (std::vector<std::string>{
                o + "/.thumbnails/5.png is not used: its name cannot name a resource (hidden path component)",
                o + "/kartinki/55.png is not used: the pack has no picture kartinki/55",
                o + "/kartinki/6.gif is not used: not a picture (.png, .jpg, .jpeg, .bmp) or a recording (.ogg, .wav, "
                    ".mp3)",
                o + "/kartinki/notes.txt is not used: not a picture (.png, .jpg, .jpeg, .bmp) or a recording (.ogg, "
                    ".wav, .mp3)",
                o + "/zvuki/4.png is not used: the pack's zvuki/4 is a recording, not a picture",
                second.path().string() + "/kartinki/5.png is not used: kartinki/5 is read from " + o +
                    "/kartinki/5.JPG instead",
            }));
  EXPECT_EQ(unused_overlay_files(res, 0), std::vector<std::string>{}) << "no overlays";
}

TEST(OverlayFiles, AFolderOfManyOtherFilesGivesAFewLinesAndTheCount) {
  ScratchDir pack, overlay;
  for (int i = 0; i < 25; ++i) overlay.write("other/" + std::to_string(100 + i) + ".txt", "x");
  const std::vector<std::string> lines = unused_overlay_files(Resources({overlay.path(), pack.path()}), 1, 5);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind(overlay.path().string() + "/other/100.txt is not used: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[4], "and 21 more files are not used");
}

}  // namespace
}  // namespace platform::test

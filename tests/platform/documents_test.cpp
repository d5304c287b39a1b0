// Documents saved for the user: the documents folder the XDG user directories
// name, new files that never replace another, and the device's record of them.
#include "platform/documents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device.h"
#include "tests/platform/settings_store_test_support.h"

namespace {

namespace fs = std::filesystem;
using settings_test::dir_listing;
using settings_test::read_bytes;
using settings_test::ScratchDir;

TEST(Documents, TheFolderTheUserDirsFileNames) {
  const fs::path home = "/home/sara";
  // Each pair is the file's text and the folder expected from it, with "" standing for no folder.
  // When the key is assigned twice the later line wins, so Docs then Later gives /home/sara/Later.
  // $HOME counts only as a whole name, which is why $HOMEWORK/x gives nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/sara/Documents"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n", "/home/sara/Документы"},
      {"XDG_DOCUMENTS_DIR=\"/srv/school/docs\"", "/srv/school/docs"},
      {"  XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DOCUMENTS_DIR=\"$HOME/Later\"\n", "/home/sara/Later"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", ""},  // the home folder itself: not set
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", ""},
      {"XDG_DOCUMENTS_DIR=$HOME/Documents\n", ""},  // unquoted
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", ""},
      {"#XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", ""},
      {"", ""},
  };
  for (const auto& [text, want] : cases) {
    const std::optional<fs::path> got = platform::documents_in_user_dirs(text, home);
    EXPECT_EQ(got ? got->string() : std::string(), want) << text;
  }
}

TEST(Documents, ANewFileNeverReplacesAnother) {
  ScratchDir dir;
  // Nothing here makes this folder, so the first write also has to create it.
  const fs::path sub = dir.path() / "Documents";
  std::string error;
  for (const char* bytes : {"first", "second", "third"})
    ASSERT_TRUE(platform::write_new_file(sub, "table.csv", bytes, error)) << error;
  // The expected names are in byte order: '-' (0x2D) comes before '.' (0x2E), which puts
  // table-2.csv ahead of table.csv although table.csv was written first.
  EXPECT_EQ(dir_listing(sub), (std::vector<std::string>{"table-2.csv", "table-3.csv", "table.csv"}));
  EXPECT_EQ(read_bytes(sub / "table.csv"), "first");
  EXPECT_EQ(read_bytes(sub / "table-3.csv"), "third");
  // A folder that cannot be made: an error, nothing written.
  settings_test::write_bytes(dir.path() / "file", "x");
  // The parent is a regular file, so no folder can be made under it, whatever the user's
  // permissions.
  EXPECT_FALSE(platform::write_new_file(dir.path() / "file" / "sub", "t.csv", "y", error));
  EXPECT_NE(error, "");
}

TEST(Documents, TheDeviceSavesIntoItsFolderOrOnlyRecordsInHeadlessRuns) {
  ScratchDir dir;
  platform::Device headless;
  headless.set_launching(false);
  // This needs a result that holds an empty string: an empty optional would compare unequal.
  // Recording without a file thus counts as success.
  EXPECT_EQ(headless.save_document("t.csv", "a,b\r\n", "text/csv"), std::string());
  ASSERT_EQ(headless.documents().size(), 1u);
  EXPECT_EQ(headless.documents()[0].bytes, "a,b\r\n");
  EXPECT_FALSE(headless.documents()[0].saved);
  EXPECT_TRUE(dir_listing(dir.path()).empty());

  platform::Device device;
  device.set_launching(false);
  // Launching stays off, so the folder alone is what turns recording into a real write.
  device.set_documents_dir(dir.path().string());
  const std::optional<std::string> path = device.save_document("t.csv", "a,b\r\n", "text/csv");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, (dir.path() / "t.csv").string());
  // Comparing bytes shows that "\r\n" reaches the file without newline translation.
  EXPECT_EQ(read_bytes(*path), "a,b\r\n");
  EXPECT_TRUE(device.documents()[0].saved);
}

}  // namespace

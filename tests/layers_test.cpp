// The program's folders form layers, each built on the ones below it: a file
// includes headers of its own folder and of lower folders only, so a change in
// a game never reaches the engine and the start screen never needs a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace talvesh::test {
namespace {

namespace fs = std::filesystem;

// Lowest first.
const std::vector<std::string> kLayers = {"platform", "engine", "alphabet", "shell", "parents", "games", "app"};

int layer_of(const std::string& folder) {
  for (std::size_t i = 0; i < kLayers.size(); ++i)
    if (kLayers[i] == folder) return static_cast<int>(i);
  return -1;
}

TEST(Layers, NoFolderIncludesAHeaderOfAFolderAboveIt) {
  const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/)");
  std::vector<std::string> upward;
  int files = 0;
  for (const std::string& folder : kLayers) {
    const fs::path root = fs::path(TALVESH_SOURCE_DIR) / folder;
    ASSERT_TRUE(fs::is_directory(root)) << root;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const int to = layer_of(m[1].str());
        if (to > layer_of(folder))
          upward.push_back(fs::relative(entry.path(), TALVESH_SOURCE_DIR).string() + ":" + std::to_string(n) + ": " +
                           line);
      }
    }
  }
  EXPECT_GT(files, 100);
  EXPECT_EQ(upward, std::vector<std::string>{});
}

}  // namespace
}  // namespace talvesh::test

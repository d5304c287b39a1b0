#pragma once
// A fresh scratch folder for a test, removed with its contents at the end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform::test {

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "talvesh_test_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "cannot make a scratch folder";
    m_path = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  /// Writes a file below the folder, making its parent folders.
  std::filesystem::path write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = m_path / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

 private:
  std::filesystem::path m_path;
};

}  // namespace platform::test

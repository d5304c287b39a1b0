#include "app/data_dir.h"

#ifndef TALVESH_BUILD_DATA_DIR
#define TALVESH_BUILD_DATA_DIR ""
#endif

namespace talvesh {

namespace fs = std::filesystem;

fs::path find_data_dir(const fs::path& given) {
  if (!given.empty()) return given;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path installed = exe.parent_path().parent_path() / "share" / "talvesh";
    if (fs::is_directory(installed / "scenes", ec)) return installed;
  }
  return TALVESH_BUILD_DATA_DIR;
}

}  // namespace talvesh

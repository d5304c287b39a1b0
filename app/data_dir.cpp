/*
 * Chooses the data directory by reading the running program's path from the system and handing it
 * to a rule that works on paths alone.
 */
#include "app/data_dir.h"

#ifndef TALVESH_BUILD_DATA_DIR
#define TALVESH_BUILD_DATA_DIR ""
#endif

namespace talvesh {

namespace fs = std::filesystem;

fs::path data_dir_for(const fs::path& given, const fs::path& exe, const fs::path& build_pack) {
  if (!given.empty()) return given;
  const fs::path bin = exe.parent_path();
  if (!exe.empty() && bin.filename() == "bin") return bin.parent_path() / "share" / "talvesh";
  return build_pack;
}

fs::path find_data_dir(const fs::path& given) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // An empty path skips the bin rule, which leaves build_pack as the answer.
  if (ec) exe.clear();
  return data_dir_for(given, exe, TALVESH_BUILD_DATA_DIR);
}

}  // namespace talvesh

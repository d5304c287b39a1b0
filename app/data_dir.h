#pragma once
// Where the resource pack and scenes lie when no --data is given.
#include <filesystem>

namespace talvesh {

/// The given directory, else the installed pack (<prefix>/share/talvesh beside
/// <prefix>/bin/talvesh), else the build tree's pack.
std::filesystem::path find_data_dir(const std::filesystem::path& given);

}  // namespace talvesh

#pragma once
// Where the resource pack and scenes lie when no --data is given.
#include <filesystem>

namespace talvesh {

/// The given directory, else the pack beside the running program.
std::filesystem::path find_data_dir(const std::filesystem::path& given);

/// The rule behind find_data_dir for a program at `exe`: the given directory;
/// else, for an installed program (<prefix>/bin/talvesh), <prefix>/share/talvesh,
/// even when it is missing, so a broken install says so instead of running on
/// some other pack; else (the build tree's program, or no known path) build_pack.
std::filesystem::path data_dir_for(const std::filesystem::path& given, const std::filesystem::path& exe,
                                   const std::filesystem::path& build_pack);

}  // namespace talvesh

#pragma once
// Documents the app saves for the user (a table of the record of play): the
// desktop's documents folder as the XDG user directories name it, and a new
// file there that never replaces another.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// XDG_DOCUMENTS_DIR from the text of a user-dirs.dirs file: a quoted "$HOME/..."
/// or absolute path; nothing when it is absent, malformed or the home folder itself.
std::optional<std::filesystem::path> documents_in_user_dirs(std::string_view text, const std::filesystem::path& home);

/// The user's documents folder: XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs
/// (or ~/.config/user-dirs.dirs), else ~/Documents where it exists, else the home folder.
std::filesystem::path documents_dir();

/// Writes bytes as a new file named `name` in dir (made if needed), or "name-2",
/// "name-3", ... before its extension when taken. Returns the file written, or
/// sets error and leaves nothing behind.
std::optional<std::filesystem::path> write_new_file(const std::filesystem::path& dir, std::string_view name,
                                                    std::string_view bytes, std::string& error);

}  // namespace platform

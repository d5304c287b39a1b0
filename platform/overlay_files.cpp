/*
 * Finds the overlay files that have no effect and words a reason for each. The roots are split in
 * two: the overlay folders are walked file by file, and the remaining roots form a pack of their
 * own. Each file is tested first by its name, then against the pack, which must hold a resource of
 * the same kind, and last against all roots together, to see which file wins.
 */
#include "platform/overlay_files.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <string_view>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string listed(std::span<const std::string_view> exts) {
  std::string s;
  for (std::string_view e : exts) s += (s.empty() ? "" : ", ") + std::string(e);
  return s;
}

// Why the overlay file `file` (at `rel` in its root) is not read, or "" when it is.
std::string why_unused(const Resources& resources, const Resources& pack, const fs::path& file, const fs::path& rel) {
  const bool picture = is_picture_file(rel);
  if (!picture && !is_recording_file(rel))
    return "not a picture (" + listed(kPictureExtensions) + ") or a recording (" + listed(kRecordingExtensions) + ")";
  // The extension is dropped, so "a/b.jpg" can stand in for the pack's "a/b.png".
  const std::string path = (rel.parent_path() / rel.stem()).generic_string();
  if (auto bad = check_resource_path(path)) return "its name cannot name a resource (" + *bad + ")";
  const std::span<const std::string_view> own = picture ? std::span<const std::string_view>(kPictureExtensions)
                                                        : std::span<const std::string_view>(kRecordingExtensions);
  const std::span<const std::string_view> other = picture ? std::span<const std::string_view>(kRecordingExtensions)
                                                          : std::span<const std::string_view>(kPictureExtensions);
  const char* kind = picture ? "picture" : "recording";
  // The pack is asked alone, since a search of all roots could find the overlay file itself.
  if (!pack.locate(path, own)) {
    if (pack.locate(path, other))
      return "the pack's " + path + " is a " + (picture ? "recording" : "picture") + ", not a " + kind;
    return std::string("the pack has no ") + kind + " " + path;
  }
  // Compares the files themselves, not the spelling of their paths.
  const auto chosen = resources.locate(path, own);
  std::error_code ec;
  if (chosen && !fs::equivalent(*chosen, file, ec)) return path + " is read from " + chosen->string() + " instead";
  return {};
}

}  // namespace

std::vector<std::string> unused_overlay_files(const Resources& resources, std::size_t overlays, std::size_t limit) {
  const auto& roots = resources.roots();
  // Clamped so that the iterator below stays within the roots.
  overlays = std::min(overlays, roots.size());
  const Resources pack(std::vector<fs::path>(roots.begin() + static_cast<std::ptrdiff_t>(overlays), roots.end()));
  std::vector<std::string> lines;
  std::size_t unused = 0;
  for (std::size_t r = 0; r < overlays; ++r) {
    std::error_code ec;
    std::vector<fs::path> files;
    // A folder that cannot be opened yields no files; an error midway ends the walk with those
    // found so far.
    for (fs::recursive_directory_iterator it(roots[r], ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code type_ec;
      if (it->is_regular_file(type_ec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());  // the same order every run
    for (const fs::path& file : files) {
      const std::string why = why_unused(resources, pack, file, file.lexically_relative(roots[r]));
      if (why.empty()) continue;
      if (++unused <= limit) lines.push_back(file.string() + " is not used: " + why);
    }
  }
  // With a limit of 20 and 25 unused files, 19 lines stay and the last says "and 6 more". The test
  // for 0 keeps limit - 1 from wrapping.
  if (unused > limit && limit > 0) {
    lines.resize(limit - 1);
    lines.push_back("and " + std::to_string(unused - lines.size()) + " more files are not used");
  }
  return lines;
}

}  // namespace platform

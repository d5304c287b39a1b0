#pragma once
// What a teacher's overlay folders hold that the app will not use, and why, so
// that a photo that never shows says so once at start-up rather than nowhere.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace platform {

/// One line for each file in the first `overlays` roots of `resources` (the
/// rest are the pack) that no resource is read from: "FILE is not used: WHY".
/// At most `limit` lines, the last of them counting the rest.
std::vector<std::string> unused_overlay_files(const Resources& resources, std::size_t overlays, std::size_t limit = 20);

}  // namespace platform

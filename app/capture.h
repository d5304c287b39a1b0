#pragma once
// What a run writes out for automation: the dump as a JSON file and the
// current picture as a PNG.
#include <SDL.h>

#include <filesystem>

namespace eng {
class Engine;
namespace sdl {
class Renderer;
}
}  // namespace eng

namespace talvesh {

/// Writes the whole observable state (see make_dump). False (and a log line) on failure.
bool write_dump(eng::Engine& e, const std::filesystem::path& file);
/// Draws the current state with `r` into `target` and writes it as PNG. False
/// (and a log line) on failure. The picture is left in the target's back buffer.
bool write_screenshot(eng::Engine& e, eng::sdl::Renderer& r, SDL_Renderer* target, const std::filesystem::path& file);

}  // namespace talvesh

#pragma once
// The picture decoder and writer (SDL_image) as a table of its functions,
// loaded the first time a picture is read or written (see library.h). The
// browser build links it and the table points at it directly.
#include <SDL.h>
#include <SDL_image.h>

namespace platform {

struct ImageLibrary {
  decltype(&IMG_Load) Load;
  decltype(&IMG_SavePNG) SavePNG;
};

/// The library, loaded at the first call (from any thread; later calls wait for
/// the first). Null when it cannot be loaded (one log line): pictures are then
/// empty and none can be written.
const ImageLibrary* image_library();

}  // namespace platform

/*
 * Gives out a two-entry table of SDL_image functions, resolved by load() at the first
 * image_library() call and remembered for the rest of the run, null included.
 */
#include "platform/image_library.h"

#include <string>

#include "platform/library.h"
#include "platform/log.h"

namespace platform {

namespace {

const ImageLibrary* load() {
#ifdef __EMSCRIPTEN__
  static const ImageLibrary linked{&IMG_Load, &IMG_SavePNG};
  return &linked;
#else
  constexpr const char* kLibrary = "libSDL2_image-2.0.so.0";
  constexpr const char* kWithout = "pictures stay empty";
  void* lib = open_library(kLibrary, kWithout);
  if (!lib) return nullptr;
  static ImageLibrary table{};
  std::string missing;
  find_function(lib, "IMG_Load", table.Load, missing);
  find_function(lib, "IMG_SavePNG", table.SavePNG, missing);
  // A library that lacks only IMG_SavePNG is refused too, so reading pictures stops as well.
  return found_all(kLibrary, missing, kWithout) ? &table : nullptr;
#endif
}

}  // namespace

const ImageLibrary* image_library() {
  static const ImageLibrary* const loaded = load();  // the first caller loads, any others wait for it
  return loaded;
}

}  // namespace platform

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
  void* lib = open_library(kLibrary, "pictures stay empty");
  if (!lib) return nullptr;
  static ImageLibrary table{};
  std::string missing;
  find_function(lib, "IMG_Load", table.Load, missing);
  find_function(lib, "IMG_SavePNG", table.SavePNG, missing);
  if (!missing.empty()) {
    log_line(std::string(kLibrary) + " lacks " + missing + ", pictures stay empty");
    return nullptr;  // the library stays loaded: nothing of it is called
  }
  return &table;
#endif
}

}  // namespace

const ImageLibrary* image_library() {
  static const ImageLibrary* const loaded = load();  // the first caller loads, any others wait for it
  return loaded;
}

}  // namespace platform

/*
 * Wraps dlopen and dlsym so that a failed load ends in one log line and a null result; the browser
 * build gets stubs that return null.
 */
#include "platform/library.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "platform/log.h"

namespace platform {

bool found_all(const char* file, const std::string& missing, const char* without) {
  if (missing.empty()) return true;
  log_line(std::string(file) + " lacks " + missing + ", " + without);
  return false;
}

#ifdef __EMSCRIPTEN__
void* open_library(const char*, const char*) { return nullptr; }
void* library_symbol(void*, const char*) { return nullptr; }
#else
void* open_library(const char* file, const char* without) {
  void* lib = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    // dlerror clears the message it returns, so it is asked once and kept; it may be null.
    const char* why = dlerror();
    log_line(std::string("cannot load ") + file + " (" + (why ? why : "?") + "), " + without);
  }
  return lib;
}

void* library_symbol(void* lib, const char* name) { return lib ? dlsym(lib, name) : nullptr; }
#endif

}  // namespace platform

#include "app/display_probe.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace talvesh {

bool gl_drawn_by_cpu(const DisplayFacts& facts) {
  return facts.forced_software || (facts.x11 && !facts.direct_rendering);
}

namespace {

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The X library is already loaded by SDL's X11 driver; it is asked through
// SDL's loader rather than linked, as SDL itself does.
using QueryExtension = Bool (*)(Display* display, const char* name, int* opcode, int* event, int* error);

bool x11_direct_rendering(Display* display, bool& asked) {
  asked = false;
  void* lib = SDL_LoadObject("libX11.so.6");
  if (!lib) return false;
  auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(lib, "XQueryExtension"));
  bool direct = false;
  if (query) {
    asked = true;
    for (const char* ext : {"DRI3", "DRI2", "NV-GLX"}) {
      int op = 0, ev = 0, err = 0;
      if (query(display, ext, &op, &ev, &err)) direct = true;
    }
  }
  SDL_UnloadObject(lib);
  return direct;
}
#endif

}  // namespace

DisplayFacts probe_display(SDL_Window* window) {
  DisplayFacts f;
  f.forced_software = env_set("LIBGL_ALWAYS_SOFTWARE");
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    bool asked = false;
    f.direct_rendering = x11_direct_rendering(info.info.x11.display, asked);
    f.x11 = asked;
  }
#else
  (void)window;
#endif
  return f;
}

}  // namespace talvesh

#include "app/display_probe.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "platform/library.h"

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
// the program's library loader rather than linked, as SDL itself does.
using QueryExtension = Bool (*)(Display* display, const char* name, int* opcode, int* event, int* error);

// Whether the display offers direct rendering; nothing when it cannot be asked.
std::optional<bool> x11_direct_rendering(Display* display) {
  constexpr const char* kWithout = "the display is taken to have a graphics processor";
  auto query = reinterpret_cast<QueryExtension>(
      platform::library_symbol(platform::open_library("libX11.so.6", kWithout), "XQueryExtension"));
  if (!query) return std::nullopt;
  bool direct = false;
  for (const char* ext : {"DRI3", "DRI2", "NV-GLX"}) {
    int op = 0, ev = 0, err = 0;
    if (query(display, ext, &op, &ev, &err)) direct = true;
  }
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
    const std::optional<bool> direct = x11_direct_rendering(info.info.x11.display);
    f.x11 = direct.has_value();
    f.direct_rendering = direct.value_or(false);
  }
#else
  (void)window;
#endif
  return f;
}

}  // namespace talvesh

#pragma once
// Whether the display's GL would be drawn by the CPU. Without a graphics
// processor (a virtual display, a remote one, a machine without a driver),
// GL is emulated in software, and that emulation costs several times the CPU
// of drawing the app's 2D frame directly with SDL's software renderer into
// the window. The app then draws in software.
#include <SDL.h>

namespace talvesh {

/// What the probe learns from the environment and the window's display.
struct DisplayFacts {
  bool forced_software = false;   // LIBGL_ALWAYS_SOFTWARE asks GL for its software rasteriser
  bool x11 = false;               // the window is on an X display that could be asked
  bool direct_rendering = false;  // that display offers direct rendering (DRI3, DRI2 or a vendor's GLX)
};

/// The decision from the facts: software GL when asked for, or on an X display
/// without direct rendering. Any other display (Wayland, a browser, a display
/// that could not be asked) is trusted to have a graphics processor.
bool gl_drawn_by_cpu(const DisplayFacts& facts);

/// Asks the environment and the window's display.
DisplayFacts probe_display(SDL_Window* window);

}  // namespace talvesh

/*
 * Writes the run's state and its picture to files, reporting failure through the log and the
 * return value. The picture is drawn afresh and read back from the renderer, then handed to the
 * image library as a surface.
 */
#include "app/capture.h"

#include <SDL.h>

#include <fstream>

#include "app/dump.h"
#include "engine/engine.h"
#include "engine/sdl/renderer.h"
#include "platform/image_library.h"
#include "platform/log.h"

namespace talvesh {

namespace fs = std::filesystem;

bool write_dump(eng::Engine& e, const fs::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out << make_dump(e).dump(1) << '\n';
  if (!out) {
    platform::log_line("dump: cannot write " + file.string());
    return false;
  }
  return true;
}

bool write_screenshot(eng::Engine& e, eng::sdl::Renderer& r, SDL_Renderer* target, const fs::path& file) {
  // Drawn right before the read, since the back buffer's content cannot be relied on after a
  // present.
  r.draw(e);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(target, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  // A letterboxed picture (a window resized since the last frame) is read whole, bars included.
  int lw = 0, lh = 0;
  SDL_RenderGetLogicalSize(target, &lw, &lh);
  if (lw) SDL_RenderSetLogicalSize(target, 0, 0);
  bool ok = shot && SDL_RenderReadPixels(target, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
  // Put back even when the read failed, so that later frames keep their scaling.
  if (lw) SDL_RenderSetLogicalSize(target, lw, lh);
  const platform::ImageLibrary* img = platform::image_library();
  // Saving is tried only after a good read and with the library at hand.
  ok = ok && img && img->SavePNG(shot, file.c_str()) == 0;
  if (!ok)
    platform::log_line("screenshot: cannot write " + file.string() + ": " +
                       (img ? SDL_GetError() : "no picture writer"));
  if (shot) SDL_FreeSurface(shot);
  return ok;
}

}  // namespace talvesh

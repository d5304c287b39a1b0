#pragma once
// The font rasteriser (SDL_ttf) as a table of its functions, loaded the first
// time fonts are opened (see library.h). The browser build links it and the
// table points at it directly.
#include <SDL.h>
#include <SDL_ttf.h>

namespace platform {

struct FontLibrary {
  decltype(&TTF_Init) Init;
  decltype(&TTF_Quit) Quit;
  decltype(&TTF_OpenFont) OpenFont;
  decltype(&TTF_CloseFont) CloseFont;
  decltype(&TTF_SetFontSize) SetFontSize;
  decltype(&TTF_SetFontDirection) SetFontDirection;
  decltype(&TTF_SetFontScriptName) SetFontScriptName;
  decltype(&TTF_GlyphIsProvided32) GlyphIsProvided32;
  decltype(&TTF_SizeUTF8) SizeUTF8;
  decltype(&TTF_FontAscent) FontAscent;
  decltype(&TTF_FontDescent) FontDescent;
  decltype(&TTF_FontLineSkip) FontLineSkip;
  decltype(&TTF_RenderUTF8_Blended) RenderUTF8_Blended;
};

/// The library, loaded at the first call (from any thread; later calls wait for
/// the first). Null when it cannot be loaded (one log line): no text is drawn.
const FontLibrary* font_library();

}  // namespace platform

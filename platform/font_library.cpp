/*
 * Builds one table of SDL_ttf functions and hands every caller the same pointer to it, or null.
 * font_library() runs load() once and keeps its answer, failure included, so a library that could
 * not be opened is not tried again. Outside the browser the steps are ordered: open the library,
 * look up each name, then let found_all decide whether the table may be handed out.
 */
#include "platform/font_library.h"

#include <string>

#include "platform/library.h"
#include "platform/log.h"

namespace platform {

namespace {

const FontLibrary* load() {
#ifdef __EMSCRIPTEN__
  // The entries fill FontLibrary by position, so their order must be that of its members; the
  // ascent, descent and line skip functions share one type, and swapping them would still compile.
  static const FontLibrary linked{&TTF_Init,
                                  &TTF_Quit,
                                  &TTF_OpenFont,
                                  &TTF_CloseFont,
                                  &TTF_SetFontSize,
                                  &TTF_SetFontDirection,
                                  &TTF_SetFontScriptName,
                                  &TTF_GlyphIsProvided32,
                                  &TTF_SizeUTF8,
                                  &TTF_FontAscent,
                                  &TTF_FontDescent,
                                  &TTF_FontLineSkip,
                                  &TTF_RenderUTF8_Blended};
  return &linked;
#else
  constexpr const char* kLibrary = "libSDL2_ttf-2.0.so.0";
  constexpr const char* kWithout = "no text is drawn";
  void* lib = open_library(kLibrary, kWithout);
  if (!lib) return nullptr;
  static FontLibrary table{};
  std::string missing;
  find_function(lib, "TTF_Init", table.Init, missing);
  find_function(lib, "TTF_Quit", table.Quit, missing);
  find_function(lib, "TTF_OpenFont", table.OpenFont, missing);
  find_function(lib, "TTF_CloseFont", table.CloseFont, missing);
  find_function(lib, "TTF_SetFontSize", table.SetFontSize, missing);
  find_function(lib, "TTF_SetFontDirection", table.SetFontDirection, missing);
  find_function(lib, "TTF_SetFontScriptName", table.SetFontScriptName, missing);
  find_function(lib, "TTF_GlyphIsProvided32", table.GlyphIsProvided32, missing);
  find_function(lib, "TTF_SizeUTF8", table.SizeUTF8, missing);
  find_function(lib, "TTF_FontAscent", table.FontAscent, missing);
  find_function(lib, "TTF_FontDescent", table.FontDescent, missing);
  find_function(lib, "TTF_FontLineSkip", table.FontLineSkip, missing);
  find_function(lib, "TTF_RenderUTF8_Blended", table.RenderUTF8_Blended, missing);
  // One missing name withholds the whole table, so a table that is handed out has every member
  // set.
  return found_all(kLibrary, missing, kWithout) ? &table : nullptr;
#endif
}

}  // namespace

const FontLibrary* font_library() {
  static const FontLibrary* const loaded = load();  // the first caller loads, any others wait for it
  return loaded;
}

}  // namespace platform

// Writes a PNG with the title, the level labels and some picture words, shaped and rasterised
// the way the app does it, for checking the joining and the order by eye.
//   text_demo [out.png] [fonts_dir]
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/arabic_shaper.h"
#include "platform/text_raster.h"

// Exits with 2 for too many arguments and 1 when loading, drawing or saving fails.
int main(int argc, char** argv) {
  if (argc > 3) {
    std::fprintf(stderr, "usage: %s [out.png] [fonts_dir]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argc > 1 ? argv[1] : "text_demo.png";
  const std::filesystem::path fonts_dir = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/noto";

  platform::FontSet fonts;
  if (!fonts.load(fonts_dir)) {
    std::fprintf(stderr, "no usable font found\n");
    return 1;
  }
  struct Item {
    std::string text;
    platform::TextStyle style;
  };
  // The style fields are pixel size, colour, alignment (0 centres), bold and wrap width.
  const platform::TextStyle title{64, SDL_Color{20, 60, 160, 255}, 0, true, 0};
  const platform::TextStyle label{44, SDL_Color{0, 0, 0, 255}, 0, true, 0};
  const platform::TextStyle word{44, SDL_Color{150, 20, 20, 255}, 0, false, 0};
  const platform::TextStyle gate{24, SDL_Color{0, 0, 0, 255}, 0, true, 0};
  std::vector<Item> items{{platform::shape_arabic("Mirelta"), title}};
  for (const char* text :
       {"ا ب ت", "ث ج ح خ", "ا - ج ح خ", "د ذ ر ز س ش", "ص ض ط ظ ع غ ف ق ك ل", "م ن ه و ي", "ا - ه و ي"})
    items.push_back({platform::shape_arabic(text), label});
  items.push_back({platform::shape_arabic("أسد  بَطّة  تفّاحة  ثعلب  جمل  حصان  يد"), word});
  items.push_back({platform::shape_arabic("بَطّة  تفّاحة  لَا  سلام", true, true), word});
  items.push_back({platform::shape_arabic("abc ب 12 (ب)"), word});
  // This Latin text skips the shaper and brings its own line break, so it comes out as one surface
  // with two lines.
  items.push_back({"FOR ACCESS TO THE MENU SELECT THE RIGHT ANSWER FOR: \n3 X 5 = ?", gate});

  std::vector<SDL_Surface*> lines;
  int width = 0, height = 0;
  for (const Item& item : items) {
    SDL_Surface* s = fonts.render(item.text, item.style);
    // Items that fail to render are left out here, so the drawing loop needs no null check.
    if (s == nullptr) continue;
    width = std::max(width, s->w);
    height += s->h + 8;
    lines.push_back(s);
  }
  // The extra 40 gives a margin of 20 on each side. The gap of 8 is also added after the last
  // line: surfaces 50 and 30 high give a canvas of 136, with the drawing ending at 108.
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width + 40, height + 40, 32, SDL_PIXELFORMAT_RGBA32);
  if (canvas == nullptr) return 1;
  SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 255));
  int y = 20;
  for (SDL_Surface* s : lines) {
    SDL_Rect at{20 + (width - s->w) / 2, y, s->w, s->h};
    // Blending lets the white canvas show through the transparent parts of the text surface.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(s, nullptr, canvas, &at);
    y += s->h + 8;
    SDL_FreeSurface(s);
  }
  const int rc = IMG_SavePNG(canvas, out.string().c_str());
  SDL_FreeSurface(canvas);
  if (rc != 0) {
    std::fprintf(stderr, "cannot write %s: %s\n", out.string().c_str(), IMG_GetError());
    return 1;
  }
  std::printf("wrote %s\n", out.string().c_str());
  return 0;
}

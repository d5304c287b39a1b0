#include "platform/text_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/font_library.h"
#include "platform/log.h"
#include "platform/text_utf8.h"

namespace platform {
namespace {

enum Face { kArabicBold, kArabicRegular, kLatinBold, kLatinRegular, kFaceCount };
constexpr std::array<const char*, kFaceCount> kFaceFiles{"NotoSansArabic-Bold.ttf", "NotoSansArabic-Regular.ttf",
                                                         "NotoSans-Bold.ttf", "NotoSans-Regular.ttf"};
// Order in which a missing face borrows another: other weight, then other script.
constexpr std::array<std::array<Face, 3>, kFaceCount> kFallbacks{{
    {kArabicRegular, kLatinBold, kLatinRegular},
    {kArabicBold, kLatinRegular, kLatinBold},
    {kLatinRegular, kArabicBold, kArabicRegular},
    {kLatinBold, kArabicRegular, kArabicBold},
}};
constexpr const char* kSystemFontsDir = "/usr/share/fonts/truetype/noto";
// The band Arabic letters without harakat fill, in ems: up to 0.98 over the baseline
// (alef with hamza) and 0.46 under it.
constexpr float kArabicAscent = 1.02f;
constexpr float kArabicDescent = 0.5f;
// At one size the Arabic face's letters look smaller than the Latin and Cyrillic
// ones: the body of its letters (medial seen, sad and meem, bold, from their shaped
// ink) stands 0.80 of the Latin x-height. It is set this much larger, so that a
// line of either script reads at the same size.
constexpr float kArabicScale = 1.25f;
int ceil_share(float share, int px) { return static_cast<int>(std::ceil(share * static_cast<float>(px))); }
constexpr int kMinPx = 1;
constexpr int kMaxPx = 1024;
int arabic_px(int px) {
  return std::clamp(static_cast<int>(std::lround(kArabicScale * static_cast<float>(px))), kMinPx, kMaxPx);
}

// The font library's functions. Called only once FontSet::load has loaded the
// library: no face is opened, and so no font reaches these calls, without it.
const FontLibrary& ttf() { return *font_library(); }

bool is_arabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

// Spaces and punctuation stay in the face of the run they follow, so a label such as
// "خ ح ج - ا" is one Arabic run instead of alternating faces.
bool is_neutral(char32_t c) {
  if (c < 0x80) return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  return c == 0x00A0 || (c >= 0x2000 && c <= 0x206F);
}

bool file_opens_as_font(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  TTF_Font* font = ttf().OpenFont(path.string().c_str(), 16);
  if (font == nullptr) return false;
  ttf().CloseFont(font);
  return true;
}

struct Run {
  TTF_Font* font = nullptr;
  std::string text;
  int w = 0;
};

struct Line {
  std::vector<Run> runs;
  int w = 0;
  int ascent = 0;
  int h = 0;
};

struct Layout {
  std::vector<Line> lines;
  int w = 0;
  int h = 0;
};

// Glyph coverage of the whole block. Runs are merged here and coloured at the end, so glyph
// edges keep the text colour instead of blending towards the transparent background.
class Coverage {
 public:
  Coverage(int w, int h) : m_w(w), m_h(h), m_alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}

  Uint8 at(int x, int y) const { return m_alpha[index(x, y)]; }

  // Adds a rendered run (any format with alpha) with its top-left corner at (x0, y0).
  void add(SDL_Surface* glyphs, int x0, int y0) {
    if (glyphs == nullptr) return;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return;
    if (SDL_LockSurface(argb) == 0) {
      for (int sy = 0; sy < argb->h; ++sy) {
        const int y = y0 + sy;
        if (y < 0 || y >= m_h) continue;
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + sy * argb->pitch);
        for (int sx = 0; sx < argb->w; ++sx) {
          const int x = x0 + sx;
          if (x < 0 || x >= m_w) continue;
          const unsigned a = row[sx] >> 24;
          Uint8& dst = m_alpha[index(x, y)];
          dst = static_cast<Uint8>(a + dst * (255 - a) / 255);
        }
      }
      SDL_UnlockSurface(argb);
    }
    SDL_FreeSurface(argb);
  }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_w) + static_cast<std::size_t>(x);
  }
  int m_w;
  int m_h;
  std::vector<Uint8> m_alpha;
};

}  // namespace

struct FontSet::Impl {
  // One opened font file, at the pixel size last asked for. A failed open is kept as null so
  // it is not retried.
  struct OpenFont {
    std::string path;
    int px = 0;
    TTF_Font* font = nullptr;
  };

  std::array<std::filesystem::path, kFaceCount> paths;
  // Text sizes follow the world scale, so one font per file is kept open and sized as asked:
  // a layout uses two faces at one size at a time.
  mutable std::vector<OpenFont> fonts;
  bool ttf_ref = false;

  ~Impl() {
    close_fonts();
    if (ttf_ref) ttf().Quit();
  }

  void close_fonts() {
    for (OpenFont& entry : fonts)
      if (entry.font != nullptr) ttf().CloseFont(entry.font);
    fonts.clear();
  }

  TTF_Font* font(Face face, int px) const {
    const std::filesystem::path& path = paths[face];
    if (path.empty()) return nullptr;
    const std::string file = path.string();
    for (OpenFont& entry : fonts)
      if (entry.path == file) {
        // One open font per file, set to the size asked for: a font opened at
        // each size would hold its own copy of the file's shaping tables.
        if (entry.font != nullptr && entry.px != px && ttf().SetFontSize(entry.font, px) != 0) {
          log_line("fonts: cannot size " + file + " to " + std::to_string(px) + " px: " + SDL_GetError());
          return nullptr;
        }
        entry.px = px;
        return entry.font;
      }
    TTF_Font* opened = ttf().OpenFont(file.c_str(), px);
    if (opened == nullptr) {
      log_line("fonts: cannot open " + file + " at " + std::to_string(px) + " px: " + SDL_GetError());
    } else {
      // Lines reach the font in display order (display_line): HarfBuzz must not reorder them again.
      ttf().SetFontDirection(opened, TTF_DIRECTION_LTR);
      ttf().SetFontScriptName(opened, "Zyyy");
    }
    fonts.push_back(OpenFont{file, px, opened});
    return opened;
  }

  // One line of display-order text.
  Line make_line(std::u32string_view text, TTF_Font* arabic, TTF_Font* latin, int px) const;
  Layout layout(std::string_view utf8, const TextStyle& style, int px) const;
  int fitted_px(std::string_view utf8, const TextStyle& style) const;
};

Line FontSet::Impl::make_line(std::u32string_view text, TTF_Font* arabic, TTF_Font* latin, int px) const {
  Line line;
  TTF_Font* previous = nullptr;
  for (char32_t c : text) {
    if (c < 0x20 || c == 0x7F) c = U' ';  // tabs and stray controls would draw as boxes
    TTF_Font* chosen = is_arabic(c) ? arabic : (is_neutral(c) && previous ? previous : latin);
    TTF_Font* other = chosen == arabic ? latin : arabic;
    if (chosen == nullptr ||
        (other != nullptr && !ttf().GlyphIsProvided32(chosen, c) && ttf().GlyphIsProvided32(other, c)))
      chosen = other;
    if (line.runs.empty() || line.runs.back().font != chosen) line.runs.push_back(Run{chosen, {}, 0});
    utf8_append(line.runs.back().text, c);
    previous = chosen;
  }
  for (Run& run : line.runs) {
    int w = 0, h = 0;
    if (ttf().SizeUTF8(run.font, run.text.c_str(), &w, &h) == 0) run.w = w;
    line.w += run.w;
  }
  int descent = 0;
  auto add_metrics = [&](TTF_Font* font) {
    if (font == arabic && font != latin) {
      // The Arabic face's own ascent and descent leave room for stacked marks, which
      // labels drop: its letters take the band kArabicAscent over and kArabicDescent under
      // the baseline, and lines of it sit as close as Latin ones.
      line.ascent = std::max(line.ascent, std::min(ttf().FontAscent(font), ceil_share(kArabicAscent, arabic_px(px))));
      descent = std::min(descent, std::max(ttf().FontDescent(font), -ceil_share(kArabicDescent, arabic_px(px))));
      return;
    }
    line.ascent = std::max(line.ascent, ttf().FontAscent(font));
    descent = std::min(descent, ttf().FontDescent(font));
    line.h = std::max(line.h, ttf().FontLineSkip(font));
  };
  for (const Run& run : line.runs) add_metrics(run.font);
  if (line.runs.empty()) add_metrics(latin != nullptr ? latin : arabic);
  line.h = std::max(line.h, line.ascent - descent);
  return line;
}

Layout FontSet::Impl::layout(std::string_view utf8, const TextStyle& style, int px) const {
  Layout result;
  px = std::clamp(px, kMinPx, kMaxPx);
  TTF_Font* arabic = font(style.bold ? kArabicBold : kArabicRegular, arabic_px(px));
  TTF_Font* latin = font(style.bold ? kLatinBold : kLatinRegular, px);
  if (arabic == nullptr && latin == nullptr) return result;

  auto add = [&](Line line) {
    result.w = std::max(result.w, line.w);
    result.h += line.h;
    result.lines.push_back(std::move(line));
  };
  const std::u32string text = utf8_decode(utf8);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(U'\n', start);
    std::u32string_view source(text);
    source = source.substr(start, end == std::u32string::npos ? end : end - start);
    if (!source.empty() && source.back() == U'\r') source.remove_suffix(1);
    // Every line of a paragraph keeps the paragraph's direction, also one that
    // starts with a word of the other script.
    Direction direction = style.direction;
    if (direction == Direction::automatic)
      direction = reads_right_to_left(source) ? Direction::right_to_left : Direction::left_to_right;
    auto shaped = [&](std::u32string_view logical) {
      return make_line(display_line(logical, direction), arabic, latin, px);
    };
    Line whole = shaped(source);
    if (style.wrap_px <= 0 || whole.w <= style.wrap_px) {
      add(std::move(whole));
    } else {
      // Greedy wrap on spaces, in logical order: a line takes words while its
      // shaped width fits, and only then is it put in display order.
      std::vector<std::u32string_view> words;
      for (std::size_t at = 0; at <= source.size();) {
        const std::size_t space = std::min(source.find(U' ', at), source.size());
        words.push_back(source.substr(at, space - at));
        at = space + 1;
      }
      std::u32string current(words.front());
      for (std::size_t i = 1; i < words.size(); ++i) {
        std::u32string candidate = current + U' ' + std::u32string(words[i]);
        if (shaped(candidate).w <= style.wrap_px) {
          current = std::move(candidate);
        } else {
          add(shaped(current));
          current = words[i];
        }
      }
      add(shaped(current));
    }
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  return result;
}

int FontSet::Impl::fitted_px(std::string_view utf8, const TextStyle& style) const {
  const int px = std::clamp(style.px, kMinPx, kMaxPx);
  if (style.fit_h <= 0) return px;
  auto fits = [&](int size) {
    const Layout l = layout(utf8, style, size);
    return l.h <= style.fit_h && (style.wrap_px <= 0 || l.w <= style.wrap_px);
  };
  const int least = std::clamp(style.min_px, kMinPx, px);
  if (fits(px)) return px;
  if (least == px || !fits(least)) return least;
  // The largest size that fits: fits(lo) holds, fits(hi) does not.
  int lo = least, hi = px;
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

FontSet::FontSet() : m_impl(std::make_unique<Impl>()) {}
FontSet::~FontSet() = default;
FontSet::FontSet(FontSet&&) noexcept = default;
FontSet& FontSet::operator=(FontSet&&) noexcept = default;

bool FontSet::load(const std::filesystem::path& fonts_dir) {
  if (!m_impl) m_impl = std::make_unique<Impl>();
  Impl& impl = *m_impl;
  impl.close_fonts();
  impl.paths = {};
  if (!impl.ttf_ref) {
    if (!font_library()) return false;  // logged where it failed to load
    if (ttf().Init() != 0) {
      log_line(std::string("fonts: SDL_ttf init failed: ") + SDL_GetError());
      return false;
    }
    impl.ttf_ref = true;
  }
  std::array<bool, kFaceCount> in_dir{};
  for (int face = 0; face < kFaceCount; ++face) {
    for (const std::filesystem::path& dir : {fonts_dir, std::filesystem::path(kSystemFontsDir)}) {
      const std::filesystem::path candidate = dir / kFaceFiles[face];
      if (file_opens_as_font(candidate)) {
        impl.paths[face] = candidate;
        in_dir[face] = dir == fonts_dir;
        break;
      }
    }
  }
  const auto found = impl.paths;
  bool any = false;
  for (int face = 0; face < kFaceCount; ++face) {
    if (impl.paths[face].empty())
      for (Face other : kFallbacks[face])
        if (!found[other].empty()) {
          impl.paths[face] = found[other];
          break;
        }
    any = any || !impl.paths[face].empty();
    if (!in_dir[face])
      log_line("fonts: " + std::string(kFaceFiles[face]) + " missing or unreadable in " + fonts_dir.string() +
               ", using " + (impl.paths[face].empty() ? std::string("nothing") : impl.paths[face].string()));
  }
  return any;
}

int FontSet::fitted_px(std::string_view utf8, const TextStyle& style) const {
  return m_impl ? m_impl->fitted_px(utf8, style) : style.px;
}

SDL_Point FontSet::measure(std::string_view utf8, const TextStyle& style) const {
  if (!m_impl) return SDL_Point{0, 0};
  const Layout layout = m_impl->layout(utf8, style, m_impl->fitted_px(utf8, style));
  if (layout.lines.empty()) return SDL_Point{0, 0};
  return SDL_Point{std::max(1, layout.w), std::max(1, layout.h)};
}

SDL_Surface* FontSet::render(std::string_view utf8, const TextStyle& style) const {
  if (!m_impl) return nullptr;
  const Layout layout = m_impl->layout(utf8, style, m_impl->fitted_px(utf8, style));
  if (layout.lines.empty()) return nullptr;
  const int width = std::max(1, layout.w);
  const int height = std::max(1, layout.h);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (out == nullptr) {
    log_line(std::string("fonts: cannot create text surface: ") + SDL_GetError());
    return nullptr;
  }
  Coverage coverage(width, height);
  int top = 0;
  for (const Line& line : layout.lines) {
    int x = style.align < 0 ? 0 : style.align > 0 ? width - line.w : (width - line.w) / 2;
    for (const Run& run : line.runs) {
      if (run.text.find_first_not_of(' ') != std::string::npos) {
        SDL_Surface* glyphs = ttf().RenderUTF8_Blended(run.font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
        coverage.add(glyphs, x, top + line.ascent - ttf().FontAscent(run.font));
        SDL_FreeSurface(glyphs);
      }
      x += run.w;
    }
    top += line.h;
  }
  if (SDL_LockSurface(out) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < width; ++x)
      row[x] = SDL_MapRGBA(out->format, style.color.r, style.color.g, style.color.b,
                           static_cast<Uint8>(coverage.at(x, y) * style.color.a / 255));
  }
  SDL_UnlockSurface(out);
  return out;
}

}  // namespace platform

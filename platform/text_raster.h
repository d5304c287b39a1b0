#pragma once
// Rasterises display-order text (the Arabic shaper's output, or plain Latin) with the app's
// Arabic and Latin faces.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string_view>

namespace platform {

struct TextStyle {
  int px = 48;
  SDL_Color color{0, 0, 0, 255};
  int align = 0;  // -1 left, 0 centre, 1 right
  bool bold = true;
  int wrap_px = 0;  // 0: no wrapping
};

/// The four faces (Arabic/Latin x bold/regular). Fonts opened per (face file, px) are cached;
/// only the few most recently used stay open, so any number of sizes holds a bounded number of
/// file descriptors.
/// Not thread-safe: use it from the thread that renders. Holds its own SDL_ttf init reference.
class FontSet {
 public:
  FontSet();
  ~FontSet();
  FontSet(FontSet&&) noexcept;
  FontSet& operator=(FontSet&&) noexcept;
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  /// Loads NotoSansArabic-Bold/-Regular.ttf and NotoSans-Bold/-Regular.ttf from fonts_dir.
  /// A missing or unreadable face logs one line and falls back to Debian's copy in
  /// /usr/share/fonts/truetype/noto/, then to the other weight, then to the other script.
  /// Returns false when no face at all could be opened; render() then returns nullptr.
  bool load(const std::filesystem::path& fonts_dir);

  /// Rasterises display-order UTF-8 into a new RGBA32 surface (caller frees). Lines split at
  /// '\n' and wrap at style.wrap_px on spaces (lines holding Arabic wrap from the right end,
  /// because their display order runs right to left). Glyphs are laid strictly left to right.
  /// Empty text gives a 1-pixel-wide transparent surface one line high.
  SDL_Surface* render(std::string_view utf8, const TextStyle& style) const;
  /// The size render() would produce, without rasterising; {0, 0} when no face is loaded.
  SDL_Point measure(std::string_view utf8, const TextStyle& style) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform

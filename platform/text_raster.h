#pragma once
// Rasterises logical-order text (Arabic, Latin and Cyrillic, mixed at will) with the app's
// Arabic and Latin faces: lines are broken in logical order, then each is shaped and
// reordered for display by the Arabic shaper.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/arabic_shaper.h"

namespace platform {

struct TextStyle {
  int px = 48;
  SDL_Color color{0, 0, 0, 255};
  int align = 0;  // -1 left, 0 centre, 1 right: each line in the block
  bool bold = true;
  int wrap_px = 0;                             // 0: no wrapping
  Direction direction = Direction::automatic;  // every paragraph's base direction
  /// With fit_h > 0 the text is set smaller, down to min_px, until its block is at most
  /// wrap_px wide (when wrapping) and fit_h high.
  int fit_h = 0;
  int min_px = 0;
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

  /// Rasterises logical-order UTF-8 into a new RGBA32 surface (caller frees). Paragraphs split
  /// at '\n' and wrap at style.wrap_px on spaces, in logical order; each line is then shaped
  /// and put in display order in its paragraph's direction. Empty text gives a 1-pixel-wide
  /// transparent surface one line high.
  SDL_Surface* render(std::string_view utf8, const TextStyle& style) const;
  /// The size render() would produce, without rasterising; {0, 0} when no face is loaded.
  SDL_Point measure(std::string_view utf8, const TextStyle& style) const;
  /// The size the text is set at: style.px, or less when it must shrink to fit (TextStyle::fit_h).
  int fitted_px(std::string_view utf8, const TextStyle& style) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform

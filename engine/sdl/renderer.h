#pragma once
// Draws a frame's draw list with an SDL renderer, batch by batch: pictures,
// fills, texts (rasterised once and cached), textured quads and flat meshes.
#include <SDL.h>

#include <list>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/draw_list.h"
#include "engine/sdl/damage.h"
#include "engine/sdl/soft_triangles.h"
#include "engine/sdl/transformed_cache.h"
#include "platform/text_raster.h"

namespace eng {
class Engine;
}  // namespace eng

namespace eng::sdl {

/// The texts of a draw list rasterised before any renderer exists (the start
/// screen's labels, on the thread that loads it while the window and its
/// renderer are made). Pixels only: the renderer that adopts them makes their
/// textures when it first draws them.
class PreparedTexts {
 public:
  PreparedTexts() = default;
  ~PreparedTexts();
  PreparedTexts(PreparedTexts&& other) noexcept : m_surfaces(std::move(other.m_surfaces)) {}
  PreparedTexts& operator=(PreparedTexts&& other) noexcept;
  PreparedTexts(const PreparedTexts&) = delete;
  PreparedTexts& operator=(const PreparedTexts&) = delete;

  /// Rasterises every text of the list, each label once.
  void add(const DrawList& list, const platform::FontSet& fonts);
  std::size_t size() const { return m_surfaces.size(); }

 private:
  friend class Renderer;
  void clear();
  std::map<std::string, SDL_Surface*> m_surfaces;
};

/// Whether a picture is copied texel for texel: unturned (flipped or not), at
/// the picture's own size, to whole pixels. Linear filtering then gives each
/// pixel its texel as it is, as sampling the nearest does.
bool texel_for_texel(const DrawItem& it, int picture_w, int picture_h);

/// How a text item is rasterised: its size, colour, weight, alignment, wrap, fit and direction.
platform::TextStyle text_style(const DrawItem& it);

/// Whether the item paints every pixel of a screen_w x screen_h screen
/// (an unturned opaque picture copied without blending over all of it), so
/// that clearing the screen before it would only be painted over.
bool paints_whole_screen(const DrawItem& it, int screen_w, int screen_h);

class Renderer {
 public:
  /// Does not own the SDL renderer or the fonts.
  Renderer(SDL_Renderer* r, const platform::FontSet& fonts);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws the frame (does not present). Drawing into a window's own pixels
  /// with the software renderer, where those still hold the frame it drew
  /// last, it draws again only what changed (damage()).
  void draw(const DrawList& list);
  /// Builds the engine's draw list of the scene as it is now and draws it.
  void draw(Engine& e);
  /// Textures cached for texts.
  std::size_t cached_texts() const { return m_texts.size(); }
  /// Takes texts rasterised ahead; the next draw uses those it shows and lets the others go.
  void adopt(PreparedTexts texts) { m_prepared = std::move(texts); }
  /// Texts rasterised here rather than taken from prepared ones.
  std::size_t rasterised_texts() const { return m_rasterised; }
  /// What the last draw() drew: the whole screen, or only these rectangles.
  const Damage& damage() const { return m_damage; }
  /// The next draw() draws the whole screen (its pixels were lost or shown elsewhere).
  void redraw_whole() { m_record_valid = false; }
  /// Whether it may draw straight into a window's own pixels what it can draw there as SDL would
  /// (on by default; off, SDL draws everything, the same pixels).
  void draw_direct(bool on) { m_direct = on; }
  /// Pictures kept scaled and turned as drawn (a software renderer's).
  TransformedCache& kept_pictures() { return m_pictures; }
  const TransformedCache& kept_pictures() const { return m_pictures; }

 private:
  /// Draws the items of the list, or only those that touch `clip` (clipped to it).
  void draw_items(const DrawList& list, const SDL_Rect* clip = nullptr);
  /// The pixels an item can touch (with a margin for filtering and rounding).
  void item_bounds(const DrawList& list, const DrawItem& it, std::vector<SDL_Rect>& out);
  /// Whether each item the damage touches draws the same pixels clipped as whole
  /// (`drawn` records the list's items).
  bool draws_clipped_alike(const DrawList& list, const FrameRecord& drawn, const Damage& d) const;
  void draw_sprites(std::span<const DrawItem> items);
  /// Sets how a texture is sampled, after the drawing queued with it so far.
  void set_scale_mode(SDL_Texture* tex, SDL_ScaleMode mode);
  /// Adds the part of a picture's item that can show (its sprite's `shows`) to the pending geometry.
  void add_picture(const DrawItem& it, const platform::Sprite& s);
  void draw_fills(std::span<const DrawItem> items);
  void draw_text(const DrawList& list, const DrawItem& it);
  void draw_quads(const DrawList& list, std::span<const DrawItem> items, const SDL_Rect* clip = nullptr);
  /// The window's own pixels and the texture's, where squares of it can be blended straight into
  /// them (a window drawn by the software renderer at its own scale, a texture that can be read).
  SDL_Surface* direct_surface(SDL_Texture* tex, SDL_BlendMode blend, TexelSource& texels);
  /// The window's own pixels, where they can be drawn into straight (SDL's renderer drawing into
  /// them at their own scale, into no texture).
  SDL_Surface* window_pixels();
  /// The window's own pixels and the texture's, where it can be drawn from straight into them.
  SDL_Surface* window_surface(SDL_Texture* tex, TexelSource& texels);
  /// Copies a texture at its own size to (x, y) straight into the window's pixels, as SDL's
  /// software renderer would with the texture's blend and modulation; false where SDL is to.
  bool copy_direct(SDL_Texture* tex, float x, float y);
  void draw_meshes(const DrawList& list, std::span<const DrawItem> items);
  /// Adds a rounded rectangle's triangles to the pending geometry.
  void add_rounded(ScreenRect r, Color c, float radius_px);
  void flush_geometry(SDL_Texture* tex);
  /// Sends the pending untextured geometry; into `window` (the window's own pixels, or null),
  /// what SDL would fill as rectangles is filled straight into it.
  void flush_fills(SDL_Surface* window);
  /// Fills a rectangle of the window's pixels with the renderer's blend, as SDL would, after what it holds.
  void fill_direct(SDL_Surface* window, const SDL_Rect& r, SDL_Color c);
  SDL_Texture* text_texture(const std::string& text, const DrawItem& it, int& w, int& h);
  /// Where a label w x h pixels large goes in its item's box.
  static SDL_FRect text_place(const DrawItem& it, int w, int h);

  SDL_Renderer* m_r;
  const platform::FontSet& m_fonts;
  // Pictures and particles go out as triangles over the part of their texture
  // that can show, not as whole squares: a renderer that shades pixel by pixel
  // then skips the clear margins. Not with SDL's own software renderer, whose
  // triangles sample differently from its copies.
  bool m_trim = false;
  // Without trimming, pictures drawn scaled or turned are kept as drawn, but
  // for a frame fitted between bars (drawn at another scale) or into a texture.
  TransformedCache m_pictures;
  bool m_keep_pictures = false;
  std::string m_scene;  // the scene whose pictures are kept
  // Drawing into a window's own pixels, which keep the last frame: only what changed is drawn again.
  bool m_window_pixels = false;
  bool m_direct = true;
  FrameRecord m_record, m_next_record;  // the last frame drawn, and the one being drawn
  bool m_record_valid = false;          // the window's pixels hold m_record's frame
  int m_record_w = 0, m_record_h = 0;
  Damage m_damage;
  std::vector<DrawItem> m_run;  // scratch: the items of a batch that touch a rectangle
  struct TextEntry {
    SDL_Texture* tex;
    int w, h;
    std::list<std::string>::iterator lru;
  };
  std::map<std::string, TextEntry> m_texts;
  std::list<std::string> m_lru;
  PreparedTexts m_prepared;
  std::size_t m_rasterised = 0;
  std::vector<SDL_Vertex> m_vertices;  // pending geometry of one batch
  std::vector<int> m_indices;
  std::vector<int> m_rest;  // scratch: the pending triangles SDL draws
};

}  // namespace eng::sdl

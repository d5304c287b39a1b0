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
#include "platform/text_raster.h"

namespace eng {
class Engine;
}  // namespace eng

namespace eng::sdl {

class Renderer {
 public:
  /// Does not own the SDL renderer or the fonts.
  Renderer(SDL_Renderer* r, const platform::FontSet& fonts) : m_r(r), m_fonts(fonts) {}
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Clears and draws the whole frame (does not present).
  void draw(const DrawList& list);
  /// Builds the engine's draw list of the scene as it is now and draws it.
  void draw(Engine& e);
  /// Textures cached for texts.
  std::size_t cached_texts() const { return m_texts.size(); }

 private:
  void draw_sprites(std::span<const DrawItem> items);
  void draw_fills(std::span<const DrawItem> items);
  void draw_text(const DrawList& list, const DrawItem& it);
  void draw_quads(const DrawList& list, std::span<const DrawItem> items);
  void draw_meshes(const DrawList& list, std::span<const DrawItem> items);
  /// Adds a rounded rectangle's triangles to the pending geometry.
  void add_rounded(ScreenRect r, Color c, float radius_px);
  void flush_geometry(SDL_Texture* tex);
  SDL_Texture* text_texture(const std::string& text, int px, Color c, bool bold, int align, int wrap, int& w, int& h);

  SDL_Renderer* m_r;
  const platform::FontSet& m_fonts;
  struct TextEntry {
    SDL_Texture* tex;
    int w, h;
    std::list<std::string>::iterator lru;
  };
  std::map<std::string, TextEntry> m_texts;
  std::list<std::string> m_lru;
  std::vector<SDL_Vertex> m_vertices;  // pending geometry of one batch
  std::vector<int> m_indices;
};

}  // namespace eng::sdl

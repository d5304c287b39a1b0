#pragma once
// Draws the engine's current scene with an SDL renderer: images, fills, texts,
// particle effects, open drop-down lists, and the brief window shake of a vibration.
#include <SDL.h>

#include <list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/geometry.h"
#include "engine/particles/particle_system.h"
#include "platform/text_raster.h"

namespace eng {
class Engine;
class Object;
class Text;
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
  void draw(const Engine& e);
  /// Textures cached for texts.
  std::size_t cached_texts() const { return m_texts.size(); }

 private:
  void draw_object(const Engine& e, const Object& o, Vec2 offset, float alpha);
  void draw_text(const Engine& e, const Text& t, SDL_FRect box, float alpha, float scale);
  void fill_rect(SDL_FRect r, Color c, float radius_px, float alpha);
  void draw_dropdowns(const Engine& e, const Object& o);
  void draw_particles(Engine& e);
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
  Vec2 m_shake{};
  // Scratch of draw_particles, kept to spare allocations.
  particles::Batch m_batch;
  std::vector<SDL_Vertex> m_vertices;
  std::vector<int> m_indices;
};

}  // namespace eng::sdl

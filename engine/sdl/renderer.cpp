#include "engine/sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"

namespace eng::sdl {

namespace {
constexpr std::size_t kMaxTexts = 256;
}

Renderer::~Renderer() {
  for (auto& [k, t] : m_texts) SDL_DestroyTexture(t.tex);
}

SDL_Texture* Renderer::text_texture(const std::string& text, int px, Color c, bool bold, int align, int wrap, int& w,
                                    int& h) {
  std::string key = text;
  key += '\x1f';
  key += std::to_string(px) + ',' + std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b) + ',' +
         std::to_string(c.a) + ',' + (bold ? "b" : "r") + ',' + std::to_string(align) + ',' + std::to_string(wrap);
  if (auto it = m_texts.find(key); it != m_texts.end()) {
    m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
    w = it->second.w;
    h = it->second.h;
    return it->second.tex;
  }
  platform::TextStyle style;
  style.px = px;
  style.color = SDL_Color{c.r, c.g, c.b, c.a};
  style.bold = bold;
  style.align = align;
  style.wrap_px = wrap;
  SDL_Surface* s = m_fonts.render(text, style);
  if (!s) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(m_r, s);
  w = s->w;
  h = s->h;
  SDL_FreeSurface(s);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  if (m_texts.size() >= kMaxTexts) {
    auto old = m_texts.find(m_lru.back());
    SDL_DestroyTexture(old->second.tex);
    m_texts.erase(old);
    m_lru.pop_back();
  }
  m_lru.push_front(key);
  m_texts.emplace(key, TextEntry{tex, w, h, m_lru.begin()});
  return tex;
}

void Renderer::fill_rect(SDL_FRect r, Color c, float radius, float alpha) {
  const Uint8 a = static_cast<Uint8>(std::clamp(c.a * alpha, 0.0f, 255.0f));
  if (a == 0) return;
  SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
  radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
  if (radius < 1) {
    SDL_SetRenderDrawColor(m_r, c.r, c.g, c.b, a);
    SDL_RenderFillRectF(m_r, &r);
    return;
  }
  // Rounded rectangle as a triangle fan around the centre.
  std::vector<SDL_Vertex> v;
  const SDL_Color col{c.r, c.g, c.b, a};
  const SDL_FPoint centre{r.x + r.w / 2, r.y + r.h / 2};
  v.push_back({centre, col, {0, 0}});
  const int seg = 8;
  const SDL_FPoint corners[4] = {{r.x + r.w - radius, r.y + radius},
                                 {r.x + radius, r.y + radius},
                                 {r.x + radius, r.y + r.h - radius},
                                 {r.x + r.w - radius, r.y + r.h - radius}};
  for (int q = 0; q < 4; ++q)
    for (int i = 0; i <= seg; ++i) {
      const float ang = (q * 90.0f + i * 90.0f / seg) * 3.14159265f / 180.0f;
      v.push_back({{corners[q].x + std::cos(ang) * radius, corners[q].y - std::sin(ang) * radius}, col, {0, 0}});
    }
  std::vector<int> idx;
  const int n = static_cast<int>(v.size()) - 1;
  for (int i = 1; i <= n; ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i == n ? 1 : i + 1);
  }
  SDL_RenderGeometry(m_r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void Renderer::draw_text(const Engine& e, const Text& t, SDL_FRect box, float alpha, float scale) {
  if (t.text.empty() || !t.shown) return;
  const int px = std::max(4, static_cast<int>(std::lround(t.px * e.pixels_per_unit() * scale)));
  const int wrap = box.w > 0 ? static_cast<int>(box.w) : 0;
  int w = 0, h = 0;
  SDL_Texture* tex = text_texture(t.text, px, t.color, t.bold, t.align, wrap, w, h);
  if (!tex) return;
  SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::clamp(alpha * 255.0f, 0.0f, 255.0f)));
  SDL_FRect dst{0, 0, static_cast<float>(w), static_cast<float>(h)};
  const float cx = box.x + box.w / 2;
  dst.x = t.align < 0 ? box.x : t.align > 0 ? box.x + box.w - w : cx - w / 2.0f;
  dst.y = box.y + box.h / 2 - h / 2.0f;
  SDL_RenderCopyF(m_r, tex, nullptr, &dst);
}

void Renderer::draw_object(const Engine& e, const Object& o, Vec2 offset, float alpha) {
  if (!o.active_self()) return;
  // A panel shrunk to nothing (a closing animation's end) draws nothing, children included.
  if (std::abs(o.local_scale().x) < 0.01f || std::abs(o.local_scale().y) < 0.01f) return;
  alpha *= o.alpha();
  offset = offset + o.anim_offset;
  const Vec3 wp = o.world_position();
  const Vec2 ws = o.world_scale();
  const Vec2 centre = e.world_to_screen({wp.x + offset.x, wp.y + offset.y});
  const float ppu = e.pixels_per_unit();
  SDL_FRect box{centre.x - o.size().x * std::abs(ws.x) * ppu / 2, centre.y - o.size().y * std::abs(ws.y) * ppu / 2,
                o.size().x * std::abs(ws.x) * ppu, o.size().y * std::abs(ws.y) * ppu};
  // What lies wholly off the screen (a panel waiting below it) is not drawn, nor are its texts rasterised.
  const bool off_screen = box.w > 0 && box.h > 0 &&
                          (box.x > e.screen_w() || box.y > e.screen_h() || box.x + box.w < 0 || box.y + box.h < 0);
  for (const auto& c : o.components()) {
    if (off_screen) break;
    if (auto* img = dynamic_cast<const Image*>(c.get())) {
      if (!img->shown) continue;
      SDL_Texture* tex = img->sprite ? img->sprite->texture(m_r) : nullptr;
      if (tex) {
        SDL_FRect dst = box;
        if (img->cover && img->sprite->w > 0 && img->sprite->h > 0) {
          // The whole screen, cropped to keep the picture's aspect: at the reference size a 1:1 copy.
          const float sw = static_cast<float>(e.screen_w()), sh = static_cast<float>(e.screen_h());
          const float k = std::max(sw / img->sprite->w, sh / img->sprite->h);
          dst = {(sw - img->sprite->w * k) / 2, (sh - img->sprite->h * k) / 2, img->sprite->w * k, img->sprite->h * k};
        } else if (dst.w <= 0 || dst.h <= 0) {
          dst.w = img->sprite->w * std::abs(ws.x) * ppu;
          dst.h = img->sprite->h * std::abs(ws.y) * ppu;
          dst.x = centre.x - dst.w / 2;
          dst.y = centre.y - dst.h / 2;
        } else if (img->preserve_aspect && img->sprite->w > 0 && img->sprite->h > 0) {
          const float k = std::min(dst.w / img->sprite->w, dst.h / img->sprite->h);
          const float w = img->sprite->w * k, h = img->sprite->h * k;
          dst = {centre.x - w / 2, centre.y - h / 2, w, h};
        }
        SDL_SetTextureColorMod(tex, img->color.r, img->color.g, img->color.b);
        const auto a = static_cast<Uint8>(std::clamp(img->color.a * alpha, 0.0f, 255.0f));
        SDL_SetTextureAlphaMod(tex, a);
        // An opaque picture at full opacity (a background) is copied without blending.
        SDL_SetTextureBlendMode(tex, img->sprite->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const SDL_RendererFlip flip =
            static_cast<SDL_RendererFlip>((ws.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (ws.y < 0 ? SDL_FLIP_VERTICAL : 0));
        SDL_RenderCopyExF(m_r, tex, nullptr, &dst, -o.world_rotation(), nullptr, flip);
      } else if (img->fill) {
        fill_rect(box, img->color, img->corner_radius * ppu * std::abs(ws.y), alpha);
      }
    } else if (auto* t = dynamic_cast<const Text*>(c.get())) {
      draw_text(e, *t, box, alpha, std::abs(ws.y));
    }
  }
  for (std::size_t i = 0; i < o.child_count(); ++i) draw_object(e, *o.child(i), offset, alpha);
}

void Renderer::draw_dropdowns(const Engine& e, const Object& root) {
  for (const Dropdown* d : root.get_in_children<Dropdown>()) {
    if (!d->open || !d->owner()->active_in_hierarchy()) continue;
    const Object& o = *d->owner();
    const Vec3 wp = o.world_position();
    const Vec2 ws = o.world_scale();
    const float ppu = e.pixels_per_unit();
    const float w = o.size().x * ws.x * ppu, h = o.size().y * ws.y * ppu;
    const float item_h = d->item_px * 1.6f * ws.y * ppu;
    const Vec2 c = e.world_to_screen({wp.x, wp.y});
    const float top = c.y + h / 2;
    fill_rect({c.x - w / 2 - 4, top - 4, w + 8, item_h * d->options.size() + 8}, {90, 90, 120, 255}, 18 * ppu, 1);
    for (std::size_t i = 0; i < d->options.size(); ++i) {
      SDL_FRect r{c.x - w / 2, top + item_h * i, w, item_h - 2};
      const bool chosen = static_cast<int>(i) == d->value();
      fill_rect(r, chosen ? Color{255, 214, 102, 255} : Color{255, 255, 255, 255}, 14 * ppu, 1);
      Text t;
      t.text = d->options[i];
      t.px = d->item_px;
      draw_text(e, t, r, 1, ws.y);
    }
  }
}

void Renderer::draw_particles(Engine& e) {
  e.effects().build_batch(m_batch);
  const float ppu = e.pixels_per_unit();
  for (const particles::Batch::Run& run : m_batch.runs) {
    auto sprite = run.texture ? e.resources().sprite(*run.texture) : nullptr;
    SDL_Texture* tex = sprite ? sprite->texture(m_r) : nullptr;
    if (!tex) continue;  // a missing texture draws nothing
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, run.blend == particles::Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    m_vertices.clear();
    m_indices.clear();
    for (std::size_t i = run.first; i < run.first + run.count; ++i) {
      const particles::Quad& q = m_batch.quads[i];
      const Vec2 c = e.world_to_screen(q.position);
      const float h = q.size * ppu / 2;
      // Screen y grows downwards, so a counter-clockwise turn is a negative screen angle.
      const float a = -q.rotation * 3.14159265f / 180.0f;
      const float cs = std::cos(a) * h, sn = std::sin(a) * h;
      const SDL_Color col{q.colour.r, q.colour.g, q.colour.b, q.colour.a};
      const int base = static_cast<int>(m_vertices.size());
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (const auto& k : corners)
        m_vertices.push_back(
            {{c.x + k[0] * cs - k[1] * sn, c.y + k[0] * sn + k[1] * cs}, col, {(k[0] + 1) / 2, (k[1] + 1) / 2}});
      for (int j : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + j);
    }
    SDL_RenderGeometry(m_r, tex, m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
                       static_cast<int>(m_indices.size()));
  }
}

void Renderer::draw(const Engine& e) {
  SDL_SetRenderDrawColor(m_r, 250, 244, 228, 255);
  SDL_RenderClear(m_r);
  auto& eng = const_cast<Engine&>(e);
  if (!eng.has_scene()) return;
  // A vibration shows as a short, fading shake of the whole picture.
  Vec2 shake{};
  const double left = eng.device().shake_left();
  if (left > 0) {
    const float amp = static_cast<float>(left / 0.25) * 14.0f;
    shake = {amp * std::sin(static_cast<float>(e.time()) * 90.0f), 0};
  }
  draw_object(e, eng.scene().root(), shake, 1);
  draw_particles(eng);
  draw_dropdowns(e, eng.scene().root());
}

}  // namespace eng::sdl

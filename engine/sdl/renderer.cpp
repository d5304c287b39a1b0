#include "engine/sdl/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/sdl/soft_blit.h"
#include "engine/sdl/soft_triangles.h"
#include "engine/sdl/to_sdl.h"
#include "platform/resources.h"

namespace eng::sdl {

namespace {
constexpr std::size_t kMaxTexts = 256;
// What the screen shows where nothing is drawn.
constexpr SDL_Color kClear{250, 244, 228, 255};

// The whole pixels a rectangle of floats touches, a margin wider on each side.
SDL_Rect pixels_of(float x0, float y0, float x1, float y1, int margin) {
  const auto clamp = [](float v) { return std::clamp(v, -1.0e6f, 1.0e6f); };
  const int l = static_cast<int>(std::floor(clamp(x0))) - margin, t = static_cast<int>(std::floor(clamp(y0))) - margin;
  const int r = static_cast<int>(std::ceil(clamp(x1))) + margin, b = static_cast<int>(std::ceil(clamp(y1))) + margin;
  return {l, t, std::max(r - l, 0), std::max(b - t, 0)};
}

bool touches(std::span<const SDL_Rect> rects, const SDL_Rect& clip) {
  for (const SDL_Rect& r : rects)
    if (SDL_HasIntersection(&r, &clip)) return true;
  return false;
}

// SDL copies a picture turned by a whole number of turns, unflipped, as it copies one not turned.
bool unturned(const DrawItem& it) { return it.flip == 0 && std::fmod(it.angle, 360.0f) == 0; }

// Whether SDL's software renderer takes two triangles sharing an edge (the
// previous one and this one, by their vertices in `v`) for an upright
// rectangle, and copies its picture as one, scaled, or fills it: its own test,
// on the corners as given. `lo` and `hi` get the corners it takes for the
// rectangle's top left and bottom right.
bool pair_as_rect(const SDL_Vertex* v, const int (&prev)[3], const int (&tri)[3], int* lo = nullptr,
                  int* hi = nullptr) {
  const auto x = [&](int k) { return v[k].position.x; };
  const auto y = [&](int k) { return v[k].position.y; };
  const int k0 = tri[0], k1 = tri[1], k2 = tri[2];
  int a = 0, b = 0;
  if (x(k0) <= x(k1) && y(k0) <= y(k1))
    a = x(k0) <= x(k2) && y(k0) <= y(k2) ? k0 : k2;
  else
    a = x(k1) <= x(k2) && y(k1) <= y(k2) ? k1 : k2;
  if (x(k0) >= x(k1) && y(k0) >= y(k1))
    b = x(k0) >= x(k2) && y(k0) >= y(k2) ? k0 : k2;
  else
    b = x(k1) >= x(k2) && y(k1) >= y(k2) ? k1 : k2;
  const auto other = [&](const int(&t)[3]) {
    return t[0] != a && t[0] != b ? t[0] : t[1] != a && t[1] != b ? t[1] : t[2];
  };
  const auto rectangle = [&](int c) { return (x(a) == x(c) && y(b) == y(c)) || (y(a) == y(c) && x(b) == x(c)); };
  if (lo) *lo = a;
  if (hi) *hi = b;
  return rectangle(other(tri)) && rectangle(other(prev));
}

// The same for a square's two triangles, corners 0 1 2 and 0 2 3.
bool square_as_rect(const SDL_Vertex v[4], int* lo = nullptr, int* hi = nullptr) {
  return pair_as_rect(v, {0, 1, 2}, {0, 2, 3}, lo, hi);
}

// The rectangle SDL's software renderer fills for one of floats: corner and
// size each cut to whole pixels, at least one; false far off the screen, where
// the cut would overflow.
bool fill_pixels(SDL_FPoint a, SDL_FPoint b, SDL_Rect& out) {
  for (const float f : {a.x, a.y, b.x, b.y})
    if (!(std::fabs(f) < 1.0e6f)) return false;
  out = {static_cast<int>(a.x), static_cast<int>(a.y), std::max(static_cast<int>(b.x - a.x), 1),
         std::max(static_cast<int>(b.y - a.y), 1)};
  return true;
}

// A square of particles as the renderer hands it to SDL, counter-clockwise on the screen (y down).
void square_corners(const DrawQuad& q, const float (&corner)[4][2], SDL_Vertex out[4]) {
  const float r = -q.rotation * 3.14159265f / 180.0f;
  const float cs = std::cos(r) * q.size * 0.5f, sn = std::sin(r) * q.size * 0.5f;
  const SDL_Color col{q.color.r, q.color.g, q.color.b, q.color.a};
  for (int i = 0; i < 4; ++i) {
    const float x = corner[i][0] * 2 - 1, y = corner[i][1] * 2 - 1;
    out[i] = {{q.centre.x + x * cs - y * sn, q.centre.y + x * sn + y * cs}, col, {corner[i][0], corner[i][1]}};
  }
}

constexpr float kWholeTexture[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
}  // namespace

platform::TextStyle text_style(const DrawItem& it) {
  platform::TextStyle style;
  style.px = it.px;
  style.color = SDL_Color{it.color.r, it.color.g, it.color.b, it.color.a};
  style.bold = it.bold;
  style.align = it.align;
  style.wrap_px = it.wrap;
  style.fit_h = it.fit_h;
  style.min_px = it.min_px;
  style.direction = it.direction < 0   ? platform::Direction::left_to_right
                    : it.direction > 0 ? platform::Direction::right_to_left
                                       : platform::Direction::automatic;
  return style;
}

bool texel_for_texel(const DrawItem& it, int picture_w, int picture_h) {
  return it.angle == 0 && it.rect.w == static_cast<float>(picture_w) && it.rect.h == static_cast<float>(picture_h) &&
         it.rect.x == std::floor(it.rect.x) && it.rect.y == std::floor(it.rect.y);
}

bool paints_whole_screen(const DrawItem& it, int screen_w, int screen_h) {
  return it.type == DrawItem::Type::Sprite && it.blend == DrawBlend::None && it.angle == 0 && it.rect.x <= 0 &&
         it.rect.y <= 0 && it.rect.x + it.rect.w >= static_cast<float>(screen_w) &&
         it.rect.y + it.rect.h >= static_cast<float>(screen_h);
}

Renderer::Renderer(SDL_Renderer* r, const platform::FontSet& fonts) : m_r(r), m_fonts(fonts), m_pictures(r) {
  SDL_RendererInfo info{};
  m_trim = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  // SDL's software renderer on a window draws into the window's own surface, which keeps its pixels.
  m_window_pixels = r && !m_trim && SDL_RenderGetWindow(r) != nullptr;
  if (m_window_pixels) m_pictures.set_copy([this](SDL_Texture* tex, int x, int y) { return copy_direct(tex, x, y); });
}

Renderer::~Renderer() {
  for (auto& [k, t] : m_texts) SDL_DestroyTexture(t.tex);
}

namespace {

// A label's cache key: its text and everything that changes its pixels.
std::string text_key(const std::string& text, const platform::TextStyle& s) {
  std::string key = text;
  key += '\x1f';
  const SDL_Color c = s.color;
  for (int v : {s.px, int{c.r}, int{c.g}, int{c.b}, int{c.a}, s.bold ? 1 : 0, s.align, s.wrap_px, s.fit_h, s.min_px,
                static_cast<int>(s.direction)})
    key += std::to_string(v) + ',';
  return key;
}

}  // namespace

PreparedTexts::~PreparedTexts() { clear(); }

PreparedTexts& PreparedTexts::operator=(PreparedTexts&& other) noexcept {
  if (this != &other) {
    clear();
    m_surfaces = std::move(other.m_surfaces);
    other.m_surfaces.clear();
  }
  return *this;
}

void PreparedTexts::clear() {
  for (auto& [key, s] : m_surfaces) SDL_FreeSurface(s);
  m_surfaces.clear();
}

void PreparedTexts::add(const DrawList& list, const platform::FontSet& fonts) {
  for (const DrawItem& it : list.items()) {
    if (it.type != DrawItem::Type::Text) continue;
    const std::string& text = list.text_of(it);
    const platform::TextStyle style = text_style(it);
    std::string key = text_key(text, style);
    if (m_surfaces.count(key)) continue;
    if (SDL_Surface* s = fonts.render(text, style)) m_surfaces.emplace(std::move(key), s);
  }
}

SDL_Texture* Renderer::text_texture(const std::string& text, const DrawItem& item, int& w, int& h) {
  const platform::TextStyle style = text_style(item);
  std::string key = text_key(text, style);
  if (auto it = m_texts.find(key); it != m_texts.end()) {
    m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
    w = it->second.w;
    h = it->second.h;
    return it->second.tex;
  }
  SDL_Surface* s = nullptr;
  if (auto p = m_prepared.m_surfaces.find(key); p != m_prepared.m_surfaces.end()) {
    s = p->second;
    m_prepared.m_surfaces.erase(p);
  } else {
    s = m_fonts.render(text, style);
    ++m_rasterised;
  }
  if (!s) return nullptr;
  SDL_Texture* tex = nullptr;
  if (m_window_pixels) {
    // Its pixels stay readable, to be copied straight into the window's (the same texture otherwise).
    tex = SDL_CreateTexture(m_r, s->format->format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    if (tex && SDL_UpdateTexture(tex, nullptr, s->pixels, s->pitch) != 0) {
      SDL_DestroyTexture(tex);
      tex = nullptr;
    }
  }
  if (!tex) tex = SDL_CreateTextureFromSurface(m_r, s);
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

void Renderer::add_rounded(ScreenRect r, Color c, float radius) {
  // Three columns of rectangles and a fan in each corner, none overlapping (a
  // translucent fill is blended once a pixel). A software rasteriser fills the
  // rectangles' inner blocks whole; a fan from the centre would cut the whole
  // fill into thin slivers, every block of them partly covered.
  const SDL_Color col{c.r, c.g, c.b, c.a};
  auto point = [&](float x, float y) {
    m_vertices.push_back({{x, y}, col, {0, 0}});
    return static_cast<int>(m_vertices.size()) - 1;
  };
  auto rect = [&](float x0, float y0, float x1, float y1) {
    if (x1 <= x0 || y1 <= y0) return;
    const int a = point(x0, y0), b = point(x1, y0), d = point(x1, y1), e = point(x0, y1);
    m_indices.insert(m_indices.end(), {a, b, d, a, d, e});
  };
  // On whole pixels (a fill has no soft edge, so it covers the same pixels
  // within half of one), where every rasteriser joins the rectangles exactly.
  const float x0 = std::round(r.x), x1 = std::round(r.x + radius), x2 = std::round(r.x + r.w - radius),
              x3 = std::round(r.x + r.w);
  const float y0 = std::round(r.y), y1 = std::round(r.y + radius), y2 = std::round(r.y + r.h - radius),
              y3 = std::round(r.y + r.h);
  rect(x1, y0, x2, y3);
  rect(x0, y1, x1, y2);
  rect(x2, y1, x3, y2);
  const int seg = 8;
  const SDL_FPoint corners[4] = {{x2, y1}, {x1, y1}, {x1, y2}, {x2, y2}};
  // Each corner's radii after the rounding, so that its arc ends on the rectangles' corners.
  const SDL_FPoint radii[4] = {{x3 - x2, y1 - y0}, {x1 - x0, y1 - y0}, {x1 - x0, y3 - y2}, {x3 - x2, y3 - y2}};
  for (int q = 0; q < 4; ++q) {
    const int centre = point(corners[q].x, corners[q].y);
    int prev = -1;
    for (int i = 0; i <= seg; ++i) {
      // The arc's ends exactly on the rectangles' edges, so that they meet without a gap.
      const float ang = (q * 90.0f + i * 90.0f / seg) * 3.14159265f / 180.0f;
      const bool end = i == 0 || i == seg;
      const int k = (q + (i == seg)) % 4;
      const float cs = end ? (k == 0 ? 1.0f : k == 2 ? -1.0f : 0.0f) : std::cos(ang);
      const float sn = end ? (k == 1 ? 1.0f : k == 3 ? -1.0f : 0.0f) : std::sin(ang);
      const int at = point(corners[q].x + cs * radii[q].x, corners[q].y - sn * radii[q].y);
      if (prev >= 0) m_indices.insert(m_indices.end(), {centre, prev, at});
      prev = at;
    }
  }
}

void Renderer::flush_geometry(SDL_Texture* tex) {
  if (!m_indices.empty())
    SDL_RenderGeometry(m_r, tex, m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
                       static_cast<int>(m_indices.size()));
  m_vertices.clear();
  m_indices.clear();
}

void Renderer::draw_fills(std::span<const DrawItem> items) {
  SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
  // Into a window's own pixels, what SDL fills as rectangles is filled straight into them.
  SDL_Surface* window = window_pixels();
  SDL_Surface* fill = window && soft_fill_takes(window->format->format, SDL_BLENDMODE_BLEND) ? window : nullptr;
  // Rounded rectangles of a run go out in one geometry call; a square one is a plain fill.
  for (const DrawItem& it : items) {
    const ScreenRect r = it.rect;
    const float radius = std::min({it.radius, r.w * 0.5f, r.h * 0.5f});
    if (radius < 1) {
      flush_fills(fill);
      SDL_Rect pixels{};
      const SDL_Color c{it.color.r, it.color.g, it.color.b, it.color.a};
      if (fill && fill_pixels({r.x, r.y}, {r.x + r.w, r.y + r.h}, pixels)) {
        fill_direct(fill, pixels, c);
        continue;
      }
      SDL_SetRenderDrawColor(m_r, c.r, c.g, c.b, c.a);
      const SDL_FRect sr = to_sdl(r);
      SDL_RenderFillRectF(m_r, &sr);
    } else {
      add_rounded(r, it.color, radius);
    }
  }
  flush_fills(fill);
}

void Renderer::fill_direct(SDL_Surface* window, const SDL_Rect& r, SDL_Color c) {
  // What SDL still holds to draw goes first; its clip rectangle holds here too.
  SDL_RenderFlush(m_r);
  SDL_Rect clip{0, 0, window->w, window->h};
  if (SDL_RenderIsClipEnabled(m_r)) SDL_RenderGetClipRect(m_r, &clip);
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetRenderDrawBlendMode(m_r, &blend);
  soft_fill(window, clip, r, c, blend);
}

void Renderer::flush_fills(SDL_Surface* window) {
  if (!window) return flush_geometry(nullptr);
  // The triangles in turn, as SDL's software renderer takes them: one sharing two
  // corners with the one before and making an upright rectangle with it, of one
  // colour, is filled as a rectangle (here, straight into the window's pixels);
  // the others go to SDL as triangles, in runs between those rectangles.
  std::vector<int>& rest = m_rest;
  rest.clear();
  int prev[3] = {-1, -1, -1};
  const auto submit = [&] {
    if (!rest.empty())
      SDL_RenderGeometry(m_r, nullptr, m_vertices.data(), static_cast<int>(m_vertices.size()), rest.data(),
                         static_cast<int>(rest.size()));
    rest.clear();
  };
  const auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  for (std::size_t i = 0; i + 2 < m_indices.size(); i += 3) {
    const int tri[3] = {m_indices[i], m_indices[i + 1], m_indices[i + 2]};
    int shared = 0;
    for (const int p : prev) shared += p == tri[0] || p == tri[1] || p == tri[2];
    int lo = 0, hi = 0;
    SDL_Rect r{};
    const SDL_Color c = m_vertices[static_cast<std::size_t>(tri[0])].color;
    bool uniform = shared == 2;
    for (const int k : {prev[0], prev[1], prev[2], tri[1], tri[2]})
      uniform = uniform && same(m_vertices[static_cast<std::size_t>(k)].color, c);
    if (uniform && pair_as_rect(m_vertices.data(), prev, tri, &lo, &hi) &&
        fill_pixels(m_vertices[static_cast<std::size_t>(lo)].position,
                    m_vertices[static_cast<std::size_t>(hi)].position, r)) {
      submit();
      fill_direct(window, r, c);
      prev[0] = prev[1] = prev[2] = -1;
      continue;
    }
    if (prev[0] != -1) rest.insert(rest.end(), prev, prev + 3);
    std::copy(tri, tri + 3, prev);
  }
  if (prev[0] != -1) rest.insert(rest.end(), prev, prev + 3);
  submit();
  m_vertices.clear();
  m_indices.clear();
}

void Renderer::set_scale_mode(SDL_Texture* tex, SDL_ScaleMode mode) {
  SDL_ScaleMode now = SDL_ScaleModeLinear;
  if (SDL_GetTextureScaleMode(tex, &now) != 0 || now == mode) return;
  // Copies still waiting in SDL's queue would be sampled the new way: they go out first.
  SDL_RenderFlush(m_r);
  SDL_SetTextureScaleMode(tex, mode);
}

void Renderer::add_picture(const DrawItem& it, const platform::Sprite& s) {
  // As SDL copies a picture: into it.rect, flipped within it, turned clockwise about its centre.
  const SDL_Color col{it.color.r, it.color.g, it.color.b, it.color.a};
  const ScreenRect d = it.rect;
  const float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
  const double rad = static_cast<double>(it.angle) * 3.14159265358979323846 / 180.0;
  const auto cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
  const auto tw = static_cast<float>(s.w), th = static_cast<float>(s.h);
  auto vertex = [&](float u, float v) {
    const float lx = ((it.flip & 1) ? 1 - u : u) * d.w - d.w / 2;
    const float ly = ((it.flip & 2) ? 1 - v : v) * d.h - d.h / 2;
    m_vertices.push_back({{cx + lx * cs - ly * sn, cy + lx * sn + ly * cs}, col, {u, v}});
  };
  const platform::TexelRect r = *s.shows;
  const int base = static_cast<int>(m_vertices.size());
  const float u0 = static_cast<float>(r.x) / tw, u1 = static_cast<float>(r.x + r.w) / tw;
  const float v0 = static_cast<float>(r.y) / th, v1 = static_cast<float>(r.y + r.h) / th;
  vertex(u0, v0);
  vertex(u1, v0);
  vertex(u1, v1);
  vertex(u0, v1);
  for (int k : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + k);
}

void Renderer::draw_sprites(std::span<const DrawItem> items) {
  platform::Sprite& sprite = *items.front().sprite;
  SDL_Texture* tex = sprite.texture(m_r);
  if (!tex) {
    // A picture that cannot be read shows its fill, if it has one.
    for (const DrawItem& it : items) {
      if (!it.fallback) continue;
      DrawItem f = it;
      f.rect = it.fallback_rect;
      if (f.color.a != 0) draw_fills(std::span<const DrawItem>(&f, 1));
    }
    return;
  }
  SDL_SetTextureBlendMode(tex, to_sdl(items.front().blend));
  if (m_trim && sprite.shows) {
    // The run in one call: the tint goes with the vertices.
    set_scale_mode(tex, SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    for (const DrawItem& it : items) add_picture(it, sprite);
    flush_geometry(tex);
    return;
  }
  for (const DrawItem& it : items) {
    if (m_keep_pictures && !plain_copy(it, sprite.w, sprite.h) && m_pictures.draw(it, sprite, tex)) continue;
    // Sampling the nearest texel gives the same pixels there, at a fraction
    // of a software rasteriser's work (the full-screen background).
    set_scale_mode(tex, texel_for_texel(it, sprite.w, sprite.h) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(tex, it.color.r, it.color.g, it.color.b);
    SDL_SetTextureAlphaMod(tex, it.color.a);
    const SDL_FRect dst = to_sdl(it.rect);
    if (plain_copy(it, sprite.w, sprite.h) && copy_direct(tex, dst.x, dst.y)) continue;
    SDL_RenderCopyExF(m_r, tex, nullptr, &dst, it.angle, nullptr, to_sdl_flip(it.flip));
  }
}

void Renderer::draw_text(const DrawList& list, const DrawItem& it) {
  int w = 0, h = 0;
  SDL_Texture* tex = text_texture(list.text_of(it), it, w, h);
  if (!tex) return;
  SDL_SetTextureAlphaMod(tex, it.opacity);
  const SDL_FRect dst = text_place(it, w, h);
  if (!copy_direct(tex, dst.x, dst.y)) SDL_RenderCopyF(m_r, tex, nullptr, &dst);
}

SDL_FRect Renderer::text_place(const DrawItem& it, int w, int h) {
  const ScreenRect box = it.rect;
  SDL_FRect dst{0, 0, static_cast<float>(w), static_cast<float>(h)};
  const float cx = box.x + box.w / 2;
  dst.x = it.align < 0 ? box.x : it.align > 0 ? box.x + box.w - w : cx - w / 2.0f;
  dst.y = box.y + box.h / 2 - h / 2.0f;
  return dst;
}

void Renderer::draw_quads(const DrawList& list, std::span<const DrawItem> items, const SDL_Rect* clip) {
  SDL_Texture* tex = items.front().sprite ? items.front().sprite->texture(m_r) : nullptr;
  if (items.front().sprite && !tex) return;
  const SDL_BlendMode blend = to_sdl(items.front().blend);
  if (tex)
    SDL_SetTextureBlendMode(tex, blend);
  else
    SDL_SetRenderDrawBlendMode(m_r, blend);
  if (tex) SDL_SetTextureColorMod(tex, 255, 255, 255);
  if (tex) SDL_SetTextureAlphaMod(tex, 255);
  // Each square over the part of its texture that can show (all of it without one).
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (const platform::Sprite* sprite = tex ? items.front().sprite : nullptr; m_trim && sprite && sprite->shows) {
    const platform::TexelRect b = *sprite->shows;
    u0 = static_cast<float>(b.x) / static_cast<float>(sprite->w);
    u1 = static_cast<float>(b.x + b.w) / static_cast<float>(sprite->w);
    v0 = static_cast<float>(b.y) / static_cast<float>(sprite->h);
    v1 = static_cast<float>(b.y + b.h) / static_cast<float>(sprite->h);
  }
  const float corner[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  // Into a window's own pixels, turned textured squares are blended straight
  // into them as SDL would blend them (SDL draws the rest, in turn).
  TexelSource texels;
  SDL_Surface* surface = tex ? direct_surface(tex, blend, texels) : nullptr;
  // Untextured, those SDL fills as rectangles are filled straight into them too.
  SDL_Surface* fill = nullptr;
  if (!tex)
    if (SDL_Surface* window = window_pixels(); window && soft_fill_takes(window->format->format, blend)) fill = window;
  SDL_Surface* direct = surface ? surface : fill;
  const SDL_Rect bounds = direct ? (clip ? *clip : SDL_Rect{0, 0, direct->w, direct->h}) : SDL_Rect{};
  bool queued = true;  // SDL may still hold drawing to do before these pixels
  for (const DrawItem& it : items)
    for (const DrawQuad& q : list.quads_of(it)) {
      if (clip) {
        const float reach = q.size * 0.7072f;
        const SDL_Rect r = pixels_of(q.centre.x - reach, q.centre.y - reach, q.centre.x + reach, q.centre.y + reach, 2);
        if (!SDL_HasIntersection(&r, clip)) continue;
      }
      SDL_Vertex v[4];
      square_corners(q, corner, v);
      int lo = 0, hi = 0;
      SDL_Rect r{};
      if (fill && square_as_rect(v, &lo, &hi) && fill_pixels(v[lo].position, v[hi].position, r)) {
        if (queued) {
          flush_fills(fill);
          SDL_RenderFlush(m_r);
          queued = false;
        }
        soft_fill(fill, bounds, r, v[0].color, blend);
        continue;
      }
      if (surface && !square_as_rect(v)) {
        if (queued) {
          flush_geometry(tex);
          SDL_RenderFlush(m_r);
          queued = false;
        }
        for (const auto& t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
          const SDL_FPoint xy[3] = {v[t[0]].position, v[t[1]].position, v[t[2]].position};
          const SDL_FPoint uv[3] = {v[t[0]].tex_coord, v[t[1]].tex_coord, v[t[2]].tex_coord};
          blit_triangle(texels, surface, bounds, xy, uv, v[0].color, blend);
        }
        continue;
      }
      const int base = static_cast<int>(m_vertices.size());
      m_vertices.insert(m_vertices.end(), v, v + 4);
      for (int k : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + k);
      queued = true;
    }
  flush_geometry(tex);
}

SDL_Surface* Renderer::direct_surface(SDL_Texture* tex, SDL_BlendMode blend, TexelSource& texels) {
  SDL_Surface* surface = window_surface(tex, texels);
  return surface && soft_triangles_draw(texels.format, surface->format->format, blend) ? surface : nullptr;
}

SDL_Surface* Renderer::window_pixels() {
  if (!m_window_pixels || !m_direct || SDL_GetRenderTarget(m_r) != nullptr) return nullptr;
  float sx = 0, sy = 0;
  SDL_RenderGetScale(m_r, &sx, &sy);
  int lw = 0, lh = 0;
  SDL_RenderGetLogicalSize(m_r, &lw, &lh);
  if (sx != 1 || sy != 1 || lw != 0 || lh != 0) return nullptr;
  return SDL_GetWindowSurface(SDL_RenderGetWindow(m_r));
}

SDL_Surface* Renderer::window_surface(SDL_Texture* tex, TexelSource& texels) {
  SDL_Surface* surface = window_pixels();
  int access = 0;
  if (!surface || SDL_QueryTexture(tex, &texels.format, &access, &texels.w, &texels.h) != 0 ||
      access != SDL_TEXTUREACCESS_STREAMING)
    return nullptr;
  // A software renderer's texture is a surface of its own: its pixels stay where locking finds them.
  void* pixels = nullptr;
  if (SDL_LockTexture(tex, nullptr, &pixels, &texels.pitch) != 0) return nullptr;
  SDL_UnlockTexture(tex);
  texels.pixels = pixels;
  return surface;
}

bool Renderer::copy_direct(SDL_Texture* tex, float x, float y) {
  // Far off the screen SDL's cut to whole pixels would overflow: SDL skips such a copy itself.
  if (!(std::fabs(x) < 1.0e6f && std::fabs(y) < 1.0e6f)) return false;
  TexelSource texels;
  SDL_Surface* surface = window_surface(tex, texels);
  BlitMode mode;
  if (!surface || SDL_GetTextureBlendMode(tex, &mode.blend) != 0 ||
      SDL_GetTextureColorMod(tex, &mode.mod.r, &mode.mod.g, &mode.mod.b) != 0 ||
      SDL_GetTextureAlphaMod(tex, &mode.mod.a) != 0 || !soft_blit_takes(texels.format, surface->format->format, mode))
    return false;
  // What SDL still holds to draw goes first; its clip rectangle holds here too.
  SDL_RenderFlush(m_r);
  SDL_Rect clip{0, 0, surface->w, surface->h};
  if (SDL_RenderIsClipEnabled(m_r)) SDL_RenderGetClipRect(m_r, &clip);
  // Placed as SDL's software renderer places a copy: cut to whole pixels.
  soft_blit(texels, surface, clip, static_cast<int>(x), static_cast<int>(y), mode);
  return true;
}

void Renderer::draw_meshes(const DrawList& list, std::span<const DrawItem> items) {
  SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
  for (const DrawItem& it : items) {
    const int base = static_cast<int>(m_vertices.size());
    for (const DrawVertex& v : list.vertices_of(it))
      m_vertices.push_back({{v.position.x, v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {0, 0}});
    for (int i : list.indices_of(it)) m_indices.push_back(base + i);
  }
  flush_geometry(nullptr);
}

void Renderer::draw(const DrawList& list) {
  // A draw list made for another size than the window's (a window resized
  // since the last frame, before the scene is laid out for it) shows whole,
  // scaled to fit between bars. SDL clips the drawing to it and maps the
  // pointer's position into it.
  int ow = 0, oh = 0, lw = 0, lh = 0;
  SDL_GetRendererOutputSize(m_r, &ow, &oh);
  SDL_RenderGetLogicalSize(m_r, &lw, &lh);
  SDL_SetRenderDrawColor(m_r, kClear.r, kClear.g, kClear.b, kClear.a);
  const bool fitted = list.screen_w() > 0 && list.screen_h() > 0 && (ow != list.screen_w() || oh != list.screen_h());
  if (fitted) {
    // Not every renderer clears outside the fitted box: the bars are cleared first.
    SDL_RenderSetLogicalSize(m_r, 0, 0);
    SDL_RenderClear(m_r);
    SDL_RenderSetLogicalSize(m_r, list.screen_w(), list.screen_h());
  } else if (lw != 0 || lh != 0) {
    SDL_RenderSetLogicalSize(m_r, 0, 0);
  }
  if (!m_trim) {
    // The pictures of a scene that has gone go with it.
    static const std::string kNone;
    const std::string& scene = list.has_scene() ? list.engine().scene_name() : kNone;
    if (scene != m_scene) {
      m_pictures.clear();
      m_scene = scene;
    }
    m_pictures.begin_frame(ow, oh);
    m_keep_pictures = !fitted && SDL_GetRenderTarget(m_r) == nullptr;
  }
  // A full-screen background copied as it is paints every pixel: no clear
  // under it (a software renderer would fill the whole screen twice).
  const std::vector<DrawItem>& items = list.items();
  const bool covered = list.has_scene() && !items.empty() &&
                       paints_whole_screen(items.front(), list.screen_w(), list.screen_h()) &&
                       items.front().sprite->texture(m_r) != nullptr;
  m_damage = Damage{};
  m_damage.whole = true;
  if (m_window_pixels) {
    m_next_record.record(
        list, [this](const DrawList& l, const DrawItem& it, std::vector<SDL_Rect>& out) { item_bounds(l, it, out); });
    const bool own_pixels = !fitted && SDL_GetRenderTarget(m_r) == nullptr && list.has_scene();
    if (own_pixels && m_record_valid && ow == m_record_w && oh == m_record_h) {
      m_damage = damage_between(m_record, m_next_record, ow, oh);
      if (!m_damage.whole && !draws_clipped_alike(list, m_next_record, m_damage)) {
        m_damage.rects.clear();
        m_damage.whole = true;
      }
    }
    std::swap(m_record, m_next_record);
    m_record_valid = own_pixels;
    m_record_w = ow;
    m_record_h = oh;
  }
  if (m_damage.whole) {
    if (!covered) SDL_RenderClear(m_r);
    if (list.has_scene()) draw_items(list);
  } else {
    // Only the rectangles that changed, each clipped: the rest of the window keeps the last frame,
    // and the kept pictures it shows stay as if drawn.
    if (m_keep_pictures)
      for (const DrawItem& it : items)
        if (it.type == DrawItem::Type::Sprite && !plain_copy(it, it.sprite->w, it.sprite->h))
          m_pictures.touch(it, *it.sprite);
    for (const SDL_Rect& r : m_damage.rects) {
      SDL_RenderSetClipRect(m_r, &r);
      if (!covered) {
        SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_r, kClear.r, kClear.g, kClear.b, kClear.a);
        SDL_RenderFillRect(m_r, &r);
      }
      draw_items(list, &r);
    }
    SDL_RenderSetClipRect(m_r, nullptr);
  }
  // Texts prepared for this frame that it did not show are not kept.
  m_prepared.clear();
}

void Renderer::item_bounds(const DrawList& list, const DrawItem& it, std::vector<SDL_Rect>& out) {
  // Margins for a filtered edge, for SDL cutting positions to whole pixels and for a turned picture's border.
  switch (it.type) {
    case DrawItem::Type::Sprite: {
      const ScreenRect r = it.rect;
      const double rad = static_cast<double>(it.angle) * 3.14159265358979323846 / 180.0;
      const auto c = static_cast<float>(std::fabs(std::cos(rad))), sn = static_cast<float>(std::fabs(std::sin(rad)));
      const float hw = (r.w * c + r.h * sn) / 2, hh = (r.w * sn + r.h * c) / 2;
      const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
      out.push_back(pixels_of(cx - hw, cy - hh, cx + hw, cy + hh, unturned(it) ? 2 : 4));
      if (it.fallback) {
        const ScreenRect f = it.fallback_rect;
        out.push_back(pixels_of(f.x, f.y, f.x + f.w, f.y + f.h, 2));
      }
      break;
    }
    case DrawItem::Type::Fill:
      out.push_back(pixels_of(it.rect.x, it.rect.y, it.rect.x + it.rect.w, it.rect.y + it.rect.h, 2));
      break;
    case DrawItem::Type::Text: {
      int w = 0, h = 0;
      if (!text_texture(list.text_of(it), it, w, h)) break;
      const SDL_FRect d = text_place(it, w, h);
      out.push_back(pixels_of(d.x, d.y, d.x + d.w, d.y + d.h, 2));
      break;
    }
    case DrawItem::Type::Quads:
      for (const DrawQuad& q : list.quads_of(it)) {
        const float reach = q.size * 0.7072f;  // a turned square's half diagonal
        out.push_back(pixels_of(q.centre.x - reach, q.centre.y - reach, q.centre.x + reach, q.centre.y + reach, 2));
      }
      break;
    case DrawItem::Type::Triangles: {
      float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      bool any = false;
      for (const DrawVertex& v : list.vertices_of(it)) {
        x0 = any ? std::min(x0, v.position.x) : v.position.x;
        y0 = any ? std::min(y0, v.position.y) : v.position.y;
        x1 = any ? std::max(x1, v.position.x) : v.position.x;
        y1 = any ? std::max(y1, v.position.y) : v.position.y;
        any = true;
      }
      if (any) out.push_back(pixels_of(x0, y0, x1, y1, 2));
      break;
    }
  }
}

bool Renderer::draws_clipped_alike(const DrawList& list, const FrameRecord& drawn, const Damage& d) const {
  // SDL scales a picture it copies unturned to the part of its rectangle the
  // clip leaves, sampling it a little differently: such a copy is drawn whole,
  // unless it comes from a kept picture (copied as it is). So are squares of
  // particles not turned at all, which SDL's software renderer copies so.
  const std::vector<DrawItem>& items = list.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (it.type == DrawItem::Type::Quads && it.sprite) {
      // SDL copies a textured square that is not turned at all as a picture, scaled.
      const std::span<const SDL_Rect> rects = drawn.rects(i);
      std::size_t k = 0;
      for (const DrawQuad& q : list.quads_of(it)) {
        SDL_Vertex v[4];
        square_corners(q, kWholeTexture, v);
        if (square_as_rect(v))
          for (const SDL_Rect& r : d.rects)
            if (SDL_HasIntersection(&rects[k], &r)) return false;
        ++k;
      }
      continue;
    }
    if (it.type != DrawItem::Type::Sprite || !unturned(it) || plain_copy(it, it.sprite->w, it.sprite->h)) continue;
    if (m_keep_pictures && m_pictures.holds(it, *it.sprite)) continue;
    for (const SDL_Rect& r : d.rects)
      if (touches(drawn.rects(i), r)) return false;
  }
  return true;
}

void Renderer::draw_items(const DrawList& list, const SDL_Rect* clip) {
  const std::vector<DrawItem>& items = list.items();
  for (const DrawList::Batch& b : list.batches()) {
    std::span<const DrawItem> run(items.data() + b.begin, b.end - b.begin);
    if (clip) {
      m_run.clear();
      for (std::size_t i = b.begin; i < b.end; ++i)
        if (touches(m_record.rects(i), *clip)) m_run.push_back(items[i]);
      if (m_run.empty()) continue;
      run = m_run;
    }
    switch (run.front().type) {
      case DrawItem::Type::Sprite:
        draw_sprites(run);
        break;
      case DrawItem::Type::Fill:
        draw_fills(run);
        break;
      case DrawItem::Type::Text:
        for (const DrawItem& it : run) draw_text(list, it);
        break;
      case DrawItem::Type::Quads:
        draw_quads(list, run, clip);
        break;
      case DrawItem::Type::Triangles:
        draw_meshes(list, run);
        break;
    }
  }
}

void Renderer::draw(Engine& e) { draw(e.build_draw_list()); }

}  // namespace eng::sdl

#include "engine/sdl/transformed_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/sdl/soft_rotate.h"
#include "engine/sdl/to_sdl.h"
#include "platform/resources.h"

namespace eng::sdl {

namespace {

// SDL's software renderer cuts a copy's rectangle to whole pixels so.
int whole(float v) { return static_cast<int>(v); }

std::size_t system_memory() {
  const int mb = SDL_GetSystemRAM();
  return mb > 0 ? static_cast<std::size_t>(mb) << 20 : std::numeric_limits<std::size_t>::max();
}

// Rectangles a kept picture is made for: a few thousand pixels across at most,
// on or near the screen (far off it, the cut to whole pixels would overflow).
bool fits(ScreenRect r) {
  constexpr float kSide = 8192, kReach = 1 << 20;
  return r.w >= 1 && r.h >= 1 && r.w <= kSide && r.h <= kSide && std::fabs(r.x) < kReach && std::fabs(r.y) < kReach;
}

// A layout like the picture's (copied without converting each texel) with an
// alpha channel in the top byte, which a kept picture needs for the clear
// corners around a turned one.
Uint32 with_alpha(Uint32 format) {
  return format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_BGR888 ? SDL_PIXELFORMAT_ABGR8888
                                                                                : SDL_PIXELFORMAT_ARGB8888;
}

// Colours darkened by their alpha (a picture blended over a clear one) made
// whole again; alpha is the top byte of the 8888 layouts a kept picture has.
void unpremultiply(std::vector<Uint32>& pixels) {
  for (Uint32& p : pixels) {
    const Uint32 a = p >> 24;
    if (a == 0 || a == 255) continue;
    Uint32 out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      const Uint32 c = (p >> shift) & 0xff;
      out |= std::min<Uint32>(255, (c * 255 + a / 2) / a) << shift;
    }
    p = out;
  }
}

// A picture's own drawing state and the renderer's draw colour, given back
// once the picture has been drawn into a kept one.
class SavedState {
 public:
  SavedState(SDL_Renderer* r, SDL_Texture* tex) : m_r(r), m_tex(tex) {
    SDL_GetTextureBlendMode(tex, &m_blend);
    SDL_GetTextureScaleMode(tex, &m_scale);
    SDL_GetTextureColorMod(tex, &m_cr, &m_cg, &m_cb);
    SDL_GetTextureAlphaMod(tex, &m_ca);
    SDL_GetRenderDrawColor(r, &m_dr, &m_dg, &m_db, &m_da);
  }
  void restore() const {
    SDL_SetTextureBlendMode(m_tex, m_blend);
    SDL_SetTextureScaleMode(m_tex, m_scale);
    SDL_SetTextureColorMod(m_tex, m_cr, m_cg, m_cb);
    SDL_SetTextureAlphaMod(m_tex, m_ca);
    SDL_SetRenderDrawColor(m_r, m_dr, m_dg, m_db, m_da);
  }

 private:
  SDL_Renderer* m_r;
  SDL_Texture* m_tex;
  SDL_BlendMode m_blend = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode m_scale = SDL_ScaleModeLinear;
  Uint8 m_cr = 255, m_cg = 255, m_cb = 255, m_ca = 255, m_dr = 0, m_dg = 0, m_db = 0, m_da = 0;
};

// Clears the current target and sets the picture to be drawn into it as it is, filtered.
void start_copy(SDL_Renderer* r, SDL_Texture* tex, SDL_BlendMode blend) {
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  SDL_SetTextureBlendMode(tex, blend);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
}

}  // namespace

TransformedCache::TransformedCache(SDL_Renderer* r) : m_r(r) {
  SDL_RendererInfo info{};
  m_software = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool plain_copy(const DrawItem& it, int picture_w, int picture_h) {
  return it.angle == 0 && it.flip == 0 && whole(it.rect.w) == picture_w && whole(it.rect.h) == picture_h;
}

void TransformedCache::begin_frame(int screen_w, int screen_h) {
  ++m_frame;
  m_asked_before.swap(m_asked);
  m_asked.clear();
  m_steady_before.swap(m_steady);
  m_steady.clear();
  const std::size_t screen =
      static_cast<std::size_t>(std::max(screen_w, 0)) * static_cast<std::size_t>(std::max(screen_h, 0)) * 4;
  // Room for twice what the last frame drew (its pictures and the next steps
  // of those turning), never less than a few MB and two screens, never more
  // than kMostScreens screens nor an eighth of the machine's memory.
  const std::size_t least = kBaseBudget + 2 * screen;
  const std::size_t most = std::max(least, std::min(kBaseBudget + kMostScreens * screen, system_memory() / 8));
  m_budget = m_fixed_budget ? m_fixed_budget : std::clamp(2 * m_drawn_bytes, least, most);
  m_drawn_bytes = 0;
  for (auto e = m_entries.begin(); e != m_entries.end();) {
    auto next = std::next(e);
    const bool turned = e->first.steps != 0;
    if (m_frame - e->second.used > (turned ? kTurnedIdleFrames : kIdleFrames)) drop(e);
    e = next;
  }
  for (auto c = m_scaled.begin(); c != m_scaled.end();) {
    auto next = std::next(c);
    if (m_frame - c->second.used > kIdleFrames || m_bytes > m_budget) drop_scaled(c);
    c = next;
  }
  // A smaller screen's budget: the least recently drawn go first.
  while (m_bytes > m_budget && !m_lru.empty()) drop(m_entries.find(m_lru.back()));
}

void TransformedCache::clear() {
  while (!m_entries.empty()) drop(m_entries.begin());
  while (!m_scaled.empty()) drop_scaled(m_scaled.begin());
  m_asked.clear();
  m_asked_before.clear();
  m_steady.clear();
  m_steady_before.clear();
}

void TransformedCache::drop(Entries::iterator e) {
  SDL_DestroyTexture(e->second.tex);
  m_bytes -= e->second.bytes;
  m_lru.erase(e->second.lru);
  m_entries.erase(e);
}

void TransformedCache::drop_scaled(std::map<Key, Scaled>::iterator c) {
  SDL_DestroyTexture(c->second.tex);
  m_bytes -= c->second.bytes;
  m_scaled.erase(c);
}

TransformedCache::Key TransformedCache::key_of(const DrawItem& it, const platform::Sprite& s) {
  return Key{s.serial, whole(it.rect.w), whole(it.rect.h), static_cast<int>(std::lround(it.angle / kAngleStep)),
             it.flip & 3};
}

bool TransformedCache::holds(const DrawItem& it, const platform::Sprite& s) const {
  if (!m_software || !fits(it.rect)) return false;
  const auto e = m_entries.find(key_of(it, s));
  return e != m_entries.end() && e->second.used + 1 >= m_frame;
}

bool TransformedCache::draw(const DrawItem& it, const platform::Sprite& s, SDL_Texture* tex) {
  if (!m_software || !tex || !fits(it.rect)) return false;
  const Key k = key_of(it, s);
  Key shape = k;
  shape.steps = 0;
  m_asked.insert(k);
  auto e = m_entries.find(k);
  if (e == m_entries.end()) {
    // Made only for what stays as it is: an item whose size changes or that
    // turns by more than a step every frame would only churn.
    if (!m_asked_before.count(k) && !m_steady_before.count(shape)) return false;
    e = make(k, tex);
    if (e == m_entries.end()) return false;
  }
  use(e);
  ++m_stats.copied;
  Entry& en = e->second;
  // Turned, its corners are clear: an opaque picture copied without blending is blended there.
  const bool turned = k.steps != 0;
  SDL_SetTextureBlendMode(en.tex, it.blend == DrawBlend::None && turned ? SDL_BLENDMODE_BLEND : to_sdl(it.blend));
  SDL_SetTextureColorMod(en.tex, it.color.r, it.color.g, it.color.b);
  SDL_SetTextureAlphaMod(en.tex, it.color.a);
  const SDL_Rect dst{whole(it.rect.x) - en.ox, whole(it.rect.y) - en.oy, en.w, en.h};
  if (!m_copy || !m_copy(en.tex, dst.x, dst.y)) SDL_RenderCopy(m_r, en.tex, nullptr, &dst);
  return true;
}

void TransformedCache::use(Entries::iterator e) {
  Entry& en = e->second;
  if (en.used != m_frame) m_drawn_bytes += en.bytes;
  en.used = m_frame;
  if (en.made < m_frame) {
    Key shape = e->first;
    shape.steps = 0;
    m_steady.insert(shape);
  }
  m_lru.splice(m_lru.begin(), m_lru, en.lru);
}

void TransformedCache::touch(const DrawItem& it, const platform::Sprite& s) {
  if (!m_software || !fits(it.rect)) return;
  const Key k = key_of(it, s);
  m_asked.insert(k);
  if (auto e = m_entries.find(k); e != m_entries.end()) use(e);
}

TransformedCache::Entries::iterator TransformedCache::make(const Key& k, SDL_Texture* tex) {
  // Big enough for the turned rectangle, with a margin for the filtered edge;
  // the rectangle in the middle, on whole pixels as SDL places it on the screen.
  const double angle = k.steps * static_cast<double>(kAngleStep);
  const double rad = angle * 3.14159265358979323846 / 180.0;
  const double c = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
  const bool turned = k.steps != 0;
  const int margin = turned ? 2 : 0;
  const int w = turned ? static_cast<int>(std::ceil(k.w * c + k.h * sn)) + 2 * margin : k.w;
  const int h = turned ? static_cast<int>(std::ceil(k.w * sn + k.h * c)) + 2 * margin : k.h;
  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  if (bytes > m_budget) return m_entries.end();
  // A turned picture of another size is turned from its scaled copy, which SDL
  // would otherwise make again from the whole picture for each step it turns.
  const Scaled* src = turned || k.flip != 0 ? scaled(k, tex) : nullptr;
  // Room is made from pictures neither this frame nor the last drew: those
  // still in use would each have to be made again, every frame, round and round.
  while (m_bytes + bytes > m_budget && !m_lru.empty()) {
    auto oldest = m_entries.find(m_lru.back());
    if (oldest->second.used + 1 >= m_frame) break;
    drop(oldest);
  }
  if (m_bytes + bytes > m_budget) {
    ++m_stats.full;
    return m_entries.end();
  }

  const int ox = (w - k.w) / 2, oy = (h - k.h) / 2;
  SDL_Texture* kept = turned || k.flip != 0 ? turn(k, tex, src, w, h, ox, oy) : nullptr;
  if (!kept) {
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr);
    // Streaming: its pixels can be read, to be copied straight into a window's own.
    kept = SDL_CreateTexture(m_r, with_alpha(format), SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!kept) return m_entries.end();
    if (!render(k, tex, src ? src->tex : nullptr, kept, ox, oy)) {
      SDL_DestroyTexture(kept);
      return m_entries.end();
    }
  }
  m_lru.push_front(k);
  m_bytes += bytes;
  ++m_stats.made;
  // Not yet drawn: draw() counts it in this frame's pictures.
  return m_entries.emplace(k, Entry{kept, w, h, ox, oy, bytes, m_frame, 0, m_lru.begin()}).first;
}

const TransformedCache::Scaled* TransformedCache::scaled(const Key& k, SDL_Texture* tex) {
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  if (tw == k.w && th == k.h) return nullptr;  // SDL turns such a picture as it is
  const Key shape{k.sprite, k.w, k.h, 0, 0};
  if (auto c = m_scaled.find(shape); c != m_scaled.end()) {
    c->second.used = m_frame;
    return &c->second;
  }
  const std::size_t bytes = static_cast<std::size_t>(k.w) * static_cast<std::size_t>(k.h) * 4;
  if (m_bytes + bytes > m_budget) return nullptr;
  SDL_Texture* copy = SDL_CreateTexture(m_r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, k.w, k.h);
  if (!copy) return nullptr;
  // As SDL's software renderer scales a picture before it turns it: copied, not
  // blended, into a surface of this layout. The picture's state is given back after.
  SDL_Texture* target = SDL_GetRenderTarget(m_r);
  const SavedState saved(m_r, tex);
  bool ok = SDL_SetRenderTarget(m_r, copy) == 0;
  // Its pixels are read back once, for the steps turned from them.
  std::vector<Uint32> texels(static_cast<std::size_t>(k.w) * static_cast<std::size_t>(k.h));
  if (ok) {
    start_copy(m_r, tex, SDL_BLENDMODE_NONE);
    const SDL_FRect dst{0, 0, static_cast<float>(k.w), static_cast<float>(k.h)};
    ok = SDL_RenderCopyF(m_r, tex, nullptr, &dst) == 0;
    if (ok && SDL_RenderReadPixels(m_r, nullptr, SDL_PIXELFORMAT_ARGB8888, texels.data(), k.w * 4) != 0) texels.clear();
  }
  ok = SDL_SetRenderTarget(m_r, target) == 0 && ok;
  saved.restore();
  if (!ok) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  m_bytes += bytes;
  return &m_scaled.emplace(shape, Scaled{copy, std::move(texels), bytes, m_frame}).first->second;
}

SDL_Texture* TransformedCache::turn(const Key& k, SDL_Texture* tex, const Scaled* src, int w, int h, int ox, int oy) {
  if (!m_own_turning || k.w > kMostTurnedSide || k.h > kMostTurnedSide) return nullptr;
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
  int access = 0, tw = 0, th = 0;
  if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0) return nullptr;
  TexelSource texels{nullptr, 0, k.w, k.h, with_alpha(format)};
  if (src) {
    // The scaled copy's layout; SDL would convert it for a kept picture of another.
    if (src->texels.empty() || texels.format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    texels.pixels = src->texels.data();
    texels.pitch = k.w * 4;
  } else {
    // Turned as it is: a picture whose pixels can be read, at the item's size
    // (else SDL scales it first, with no copy of it kept).
    if (access != SDL_TEXTUREACCESS_STREAMING || format != texels.format || tw != k.w || th != k.h) return nullptr;
    void* pixels = nullptr;
    if (SDL_LockTexture(tex, nullptr, &pixels, &texels.pitch) != 0) return nullptr;
    SDL_UnlockTexture(tex);  // a software renderer's texture keeps its pixels where they are
    texels.pixels = pixels;
  }
  if (!soft_rotate_takes(texels.format)) return nullptr;
  SDL_Texture* kept = SDL_CreateTexture(m_r, texels.format, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!kept) return nullptr;
  // A software renderer's new texture is a surface of clear pixels.
  TurnTarget out{nullptr, 0, w, h, true};
  if (SDL_LockTexture(kept, nullptr, &out.pixels, &out.pitch) != 0) {
    SDL_DestroyTexture(kept);
    return nullptr;
  }
  turn_picture(texels, k.steps * static_cast<double>(kAngleStep), k.flip, ox, oy, out);
  SDL_UnlockTexture(kept);
  ++m_stats.turned;
  return kept;
}

bool TransformedCache::render(const Key& k, SDL_Texture* tex, SDL_Texture* src, SDL_Texture* kept, int ox, int oy) {
  // The picture's own state, given back once it has been drawn.
  SDL_Texture* target = SDL_GetRenderTarget(m_r);
  const SavedState saved(m_r, tex);
  // Turned or flipped, SDL's software renderer goes the way that scales and turns.
  const bool turned = k.steps != 0 || k.flip != 0;
  int w = 0, h = 0;
  Uint32 format = 0;
  SDL_QueryTexture(kept, &format, nullptr, &w, &h);
  if (!src) src = tex;

  // Drawn into a texture of the same layout and size, read back and put into the kept one.
  SDL_Texture* drawn = SDL_CreateTexture(m_r, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!drawn) return false;
  // Switching targets sends what is queued first: the picture's state changes after that.
  bool ok = SDL_SetRenderTarget(m_r, drawn) == 0;
  std::vector<Uint32> pixels;
  if (ok) {
    // Scaled only, it is copied as it is over the clear texture, its colours and
    // alpha kept. SDL's software renderer copies a turned picture without blending
    // through a mask, at three times the work of blending it: that one is blended
    // over the clear texture, which darkens its colours by its alpha (made whole below).
    start_copy(m_r, src, turned ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    const SDL_FRect dst{static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(k.w),
                        static_cast<float>(k.h)};
    const double angle = k.steps * static_cast<double>(kAngleStep);
    ok =
        SDL_RenderCopyExF(m_r, src, nullptr, &dst, angle, nullptr, to_sdl_flip(static_cast<std::uint8_t>(k.flip))) == 0;
    if (ok) {
      pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
      ok = SDL_RenderReadPixels(m_r, nullptr, format, pixels.data(), w * 4) == 0;
    }
    ok = SDL_SetRenderTarget(m_r, target) == 0 && ok;
  }
  saved.restore();
  SDL_DestroyTexture(drawn);
  if (!ok) {
    SDL_SetRenderTarget(m_r, target);
    return false;
  }
  if (turned) unpremultiply(pixels);
  return SDL_UpdateTexture(kept, nullptr, pixels.data(), w * 4) == 0;
}

}  // namespace eng::sdl

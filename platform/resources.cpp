/*
 * Finds pictures and sounds under an ordered list of root folders, decodes them, and keeps the
 * results in path-keyed caches shared with the callers. A request goes from cache lookup through
 * path check and file search to decoding, and its result is cached even when it came out empty.
 * Sprite pixels move from file to surface to texture; the surface is dropped once a texture exists
 * and read again if a different renderer asks. With decoding deferred, a PNG is only measured at
 * first, and its pixels come later through decode(), called by texture() or ahead of time by
 * decode_all(). Releasing relies on shared_ptr use counts: a count of one means only the cache
 * holds the entry.
 */
#include "platform/resources.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include "platform/image_library.h"
#include "platform/log.h"
#include "platform/mixer.h"
#include "platform/picture_size.h"
#include "platform/png_header.h"

namespace platform {

// The atomic counter hands out distinct numbers even when sprites are made on several threads. The
// first is 1, so 0 can stand for no sprite.
std::uint64_t Sprite::next_serial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

// Keeps the screen's channel order and lets only `opaque` decide about alpha: an ARGB8888 screen
// with an opaque picture gives RGB888, a BGR888 screen with a transparent one gives ABGR8888.
// Other screen layouts, the unknown one included, leave the pixels as they are.
std::uint32_t texture_format(std::uint32_t screen, bool opaque, std::uint32_t pixels) {
  switch (screen) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
      return opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888:
      return opaque ? SDL_PIXELFORMAT_BGR888 : SDL_PIXELFORMAT_ABGR8888;
    default:
      return pixels;
  }
}

Sprite::~Sprite() {
  // SDL frees a renderer's textures along with the renderer, so a sprite holding a texture has to
  // be destroyed before its renderer.
  if (m_texture) SDL_DestroyTexture(m_texture);
  if (surface) SDL_FreeSurface(surface);
}

namespace {
// The caller owns the returned surface. Null means no image library, a failed load or a failed
// conversion.
SDL_Surface* decode_rgba(const std::filesystem::path& file, bool* opaque = nullptr) {
  const ImageLibrary* img = image_library();
  SDL_Surface* raw = img ? img->Load(file.c_str()) : nullptr;
  if (!raw) return nullptr;
  // Judged on the raw picture, because after conversion to RGBA32 there is an alpha channel in
  // either case. A palette counts as not opaque, since its entries may carry alpha.
  if (opaque) *opaque = raw->format->Amask == 0 && !SDL_HasColorKey(raw) && !raw->format->palette;
  // A picture with an alpha channel mostly comes decoded in this layout: it is kept, not copied.
  if (raw->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_HasColorKey(raw) && !SDL_HasSurfaceRLE(raw)) return raw;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  // The raw surface is freed whether or not the conversion worked; a failed one returns null.
  SDL_FreeSurface(raw);
  return s;
}
}  // namespace

std::optional<TexelRect> opacity_bounds(const std::uint8_t* pixels, int w, int h, int pitch, int alpha_byte) {
  if (!pixels || w <= 0 || h <= 0) return std::nullopt;
  // The box starts inside out, so the first visible texel sets all four edges. If x1 is still -1
  // after the scan, no texel had any opacity.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    // Widened before multiplying, so that the row offset of a large picture does not overflow int.
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < w; ++x)
      if (row[x * 4 + alpha_byte] != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  if (x1 < 0) return std::nullopt;  // wholly clear: nothing to leave out that matters
  // A texel with some opacity reaches the texels next to it through filtering.
  const TexelRect r{std::max(0, x0 - 1), std::max(0, y0 - 1), 0, 0};
  // The right and lower edges are exclusive: +1 to pass the last visible texel and +1 for its
  // neighbour. With w = 100 and visible columns 10 to 20, r.x is 9, the edge is 22 and the width
  // 13, covering columns 9 to 21.
  const TexelRect b{r.x, r.y, std::min(w, x1 + 2) - r.x, std::min(h, y1 + 2) - r.y};
  // Above nine tenths of the area the box is not worth keeping. In a 100x100 picture a 95x95 box
  // gives 90250 > 90000 and is dropped, while 94x94 gives 88360 and is returned.
  if (static_cast<long long>(b.w) * b.h * 10 > static_cast<long long>(w) * h * 9) return std::nullopt;
  return b;
}

namespace {
// Where a decoded picture can change what lies beneath (none when opaque).
std::optional<TexelRect> bounds_of(SDL_Surface* s, bool opaque) {
  // A surface that cannot be locked gives no bounds, which readers of `shows` take as "may change
  // anything", the cautious answer.
  if (opaque || SDL_LockSurface(s) != 0) return std::nullopt;
  // RGBA32 keeps its bytes in the order R, G, B, A whatever the machine.
  auto b = opacity_bounds(static_cast<const std::uint8_t*>(s->pixels), s->w, s->h, s->pitch, 3);
  SDL_UnlockSurface(s);
  return b;
}

// A sprite's pixels, or null and a log line saying why they cannot be read.
// The header's size is checked first, each time the file is decoded: a
// picture's pixels are never allocated beyond the budget.
SDL_Surface* read_sprite_pixels(const std::filesystem::path& file, bool* opaque) {
  std::string why;
  SDL_Surface* s = nullptr;
  if (const auto size = read_picture_size(file, why)) {
    why = over_budget(*size);
    if (why.empty()) {
      s = decode_rgba(file, opaque);
      // SDL keeps its error text per thread, so this reports this thread's own failure even while
      // decode_all runs several decodes at once.
      if (!s) why = image_library() ? SDL_GetError() : "no picture decoder";
    }
  }
  if (!s) log_line("resource: cannot read sprite " + file.string() + ": " + why);
  return s;
}
}  // namespace

// Leaves the pixels in `surface` for texture() to use. After a texture has taken them over,
// calling this again reads the file anew.
bool Sprite::decode() {
  if (surface) return true;
  if (empty() || m_unreadable) return false;
  bool decoded_opaque = false;
  surface = read_sprite_pixels(file, &decoded_opaque);
  // Counts the attempt, failed or not. The pointer is null in a sprite that Resources did not find
  // a file for.
  if (m_reads) ++*m_reads;
  if (!surface) {
    m_unreadable = true;  // not tried again each frame: it draws as a picture that cannot be read
    return false;
  }
  if (surface->w != w || surface->h != h) {
    // The file changed since it was measured: its picture is drawn as it is now.
    log_line("resource: sprite " + file.string() + " changed size since it was read");
    w = surface->w;
    h = surface->h;
    m_bounds_known = false;
  }
  // Runs for a picture so far only measured from its header, whose `opaque` is replaced here by
  // what the pixels say, and for one whose size changed. A plain re-read for another renderer
  // skips the scan.
  if (!m_bounds_known) {
    opaque = decoded_opaque;
    shows = bounds_of(surface, opaque);
    m_bounds_known = true;
  }
  return true;
}

void decode_all(std::vector<Sprite*> pictures, unsigned threads) {
  // Sorting brings equal pointers together so that unique can drop them. Two threads decoding the
  // same sprite would race on its fields.
  std::sort(pictures.begin(), pictures.end());
  pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
  std::erase_if(pictures, [](const Sprite* s) { return !s || !s->pixels_pending(); });
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // Each index is claimed by one atomic increment, so no two threads take the same picture, and
    // a thread that gets small pictures simply takes more of them.
    for (std::size_t i = next++; i < pictures.size(); i = next++) pictures[i]->decode();
  };
  std::vector<std::thread> helpers;
  // The calling thread works too, hence one helper fewer than `threads`; the test for 0 keeps the
  // unsigned subtraction from wrapping. At most one helper starts per two pictures: 5 pictures and
  // 8 threads give min(7, 2) = 2, and a single picture starts none.
  const std::size_t extra = std::min<std::size_t>(threads > 0 ? threads - 1 : 0, pictures.size() / 2);
  for (std::size_t i = 0; i < extra; ++i)
    helpers.emplace_back([&] {
      work();
      SDL_TLSCleanup();  // a picture that failed left SDL's error message in this thread's storage
    });
  work();
  // The helpers use this function's locals by reference, so they must finish before it returns.
  for (std::thread& t : helpers) t.join();
}

// Holds a texture for one renderer at a time. Asking with another renderer destroys the old
// texture and may decode the file again, so alternating between two is costly.
SDL_Texture* Sprite::texture(SDL_Renderer* r) {
  if (empty()) return nullptr;
  if (m_texture && m_renderer == r) return m_texture;
  if (m_texture) SDL_DestroyTexture(m_texture);
  // Cleared before decode(), which may fail and return early; otherwise the sprite would keep a
  // pointer to a destroyed texture.
  m_texture = nullptr;
  m_renderer = r;
  if (!decode()) return nullptr;
  // In the layout the renderer copies without converting each texel, where it has one.
  SDL_RendererInfo info{};
  SDL_Window* window = SDL_RenderGetWindow(r);
  const bool software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  const Uint32 want =
      texture_format(software && window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN}, opaque,
                     surface->format->format);
  // `laid` is either the sprite's own surface, a converted copy to be freed below, or null when
  // the conversion failed, in which case the decoded pixels are used unconverted.
  SDL_Surface* laid = want == surface->format->format ? surface : SDL_ConvertSurfaceFormat(surface, want, 0);
  SDL_Surface* from = laid ? laid : surface;
  if (software && (window || SDL_ISPIXELFORMAT_ALPHA(from->format->format))) {
    // Its pixels stay readable, for drawing from them directly (the same texture otherwise).
    m_texture = SDL_CreateTexture(r, from->format->format, SDL_TEXTUREACCESS_STREAMING, from->w, from->h);
    // A texture that could not be filled is dropped, so that the plain creation below gets its
    // turn.
    if (m_texture && SDL_UpdateTexture(m_texture, nullptr, from->pixels, from->pitch) != 0) {
      SDL_DestroyTexture(m_texture);
      m_texture = nullptr;
    }
  }
  if (!m_texture) m_texture = SDL_CreateTextureFromSurface(r, from);
  if (laid && laid != surface) SDL_FreeSurface(laid);
  // The pixels are let go only once a texture exists. If creation failed they stay, and the next
  // call tries again without reading the file.
  if (m_texture) {
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(surface);
    surface = nullptr;
  }
  return m_texture;
}

Clip::~Clip() {
  // A clip holds sound only when the mixer was loaded.
  if (chunk) mixer()->FreeChunk(chunk);
  if (music) mixer()->FreeMusic(music);
}

// A returned value is the reason for refusal, so callers treat a filled optional as failure.
std::optional<std::string> check_resource_path(std::string_view path) {
  if (path.empty()) return "empty path";
  if (path.front() == '/') return "absolute path";
  if (path.find('\\') != std::string_view::npos) return "backslash in path";
  if (path.find('\0') != std::string_view::npos) return "NUL in path";
  std::size_t start = 0;
  // Uses <= so that a trailing slash is caught: for "a/" the second pass starts at 2, the size,
  // finds an empty part and refuses the path.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty()) return "empty path component";
    if (part == "." || part == "..") return "'.' or '..' in path";
    if (part.front() == '.') return "hidden path component";
    start = end + 1;
  }
  return std::nullopt;
}

Resources::Resources(std::vector<std::filesystem::path> roots) : m_roots(std::move(roots)) {}

void Resources::set_roots(std::vector<std::filesystem::path> roots) {
  m_roots = std::move(roots);
  // Cached entries, the empty ones too, were resolved against the old roots. Callers that still
  // hold one keep it alive through their own shared_ptr.
  m_sprites.clear();
  m_clips.clear();
  m_melodies.clear();
  m_idle_since.clear();
}

namespace {
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The file of `path` in `root` whose extension is one of `exts` in any case
// (a camera's "5.JPG"), the earliest of `exts` first.
std::optional<std::filesystem::path> any_case(const std::filesystem::path& root, std::string_view path,
                                              std::span<const std::string_view> exts) {
  const std::filesystem::path wanted(path);
  const std::filesystem::path folder = root / wanted.parent_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  std::optional<std::filesystem::path> best;
  std::size_t best_rank = exts.size();
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    // The name itself must match exactly; only the extension may differ in case. "Bukvi/3" finds
    // "3.JPG" but not "03.jpg".
    if (p.stem() != wanted.filename()) continue;
    const auto at = std::find(exts.begin(), exts.end(), lower(p.extension().string()));
    // An extension that is not listed gets rank exts.size(), which is never below best_rank, so
    // such files fall out in the test below.
    const auto rank = static_cast<std::size_t>(at - exts.begin());
    std::error_code type_ec;
    if (rank < best_rank && it->is_regular_file(type_ec)) {
      best = p;
      best_rank = rank;
    }
  }
  return best;
}
}  // namespace

bool is_picture_file(const std::filesystem::path& file) {
  const std::string ext = lower(file.extension().string());
  return std::find(kPictureExtensions.begin(), kPictureExtensions.end(), ext) != kPictureExtensions.end();
}

bool is_recording_file(const std::filesystem::path& file) {
  const std::string ext = lower(file.extension().string());
  return std::find(kRecordingExtensions.begin(), kRecordingExtensions.end(), ext) != kRecordingExtensions.end();
}

std::optional<std::filesystem::path> Resources::locate(std::string_view path,
                                                       std::span<const std::string_view> exts) const {
  // Must come before any joining: `root / path` with an absolute path would discard the root
  // altogether.
  if (check_resource_path(path)) return std::nullopt;
  // Both searches finish in one root before the next is tried, so "5.JPG" in an overlay wins over
  // "5.png" in the pack.
  for (const auto& root : m_roots) {
    // The usual spelling first, then the folder is read for any other case.
    for (std::string_view ext : exts) {
      // The extension is appended as text, not substituted, so a dot in the resource name
      // survives: "a.b" becomes "a.b.png".
      std::filesystem::path p = root / (std::string(path) + std::string(ext));
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    if (auto p = any_case(root, path, exts)) return p;
  }
  return std::nullopt;
}

namespace {
std::string last_component(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
}  // namespace

std::shared_ptr<Sprite> Resources::sprite(std::string_view path) {
  if (auto it = m_sprites.find(path); it != m_sprites.end()) return it->second;
  auto s = std::make_shared<Sprite>();
  s->path = std::string(path);
  s->name = last_component(path);
  if (auto bad = check_resource_path(path)) {
    log_line("resource: refused sprite path \"" + std::string(path) + "\": " + *bad);
  } else if (auto file = locate(path, kPictureExtensions)) {
    // Counts this visit to the file, whether it is decoded or only measured; a later decode() adds
    // its own through m_reads.
    ++*m_decoded;
    s->file = *file;
    s->m_reads = m_decoded;
    std::optional<PngHeader> png;
    // When no header comes back, the picture takes the full decoding path below, the same as the
    // other formats.
    if (m_decode_when_drawn && lower(file->extension().string()) == ".png") png = read_png_header(*file);
    const std::string too_large =
        png ? over_budget({PictureKind::png, static_cast<std::uint32_t>(png->w), static_cast<std::uint32_t>(png->h)})
            : std::string();
    if (!too_large.empty()) {
      // Width and height stay 0, so the sprite is empty and decode() will not touch the file.
      log_line("resource: cannot read sprite " + file->string() + ": " + too_large);
    } else if (png) {
      // Whole and undamaged: measured now, decoded when first drawn.
      s->w = png->w;
      s->h = png->h;
      s->opaque = png->opaque();
      s->m_bounds_known = false;
    } else if ((s->surface = read_sprite_pixels(*file, &s->opaque)) != nullptr) {
      s->w = s->surface->w;
      s->h = s->surface->h;
      s->shows = bounds_of(s->surface, s->opaque);
    }
  } else if (locate(path, kRecordingExtensions)) {
    log_line("resource: \"" + std::string(path) + "\" is a clip, not a sprite");
  } else {
    log_line("resource: missing sprite \"" + std::string(path) + "\"");
  }
  // Failures are cached as well: later requests get the same empty sprite without another search
  // or log line, until the entry is released or the roots change.
  m_sprites.emplace(std::string(path), s);
  return s;
}

bool Resources::audio_ready() {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  const Mixer* mix = mixer();
  // The mixer reports 0 when audio is not open; the queried values themselves are not needed here.
  return mix && mix->QuerySpec(&freq, &format, &channels) != 0;
}

std::shared_ptr<Clip> Resources::clip(std::string_view path, ClipRole role) {
  // Separate caches, because an entry holds either a decoded chunk or a stream, and one path may
  // be wanted as both.
  auto& cache = role == ClipRole::melody ? m_melodies : m_clips;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto c = std::make_shared<Clip>();
  c->path = std::string(path);
  if (auto bad = check_resource_path(path)) {
    log_line("resource: refused clip path \"" + std::string(path) + "\": " + *bad);
  } else if (auto file = locate(path, kRecordingExtensions)) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    const Mixer* mix = mixer();
    if (!mix || !mix->QuerySpec(&freq, &format, &channels)) {
      log_line("resource: audio is not open, clip \"" + std::string(path) + "\" stays silent");
    } else if (role == ClipRole::melody) {
      ++*m_decoded;
      c->music = mix->LoadMUS(file->c_str());
      if (!c->music) {
        log_line("resource: cannot read clip " + file->string() + ": " + SDL_GetError());
      } else {
        c->length = mix->MusicDuration(c->music);
        // Covers an empty recording as well as a negative duration, which the mixer returns on
        // error. Dropping the stream makes the clip empty().
        if (c->length <= 0) {
          log_line("resource: clip " + file->string() + " holds no sound");
          mix->FreeMusic(c->music);
          c->music = nullptr;
          c->length = 0;
        }
      }
    } else if (++*m_decoded, (c->chunk = mix->LoadWAV_RW(SDL_RWFromFile(file->c_str(), "rb"), 1)) == nullptr) {
      log_line("resource: cannot read clip " + file->string() + ": " + SDL_GetError());
    } else {
      const int bytes_per_sample = SDL_AUDIO_BITSIZE(format) / 8;
      // The mixer has already converted the chunk to its output format, so the queried format
      // gives the frame size. In 16-bit stereo at 44100 Hz, 176400 bytes / (2 * 2) = 44100 frames,
      // or 1 second.
      const double frames = static_cast<double>(c->chunk->alen) / (bytes_per_sample * channels);
      c->length = frames / freq;
      std::string refused;
      if (c->chunk->alen == 0) {
        refused = " holds no sound";
      } else if (c->length > kMaxSoundSeconds) {
        refused = " lasts " + std::to_string(static_cast<int>(c->length)) + " s, longer than the " +
                  std::to_string(static_cast<int>(kMaxSoundSeconds)) + " s a voice or an effect may: it stays silent";
      }
      if (!refused.empty()) {
        log_line("resource: clip " + file->string() + refused);
        mix->FreeChunk(c->chunk);
        c->chunk = nullptr;
        c->length = 0;
      }
    }
  } else if (locate(path, kPictureExtensions)) {
    log_line("resource: \"" + std::string(path) + "\" is a sprite, not a clip");
  } else {
    log_line("resource: missing clip \"" + std::string(path) + "\"");
  }
  // A clip requested while audio was closed is cached silent too, and stays so until its entry is
  // dropped.
  cache.emplace(std::string(path), c);
  return c;
}

bool Resources::release_sprite(std::string_view path) {
  const auto it = m_sprites.find(path);
  if (it == m_sprites.end() || it->second.use_count() > 1) return false;
  // Without this, a picture loaded later at the same path would inherit the old idle round.
  m_idle_since.erase("s:" + std::string(path));
  m_sprites.erase(it);
  return true;
}

// Gathers the entries only the cache holds, orders them by when they fell idle, and keeps what
// fits the budget, newest first.
void Resources::release_unused() {
  ++m_round;
  struct Idle {
    std::uint64_t since;
    std::size_t bytes;
    std::string key;
  };
  std::vector<Idle> idle;
  auto look = [&](const auto& cache, char kind, auto bytes_of) {
    for (const auto& [path, entry] : cache) {
      std::string key = std::string(1, kind) + ':' + path;
      if (entry.use_count() > 1) {
        // Back in use, so its next idle spell starts from a new round.
        m_idle_since.erase(key);
        continue;
      }
      // Leaves an existing record alone: an entry first found idle in round 3 still carries 3 in
      // round 5 and so ranks behind newer ones.
      auto [it, fresh] = m_idle_since.try_emplace(key, m_round);
      idle.push_back({it->second, bytes_of(*entry), std::move(key)});
    }
  };
  // Estimated from the size at 4 bytes a texel, decoded or not: 200x100 counts as 80000 bytes.
  look(m_sprites, 's', [](const Sprite& s) { return static_cast<std::size_t>(s.w) * s.h * 4; });
  look(m_clips, 'c', [](const Clip& c) { return c.chunk ? static_cast<std::size_t>(c.chunk->alen) : 0; });
  look(m_melodies, 'm', [](const Clip&) { return std::size_t{0}; });  // streamed: little held
  // The most recently used are kept first; the rest go.
  std::stable_sort(idle.begin(), idle.end(), [](const Idle& a, const Idle& b) { return a.since > b.since; });
  std::size_t kept = 0;
  for (const Idle& i : idle) {
    // `kept` never exceeds the budget, so the subtraction cannot wrap. An entry that does not fit
    // is dropped but smaller, older ones may still fit: with budget 100 and sizes 60, 50, 40, the
    // 60 and 40 stay. A zero budget drops even entries of zero bytes.
    if (m_kept_budget > 0 && i.bytes <= m_kept_budget - kept) {
      kept += i.bytes;
      continue;
    }
    m_idle_since.erase(i.key);
    // Strips the two-character kind prefix. The view points into the `idle` list, so it stays
    // valid while the cache entry is destroyed.
    const std::string_view path = std::string_view(i.key).substr(2);
    if (i.key[0] == 's')
      m_sprites.erase(m_sprites.find(path));
    else if (i.key[0] == 'c')
      m_clips.erase(m_clips.find(path));
    else
      m_melodies.erase(m_melodies.find(path));
  }
}

}  // namespace platform

#pragma once
// The resource loader: sprites and audio clips by path inside the pack, without
// extension ("Bukvi/3", "molodes_rus/molodes0"). Roots are searched in order, so
// a user's folder of recordings or pictures can lie over the pack. A missing,
// damaged or wrong-kind resource yields an empty entry (and one log line); the
// caller never gets null.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;
struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

/// A rectangle of a picture's texels.
struct TexelRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(TexelRect, TexelRect) = default;
};

/// Where a picture (32-bit pixels with alpha, `pitch` bytes a row) is not wholly
/// clear: the rectangle around every texel with some opacity and the texels next
/// to it, so that a copy drawn with bilinear filtering changes nothing outside it.
/// None when it would hold nearly the whole picture, or the picture is all clear
/// (nothing worth leaving out).
std::optional<TexelRect> opacity_bounds(const std::uint8_t* pixels, int w, int h, int pitch, int alpha_byte);

/// The pixel layout of a picture's texture for a software renderer that draws
/// into a screen of layout `screen` (SDL_PIXELFORMAT_UNKNOWN: none known):
/// the screen's own, with alpha unless the picture is opaque, which it copies
/// or blends texel by texel without converting each one. Otherwise the decoded
/// pixels' layout `pixels`.
std::uint32_t texture_format(std::uint32_t screen, bool opaque, std::uint32_t pixels);

struct Sprite {
  std::string name;                // last path component: "Bukvi/3" is named "3"
  std::string path;                // the path it was asked for
  std::filesystem::path file;      // where it was read from
  SDL_Surface* surface = nullptr;  // the decoded pixels, until a texture holds them
  int w = 0, h = 0;
  bool opaque = false;  // the file has no transparency: drawn at full opacity it needs no blending
  /// Where drawing it can change what lies beneath (opacity_bounds); none: anywhere.
  /// Known once the pixels have been decoded.
  std::optional<TexelRect> shows;
  /// Tells this sprite from every other made in the run, also from one made
  /// later at the same address (what a renderer keeps of its pictures is
  /// looked up by it).
  const std::uint64_t serial = next_serial();
  bool empty() const { return w <= 0 || h <= 0; }

  /// The texture for a renderer, made on first use and kept with the sprite.
  /// The decoded pixels are let go once the texture holds them (they are read
  /// again should another renderer ask). A software renderer's texture of a
  /// picture with transparency can be locked to read its pixels.
  SDL_Texture* texture(SDL_Renderer* r);
  /// Decodes the pixels now unless they are at hand (a picture read when drawn,
  /// decoded ahead by the thread that prepares the first frame). False when
  /// they cannot be read.
  bool decode();
  /// The pixels wait to be decoded when the sprite is first drawn.
  bool pixels_pending() const { return !empty() && !surface && !m_texture && !m_unreadable; }

  Sprite() = default;
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;
  ~Sprite();

 private:
  friend class Resources;
  static std::uint64_t next_serial();
  SDL_Texture* m_texture = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  bool m_bounds_known = true;                         // `shows` has been worked out from the pixels
  bool m_unreadable = false;                          // decoding the file failed; not tried again
  std::shared_ptr<std::atomic<std::size_t>> m_reads;  // the loader's count of files decoded
};

/// Decodes the pictures whose pixels wait (see Sprite::decode) on up to
/// `threads` threads, the calling one among them; a picture listed twice is
/// decoded once. Returns when all are done.
void decode_all(std::vector<Sprite*> pictures, unsigned threads);

/// What a clip is for, which decides how it is held. A voice or an effect is
/// decoded whole when asked for: it starts at once and any number play
/// together. A background melody is streamed as it plays (decoding a whole
/// melody up front would delay the first frame), through the mixer's one
/// stream, which the next melody takes over.
enum class ClipRole { sound, melody };

/// A voice or an effect decoded to more than this many seconds of sound is
/// refused (silent, with a log line): it would hold megabytes for the run.
inline constexpr double kMaxSoundSeconds = 30;

struct Clip {
  std::string path;
  Mix_Chunk* chunk = nullptr;  // decoded sound (a voice or an effect); null for a silent or streamed clip
  Mix_Music* music = nullptr;  // a streamed background melody
  double length = 0;           // seconds
  bool empty() const { return chunk == nullptr && music == nullptr; }

  Clip() = default;
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;
  ~Clip();
};

/// The extensions of the files a resource may be read from, matched in any
/// case, in the order they are looked for: pictures, then recordings.
inline constexpr std::array<std::string_view, 4> kPictureExtensions{".png", ".jpg", ".jpeg", ".bmp"};
inline constexpr std::array<std::string_view, 3> kRecordingExtensions{".ogg", ".wav", ".mp3"};

/// Whether a file's extension, in any case, is one a picture, or a recording, is read from.
bool is_picture_file(const std::filesystem::path& file);
bool is_recording_file(const std::filesystem::path& file);

/// Checks a resource path: relative, no "..", no empty or hidden components, no
/// backslashes or NULs. Returns the reason it is refused, or nothing when fine.
std::optional<std::string> check_resource_path(std::string_view path);

class Resources {
 public:
  /// Roots in search order (user overlay first, the pack last).
  explicit Resources(std::vector<std::filesystem::path> roots = {});
  void set_roots(std::vector<std::filesystem::path> roots);
  const std::vector<std::filesystem::path>& roots() const { return m_roots; }

  std::shared_ptr<Sprite> sprite(std::string_view path);
  /// The clip at `path` for its role; the same path asked for in both roles gives two clips.
  std::shared_ptr<Clip> clip(std::string_view path, ClipRole role = ClipRole::sound);
  /// Where a path's file lies (first root that has it, an extension of `exts`
  /// in any case, the earliest of them first), if anywhere.
  std::optional<std::filesystem::path> locate(std::string_view path, std::span<const std::string_view> exts) const;

  /// Drops cached entries nobody holds any more (called between scenes), but
  /// for the most recently used of them up to the kept budget: pictures and
  /// sounds that come back in the next scenes (the bar, the background, the
  /// start screen's art) are then not decoded again.
  void release_unused();
  /// Drops the cached picture at `path` at once, its pixels and texture with
  /// it, when nobody but the cache holds it (no kept budget keeps it): for the
  /// pictures a scene is done with while it goes on. True when dropped.
  bool release_sprite(std::string_view path);
  /// Decoded bytes of unused entries that release_unused keeps (0: none, the default).
  void set_kept_budget(std::size_t bytes) { m_kept_budget = bytes; }
  /// PNG pictures are checked and measured when asked for, but their pixels
  /// decoded only when first drawn (or decoded ahead): a scene's pictures that
  /// never show (other letters' cards, closed panels) then take no memory.
  /// Off by default: every picture is decoded when asked for.
  void set_decode_when_drawn(bool on) { m_decode_when_drawn = on; }
  std::size_t cached() const { return m_sprites.size() + m_clips.size() + m_melodies.size(); }
  /// Image and sound files decoded so far (each read of a file counts).
  std::size_t decoded() const { return *m_decoded; }
  /// Whether audio clips can be decoded (the mixer is open).
  static bool audio_ready();

 private:
  std::vector<std::filesystem::path> m_roots;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> m_sprites;
  std::map<std::string, std::shared_ptr<Clip>, std::less<>> m_clips;     // voices and effects
  std::map<std::string, std::shared_ptr<Clip>, std::less<>> m_melodies;  // streamed
  // Unused entries ("s:", "c:" or "m:" and the path) and the release round in which they were last seen in use.
  std::map<std::string, std::uint64_t, std::less<>> m_idle_since;
  std::uint64_t m_round = 0;
  std::size_t m_kept_budget = 0;
  bool m_decode_when_drawn = false;
  // Shared with the sprites, which decode their pixels when first drawn.
  std::shared_ptr<std::atomic<std::size_t>> m_decoded = std::make_shared<std::atomic<std::size_t>>(0);
};

}  // namespace platform

#pragma once
// Pictures drawn scaled, turned or flipped, kept as they look on the screen,
// for SDL's software renderer: it scales and turns a picture anew on every
// copy, through surfaces it allocates each time. A picture asked for at the
// same pixel size, flip and angle (in steps of kAngleStep) two frames running
// (or the next step of one kept as it turned slowly) is rendered once into a
// texture of its own, straight alpha kept, and from then on copied as it is
// with the item's tint, opacity and blending. Turned or flipped, it is turned
// by the engine's own code (soft_rotate.h), pixel for pixel as SDL would turn
// it, wherever that code takes the picture's layout and size.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/draw_list.h"

namespace platform {
struct Sprite;
}

namespace eng::sdl {

/// The angles a kept picture is turned by are multiples of this (degrees):
/// within half a degree of the asked one, under a pixel at the edge of a
/// picture up to 200 pixels across. Pictures that turn slowly (the balloons)
/// are then made again only every few frames.
inline constexpr float kAngleStep = 1.0f;

/// Whether SDL's software renderer copies the item's picture as it is (a plain
/// blit: unturned, unflipped, at the picture's size once cut to whole pixels),
/// with nothing worth keeping.
bool plain_copy(const DrawItem& it, int picture_w, int picture_h);

class TransformedCache {
 public:
  /// Room for a few MB of pictures besides two screens' worth (a background
  /// scaled to a screen of another size), at least; more while the frames
  /// draw more kept pictures, up to this many screens' worth.
  static constexpr std::size_t kBaseBudget = std::size_t{4} << 20;
  static constexpr std::size_t kMostScreens = 24;
  /// Frames a kept picture may go undrawn before it is let go.
  static constexpr std::uint64_t kIdleFrames = 30;
  /// Frames a turned one may: by then what showed it has turned on or gone.
  static constexpr std::uint64_t kTurnedIdleFrames = 2;

  /// What the cache did since it was made.
  struct Stats {
    std::uint64_t made = 0;    // pictures rendered and kept
    std::uint64_t copied = 0;  // items drawn from a kept picture
    std::uint64_t full = 0;    // pictures not kept for want of room beside those in use
    std::uint64_t turned = 0;  // of those made, turned or flipped by the engine's own code
  };

  /// Serves SDL's software renderer only: any other one draws such pictures
  /// itself as cheaply as it copies them, and would have to read pictures back
  /// from the graphics processor to keep them. Does not own the SDL renderer.
  explicit TransformedCache(SDL_Renderer* r);
  ~TransformedCache() { clear(); }
  TransformedCache(const TransformedCache&) = delete;
  TransformedCache& operator=(const TransformedCache&) = delete;

  /// Starts a frame on a screen of screen_w x screen_h pixels: pictures not
  /// drawn for kIdleFrames go.
  void begin_frame(int screen_w, int screen_h);
  /// Draws a picture's item (`tex` is the sprite's texture) from the kept
  /// picture, made now when the frame before asked for the same one and there
  /// is room for it beside the pictures this frame and the last drew. False
  /// when it is not kept (always, for a renderer it does not serve): the
  /// caller draws it as it is.
  bool draw(const DrawItem& it, const platform::Sprite& s, SDL_Texture* tex);
  /// Counts the item as shown this frame without drawing it (a frame that
  /// draws only what changed leaves it on the screen as it was): its kept
  /// picture stays as if drawn.
  void touch(const DrawItem& it, const platform::Sprite& s);
  /// Whether the item is copied from a kept picture this frame that also drew
  /// the last frame (so that nothing this frame makes pushes it out).
  bool holds(const DrawItem& it, const platform::Sprite& s) const;
  /// Whether it keeps pictures for its renderer (a software one).
  bool serves() const { return m_software; }
  /// How a kept picture is copied to (x, y) at its own size where not by SDL: true when copied.
  using Copy = std::function<bool(SDL_Texture* tex, int x, int y)>;
  void set_copy(Copy copy) { m_copy = std::move(copy); }
  const Stats& stats() const { return m_stats; }
  /// Lets every kept picture go.
  void clear();
  std::size_t size() const { return m_entries.size(); }
  std::size_t bytes() const { return m_bytes; }
  /// Bytes the kept pictures may take (0: as the frames need, see kBaseBudget).
  void set_budget(std::size_t bytes) { m_fixed_budget = bytes; }
  std::size_t budget() const { return m_budget; }
  /// Whether pictures are turned and flipped by the engine's own code where it
  /// takes them, as SDL would (the default), or all by SDL.
  void set_own_turning(bool on) { m_own_turning = on; }

 private:
  struct Key {
    std::uint64_t sprite = 0;
    int w = 0, h = 0;
    int steps = 0;  // angle / kAngleStep, rounded
    int flip = 0;
    friend bool operator<(const Key& a, const Key& b) {
      return std::tie(a.sprite, a.w, a.h, a.steps, a.flip) < std::tie(b.sprite, b.w, b.h, b.steps, b.flip);
    }
  };
  struct Entry {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;    // the texture's size
    int ox = 0, oy = 0;  // where the item's rectangle lies in it
    std::size_t bytes = 0;
    std::uint64_t made = 0;  // the frame it was made in
    std::uint64_t used = 0;  // the frame that last drew it
    std::list<Key>::iterator lru;
  };
  using Entries = std::map<Key, Entry>;

  static Key key_of(const DrawItem& it, const platform::Sprite& s);
  /// The item's kept picture counted as shown this frame.
  void use(Entries::iterator e);
  Entries::iterator make(const Key& k, SDL_Texture* tex);
  struct Scaled;
  /// The picture scaled to the key's size, unturned, as SDL scales it before
  /// turning it; null where SDL turns the picture as it is, or without room.
  const Scaled* scaled(const Key& k, SDL_Texture* tex);
  /// A kept picture turned by the engine's own code from the picture's pixels
  /// (its scaled copy's where not null), as SDL would turn it; null where that
  /// code does not take the picture, which SDL then turns.
  SDL_Texture* turn(const Key& k, SDL_Texture* tex, const Scaled* src, int w, int h, int ox, int oy);
  /// Renders the picture (`tex`, or its scaled copy `src` where not null) into
  /// `kept`, straight alpha.
  bool render(const Key& k, SDL_Texture* tex, SDL_Texture* src, SDL_Texture* kept, int ox, int oy);
  void drop(Entries::iterator e);
  struct Scaled {
    SDL_Texture* tex = nullptr;
    std::vector<Uint32> texels;  // its pixels, read back once (empty when that failed)
    std::size_t bytes = 0;
    std::uint64_t used = 0;  // the frame that last turned it
  };
  void drop_scaled(std::map<Key, Scaled>::iterator c);

  SDL_Renderer* m_r;
  bool m_software = false;
  Copy m_copy;
  Stats m_stats;
  Entries m_entries;
  // Pictures scaled to a turned item's size, each turned step made from (by sprite and size).
  std::map<Key, Scaled> m_scaled;
  std::list<Key> m_lru;  // most recently drawn first
  // Asked for this frame and the one before.
  std::set<Key> m_asked, m_asked_before;
  // Pictures (keys without the angle) drawn from a kept one made before that frame:
  // one turning slowly, whose next step is made at once rather than drawn directly first.
  std::set<Key> m_steady, m_steady_before;
  std::size_t m_bytes = 0;
  std::size_t m_drawn_bytes = 0;  // of the pictures this frame drew
  std::size_t m_fixed_budget = 0;
  std::size_t m_budget = kBaseBudget;
  std::uint64_t m_frame = 0;
  bool m_own_turning = true;
};

}  // namespace eng::sdl

#pragma once
// What changed on the screen between two frames, from their draw lists: each
// frame's items are recorded with the pixels each can touch, the two records
// are compared, and the pixels of every item that differs (where it was and
// where it is) make the damage, as a few rectangles of whole tiles. Drawing
// only the items that touch those rectangles, clipped to them, over the last
// frame's pixels gives the whole new frame: a pixel outside them is touched by
// the same items, in the same order, as before.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/draw_list.h"

namespace eng::sdl {

/// The pixels one item can touch: a rectangle, or one for each of its squares.
using ItemBounds = std::function<void(const DrawList& list, const DrawItem& it, std::vector<SDL_Rect>& out)>;

/// A frame's items as drawn: each with what it shows and the pixels it can touch.
class FrameRecord {
 public:
  /// Records the list's items; `bounds` gives each one's pixels.
  void record(const DrawList& list, const ItemBounds& bounds);
  void clear();
  std::size_t size() const { return m_items.size(); }
  /// The pixels item i can touch.
  std::span<const SDL_Rect> rects(std::size_t i) const;
  /// Whether item i of this record and item j of the other show the same.
  bool same(std::size_t i, const FrameRecord& other, std::size_t j) const;

 private:
  struct Item {
    DrawItem item;              // where its squares or texts start left out: those are compared by content
    std::uint64_t serial = 0;   // of its picture: another picture at the same address is another picture
    std::uint64_t content = 0;  // a hash of its text, squares or mesh
    std::uint32_t first_rect = 0, rect_count = 0;
  };
  std::vector<Item> m_items;
  std::vector<SDL_Rect> m_rects;
};

/// Rectangles of the screen to draw again, no two overlapping.
struct Damage {
  bool whole = false;           // the whole screen
  std::vector<SDL_Rect> rects;  // otherwise these (none: nothing changed)
  /// Pixels to draw again, of a screen of w x h.
  std::int64_t area(int w, int h) const;
};

/// The damage between two frames on a screen of w x h: whole when it would
/// cover more than `most_share` of the screen or take more than `most_rects`.
Damage damage_between(const FrameRecord& before, const FrameRecord& now, int w, int h, double most_share = 0.6,
                      std::size_t most_rects = 32);

/// Tiles of a screen marked as damaged, turned into rectangles.
class DamageGrid {
 public:
  static constexpr int kTile = 16;  // pixels
  DamageGrid(int w, int h);
  /// Marks the tiles the rectangle touches (the part on the screen).
  void add(const SDL_Rect& r);
  /// Rows of marked tiles joined with the rows below them that span the same
  /// columns: rectangles that do not overlap, clipped to the screen.
  std::vector<SDL_Rect> rects() const;

 private:
  int m_w, m_h, m_cols, m_rows;
  std::vector<std::uint8_t> m_marked;
};

}  // namespace eng::sdl

/*
 * Works out which pixels to redraw by comparing two recorded frames. A FrameRecord keeps items
 * that can be compared without their draw list, with their rectangles in one shared array.
 * damage_between skips the items that match at the start and end of both records, marks the
 * rectangles of the others in a DamageGrid, and falls back to the whole screen when the grid's
 * rectangles are too many or cover too much.
 */
#include "engine/sdl/damage.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "platform/resources.h"

namespace eng::sdl {

void FrameRecord::clear() {
  m_items.clear();
  m_rects.clear();
}

void FrameRecord::record(const DrawList& list, const ItemBounds& bounds) {
  clear();
  for (const DrawItem& it : list.items()) {
    Item r;
    r.item = it;
    // Offsets into the list can shift when an earlier item changes, so they are zeroed to keep
    // same() from taking an unchanged item for a new one.
    r.item.first = 0;
    r.item.first_index = 0;
    r.serial = it.sprite ? it.sprite->serial : 0;
    r.content = list.content_hash(it);
    r.first_rect = static_cast<std::uint32_t>(m_rects.size());
    bounds(list, it, m_rects);
    r.rect_count = static_cast<std::uint32_t>(m_rects.size() - r.first_rect);
    m_items.push_back(r);
  }
}

// The span points into m_rects, so it holds only until the next record() or clear().
std::span<const SDL_Rect> FrameRecord::rects(std::size_t i) const {
  const Item& r = m_items[i];
  return std::span<const SDL_Rect>(m_rects).subspan(r.first_rect, r.rect_count);
}

bool FrameRecord::same(std::size_t i, const FrameRecord& other, std::size_t j) const {
  const Item &a = m_items[i], &b = other.m_items[j];
  return a.serial == b.serial && a.content == b.content && a.item == b.item;
}

std::int64_t Damage::area(int w, int h) const {
  if (whole) return std::int64_t{w} * h;
  std::int64_t sum = 0;
  for (const SDL_Rect& r : rects) sum += std::int64_t{r.w} * r.h;
  return sum;
}

Damage damage_between(const FrameRecord& before, const FrameRecord& now, int w, int h, double most_share,
                      std::size_t most_rects) {
  Damage d;
  if (w <= 0 || h <= 0) {
    d.whole = true;
    return d;
  }
  // What stays the same at both ends; what lies between changed.
  const std::size_t nb = before.size(), nn = now.size();
  std::size_t head = 0;
  while (head < nb && head < nn && before.same(head, now, head)) ++head;
  // Bounded by what head left, so no item counts at both ends: from A B to A B B, head is 2, tail
  // is 0 and only the last B is marked.
  std::size_t tail = 0;
  while (tail < nb - head && tail < nn - head && before.same(nb - 1 - tail, now, nn - 1 - tail)) ++tail;
  DamageGrid grid(w, h);
  auto add = [&](const FrameRecord& f, std::size_t i) {
    for (const SDL_Rect& r : f.rects(i)) grid.add(r);
  };
  if (nb == nn) {
    // The same items, some of them changed in place.
    for (std::size_t i = head; i < nb - tail; ++i)
      if (!before.same(i, now, i)) {
        add(before, i);
        add(now, i);
      }
  } else {
    // With different counts the indexes no longer pair up, so everything between the matching ends
    // is marked, in both frames.
    for (std::size_t i = head; i < nb - tail; ++i) add(before, i);
    for (std::size_t i = head; i < nn - tail; ++i) add(now, i);
  }
  d.rects = grid.rects();
  if (d.rects.size() > most_rects || static_cast<double>(d.area(w, h)) > most_share * w * h) {
    d.rects.clear();
    d.whole = true;
  }
  return d;
}

// Rounds up to cover a partial last tile: 100 pixels take 7 columns. m_w and m_h must stay
// declared before m_cols and m_rows, which are computed from them.
DamageGrid::DamageGrid(int w, int h)
    : m_w(std::max(w, 0)),
      m_h(std::max(h, 0)),
      m_cols((m_w + kTile - 1) / kTile),
      m_rows((m_h + kTile - 1) / kTile),
      m_marked(static_cast<std::size_t>(m_cols) * static_cast<std::size_t>(m_rows), 0) {}

void DamageGrid::add(const SDL_Rect& r) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + std::max(r.w, 0), m_w), y1 = std::min(r.y + std::max(r.h, 0), m_h);
  if (x0 >= x1 || y0 >= y1) return;
  // Right and bottom edges are exclusive: x from 10 to 32 marks columns 0 and 1, not 2.
  for (int row = y0 / kTile; row <= (y1 - 1) / kTile; ++row)
    std::fill_n(m_marked.begin() + row * m_cols + x0 / kTile, (x1 - 1) / kTile - x0 / kTile + 1, 1);
}

std::vector<SDL_Rect> DamageGrid::rects() const {
  std::vector<SDL_Rect> out;
  // Runs of the row above, by their columns [first, last), as the rectangle they grow.
  std::map<std::pair<int, int>, std::size_t> open, next;
  for (int row = 0; row < m_rows; ++row) {
    next.clear();
    const std::uint8_t* marks = m_marked.data() + static_cast<std::size_t>(row) * m_cols;
    for (int c = 0; c < m_cols;) {
      if (!marks[c]) {
        ++c;
        continue;
      }
      int end = c;
      while (end < m_cols && marks[end]) ++end;
      const std::pair<int, int> span{c, end};
      const int y = row * kTile, bottom = std::min((row + 1) * kTile, m_h);
      if (auto it = open.find(span); it != open.end()) {
        out[it->second].h = bottom - out[it->second].y;
        next.emplace(span, it->second);
      } else {
        const int x = c * kTile;
        out.push_back({x, y, std::min(end * kTile, m_w) - x, bottom - y});
        next.emplace(span, out.size() - 1);
      }
      c = end;
    }
    // Only runs of this row can grow further; after a gap, the same columns start a new rectangle.
    open.swap(next);
  }
  return out;
}

}  // namespace eng::sdl

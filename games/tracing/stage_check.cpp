#include "games/tracing/stage_check.h"

#include <algorithm>
#include <cmath>

namespace talvesh::tracing {

float line_width(int w, int h) {
  if (w <= 0 || h <= 0) return kMinLineWidth;
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  const float width = 18.0f + (1.7777778f - aspect) * -19.7f;
  return std::max(width, kMinLineWidth);
}

bool rejoins(eng::Vec2 p, eng::Vec2 q) {
  const float dx = p.x - q.x, dy = p.y - q.y;
  const double xx = static_cast<double>(dx) * dx, yy = static_cast<double>(dy) * dy;
  return std::sqrt(xx + yy) < kRejoinDistance;
}

StrokeStep stroke_step(eng::Vec2 p, Under under, std::span<const eng::Vec2> points, bool left) {
  StrokeStep s;
  s.left = left;
  // A finger held still adds nothing (and never counts as leaving the path).
  if (std::find(points.begin(), points.end(), p) != points.end()) return s;
  if (under == Under::nothing) {
    s.left = true;
    return s;
  }
  if (under == Under::part || under == Under::start) {
    if (!left) {
      s.add = true;
      s.move_tip = true;
    } else if (!points.empty() && rejoins(p, points.back())) {
      s.left = false;
      s.add = true;
    }
  }
  if (under == Under::end && !s.left) s.finish = true;
  return s;
}

}  // namespace talvesh::tracing

/*
 * Decides what a finger position does to the stroke in progress and measures how much of a centre
 * line has been traced. A coverage samples the line once at construction, then marks samples as
 * drawn segments pass within reach. The step function keeps no state: the caller supplies the
 * points, the left flag and the covered verdict, and gets back what to change.
 */
#include "games/tracing/stage_check.h"

#include <algorithm>
#include <cmath>

namespace talvesh::tracing {

float line_width(int w, int h) {
  if (w <= 0 || h <= 0) return kMinLineWidth;
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  // At 16:9 this gives 18; at 4:3 the aspect is about 0.444 lower, giving about 9.2 before the
  // minimum applies.
  const float width = 18.0f + (1.7777778f - aspect) * -19.7f;
  return std::max(width, kMinLineWidth);
}

bool rejoins(eng::Vec2 p, eng::Vec2 q, double distance) {
  const float dx = p.x - q.x, dy = p.y - q.y;
  const double xx = static_cast<double>(dx) * dx, yy = static_cast<double>(dy) * dy;
  return std::sqrt(xx + yy) < distance;
}

namespace {

double distance_to_segment(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b) {
  const double abx = b.x - a.x, aby = b.y - a.y, apx = p.x - a.x, apy = p.y - a.y;
  const double len2 = abx * abx + aby * aby;
  // A zero-length segment gives t = 0, the plain distance to a, which the end checks in the
  // constructor rely on.
  const double t = len2 > 0 ? std::clamp((apx * abx + apy * aby) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(apx - t * abx, apy - t * aby);
}

}  // namespace

coverage::coverage(std::span<const eng::Vec2> centre, float reach) : m_reach(reach) {
  if (centre.size() < 2 || !(reach > 0)) return;
  const eng::Vec2 first = centre.front(), last = centre.back();
  auto keep = [&](eng::Vec2 p) {
    // Samples within reach of either end are dropped, so a short line may keep none.
    if (distance_to_segment(p, first, first) > reach && distance_to_segment(p, last, last) > reach)
      m_samples.push_back(p);
  };
  const double step = reach * 0.5;
  double carried = 0;  // length since the last sample
  for (std::size_t i = 0; i + 1 < centre.size(); ++i) {
    const eng::Vec2 a = centre[i], b = centre[i + 1];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // Spacing carries across corners: with step 10 and length 25, samples fall at 10 and 20, and
    // the next segment's first at 5.
    double at = step - carried;
    for (; at <= len; at += step) keep(a + (b - a) * static_cast<float>(at / len));
    carried = len - (at - step);
  }
  m_covered.assign(m_samples.size(), false);
}

bool coverage::fresh(std::size_t i, eng::Vec2 a, eng::Vec2 b) const {
  return !m_covered[i] && distance_to_segment(m_samples[i], a, b) <= m_reach;
}

void coverage::add(eng::Vec2 a, eng::Vec2 b) {
  for (std::size_t i = 0; i < m_samples.size(); ++i)
    if (fresh(i, a, b)) {
      m_covered[i] = true;
      ++m_count;
    }
}

double coverage::share() const {
  // With no samples there is nothing to trace, so the share is full.
  return m_samples.empty() ? 1.0 : static_cast<double>(m_count) / static_cast<double>(m_samples.size());
}

double coverage::share_with(eng::Vec2 a, eng::Vec2 b) const {
  if (m_samples.empty()) return 1.0;
  std::size_t count = m_count;
  // Counts what the segment would add without marking it.
  for (std::size_t i = 0; i < m_samples.size(); ++i) count += fresh(i, a, b);
  return static_cast<double>(count) / static_cast<double>(m_samples.size());
}

StrokeStep stroke_step(eng::Vec2 p, Under under, std::span<const eng::Vec2> points, bool left, bool covered,
                       double rejoin) {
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
    } else if (!points.empty() && rejoins(p, points.back(), rejoin)) {
      // Rejoining adds the point but leaves move_tip unset.
      s.left = false;
      s.add = true;
    }
  }
  if (under == Under::end && !s.left && covered) s.finish = true;
  return s;
}

}  // namespace talvesh::tracing

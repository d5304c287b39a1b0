#include "stroke_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

namespace respack {
namespace {

// The widest angle one edge of a join's outer arc spans.
constexpr double k_join_step = 36.0 * std::numbers::pi / 180.0;

// Guide drawing, in tile pixels.
// The arrowhead is a dart, much longer than wide with its back cut in, so that
// its point reads as the way the stroke goes even where the line bends.
constexpr double k_arrow_from = 13.0;  // arc length of the arrowhead's back: clear of the start circle
constexpr double k_arrow_length = 19.0;
constexpr double k_arrow_width = 11.0;
constexpr double k_arrow_notch = 5.0;  // how far the middle of its back is cut in
constexpr double k_dash_from = 37.0;
// Dash and gap repeat every 12 pixels; on the ring, about 94 pixels round, that makes eight
// dashes.
constexpr double k_dash = 7.0;
constexpr double k_gap = 5.0;
constexpr double k_dash_radius = 1.7;
constexpr double k_ring_radius = 15.0;

point operator+(point a, point b) { return {a.x + b.x, a.y + b.y}; }
point operator-(point a, point b) { return {a.x - b.x, a.y - b.y}; }
point operator*(point a, double s) { return {a.x * s, a.y * s}; }
double length(point a) { return std::hypot(a.x, a.y); }
double cross(point a, point b) { return a.x * b.y - a.y * b.x; }
double dot(point a, point b) { return a.x * b.x + a.y * b.y; }

// Shoelace sum, with the modulo closing the outline. The unit square (0,0), (1,0), (1,1), (0,1)
// gives +1, which is clockwise when y points down, so oriented() reverses it.
double signed_area(const polygon& poly) {
  double s = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) s += cross(poly[i], poly[(i + 1) % poly.size()]);
  return s / 2;
}

// Counter-clockwise on screen in a y-down frame (negative shoelace area), so
// that with y flipped upwards it is counter-clockwise in the usual sense.
polygon oriented(polygon poly) {
  if (signed_area(poly) > 0) std::reverse(poly.begin(), poly.end());
  return poly;
}

polygon octagon(point c, double radius) {
  // Circumscribed, so the octagon covers the whole disc of that radius.
  const double r = radius / std::cos(std::numbers::pi / 8);
  polygon out;
  for (int i = 0; i < 8; ++i) {
    // The half step puts the middle of a side at angle 0, so the sides touch the disc at multiples
    // of 45 degrees while the corners stand about 8% outside it.
    const double a = (i + 0.5) * std::numbers::pi / 4;
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return oriented(out);
}

// The wedge that closes the outer side of a bend at v between a segment with
// direction d and the next with direction e: v, the two rectangle corners and
// an arc of tangents around them, so it covers the whole disc sector.
polygon join_wedge(point v, point d, point e, double half_width) {
  // Picks the normal on the outer side of the bend. Going right and then down, cross is 1 and side
  // is -1, so the arc runs from straight up (-90 degrees) to the right (0).
  const double side = cross(d, e) > 0 ? -1.0 : 1.0;
  const double a0 = std::atan2(side * d.x, -side * d.y);
  const double a1 = std::atan2(side * e.x, -side * e.y);
  double sweep = a1 - a0;
  while (sweep > std::numbers::pi) sweep -= 2 * std::numbers::pi;
  while (sweep < -std::numbers::pi) sweep += 2 * std::numbers::pi;
  // A quarter turn needs ceil(90 / 36) = 3 steps of 30 degrees. A half turn needs 5, which with v
  // and the two corners makes 8 vertices, the most a piece may have; the 1e-9 keeps rounding from
  // making it 6 steps and 9 vertices.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / k_join_step - 1e-9)));
  const double step = sweep / steps;
  auto at = [&](double a, double r) { return point{v.x + r * std::cos(a), v.y + r * std::sin(a)}; };
  polygon out{v, at(a0, half_width)};
  // Neighbouring tangents to the circle meet halfway between their touching points, at half_width
  // / cos(step / 2), so no edge cuts into the disc.
  for (int i = 0; i < steps; ++i) out.push_back(at(a0 + (i + 0.5) * step, half_width / std::cos(step / 2)));
  out.push_back(at(a1, half_width));
  return oriented(out);
}

// Compares with the last point kept, so only neighbours are merged; a line that returns to an
// earlier place keeps both visits.
polyline without_repeats(const polyline& line) {
  polyline out;
  for (const point& p : line)
    if (out.empty() || length(p - out.back()) > 1e-9) out.push_back(p);
  return out;
}

// Point at arc length s along the line, and the unit direction there.
std::pair<point, point> along(const polyline& line, double s) {
  // Uses up s segment by segment: on (0,0), (10,0), (10,10), s = 13 leaves 3 for the second
  // segment and gives (10,3) with direction (0,1). An s beyond the end is held at the last point.
  // The line must not be empty; a single point returns itself with a made-up direction.
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const point d = line[i + 1] - line[i];
    const double l = length(d);
    if (s <= l || i + 2 == line.size()) return {line[i] + d * (std::min(s, l) / l), d * (1 / l)};
    s -= l;
  }
  return {line.front(), {1, 0}};
}

double arc_length(const polyline& line) {
  double s = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) s += length(line[i + 1] - line[i]);
  return s;
}

// The part of the line between arc lengths s0 and s1.
polyline piece_of(const polyline& line, double s0, double s1) {
  polyline out{along(line, s0).first};
  double s = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    s += length(line[i + 1] - line[i]);
    // Strict on both sides, so a corner exactly at s0 or s1 is not added a second time beside the
    // end points.
    if (s > s0 && s < s1) out.push_back(line[i + 1]);
  }
  out.push_back(along(line, s1).first);
  return out;
}

void stamp_capsules(grey_image& out, const polyline& piece, double radius) {
  // Start inside out, so the first point sets all four bounds; the piece needs at least one point.
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const point& p : piece) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const int xa = std::max(0, static_cast<int>(x0 - radius - 2)),
            xb = std::min(out.width - 1, static_cast<int>(x1 + radius + 2));
  const int ya = std::max(0, static_cast<int>(y0 - radius - 2)),
            yb = std::min(out.height - 1, static_cast<int>(y1 + radius + 2));
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      const double d = distance_to_polyline({x + 0.5, y + 0.5}, piece);
      // Coverage falls from 1 to 0 over one pixel centred on the edge: with radius 3, a pixel
      // centre at distance 3 gets 0.5.
      const float c = static_cast<float>(std::clamp(radius - d + 0.5, 0.0, 1.0));
      // The maximum, not the sum, so overlapping strokes stay within 1 and fainter ones do not
      // erase stronger ones.
      out.at(x, y) = std::max(out.at(x, y), c);
    }
}

void fill_triangle(grey_image& out, point a, point b, point c) {
  const int xa = std::max(0, static_cast<int>(std::min({a.x, b.x, c.x})));
  const int xb = std::min(out.width - 1, static_cast<int>(std::max({a.x, b.x, c.x})) + 1);
  const int ya = std::max(0, static_cast<int>(std::min({a.y, b.y, c.y})));
  const int yb = std::min(out.height - 1, static_cast<int>(std::max({a.y, b.y, c.y})) + 1);
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      const point p{x + 0.5, y + 0.5};
      const double u = cross(b - a, p - a), v = cross(c - b, p - b), w = cross(a - c, p - c);
      // Three cross products of one sign mean the centre is inside, whichever way the corners run.
      // The edge is hard; smoothing comes from shrinking the enlarged picture afterwards.
      if ((u >= 0 && v >= 0 && w >= 0) || (u <= 0 && v <= 0 && w <= 0)) out.at(x, y) = 1.0f;
    }
}

}  // namespace

double distance_to_segment(point p, point a, point b) {
  const point d = b - a;
  const double l2 = dot(d, d);
  // Clamping t makes the ends round: from (14,3) to the segment (0,0)-(10,0), t is held at 1 and
  // the distance is 5. A segment of zero length counts as its point a.
  const double t = l2 > 0 ? std::clamp(dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
  return length(p - (a + d * t));
}

// An empty line is infinitely far away, so it never wins a comparison for the nearest.
double distance_to_polyline(point p, const polyline& line) {
  if (line.size() == 1) return length(p - line.front());
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, distance_to_segment(p, line[i], line[i + 1]));
  return best;
}

// A line with one bend gives five pieces in this order: octagon, rectangle, wedge, rectangle,
// octagon.
std::vector<polygon> band_pieces(const polyline& line, double half_width) {
  const polyline pts = without_repeats(line);
  std::vector<polygon> out;
  if (pts.empty()) return out;
  out.push_back(octagon(pts.front(), half_width));
  if (pts.size() == 1) return out;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const point d = (pts[i + 1] - pts[i]) * (1 / length(pts[i + 1] - pts[i]));
    const point n{-d.y * half_width, d.x * half_width};
    out.push_back(oriented({pts[i] + n, pts[i + 1] + n, pts[i + 1] - n, pts[i] - n}));
    if (i + 2 < pts.size()) {
      const point e = (pts[i + 2] - pts[i + 1]) * (1 / length(pts[i + 2] - pts[i + 1]));
      // Straight on, the rectangles share a whole side and leave no gap. A reversal has a zero
      // cross product too, so the dot product tells the two apart.
      if (std::fabs(cross(d, e)) > 1e-9 || dot(d, e) < 0) out.push_back(join_wedge(pts[i + 1], d, e, half_width));
    }
  }
  out.push_back(octagon(pts.back(), half_width));
  return out;
}

std::vector<int> assign_ink(const grey_image& coverage, const std::vector<stage_shape>& given, double scale) {
  // Copied and scaled up front, so every distance below is in coverage pixels.
  std::vector<stage_shape> stages = given;
  for (stage_shape& st : stages)
    for (point& p : st.line) p = p * scale;
  const int w = coverage.width, h = coverage.height;
  auto index = [w](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
  };
  // Tests the bounds before reading, so callers may pass neighbours beyond the border and index
  // only after this returns true.
  auto inked = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && coverage.at(x, y) > 0.0f; };

  // Connected parts of the ink, 8-connected so a soft rim holds together.
  std::vector<int> part(coverage.pixels.size(), -1);
  int parts = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!inked(x, y) || part[index(x, y)] >= 0) continue;
      std::vector<std::pair<int, int>> stack{{x, y}};
      // Marked when pushed, not when popped, so no pixel enters the stack twice. The explicit
      // stack keeps large parts from deepening the call stack.
      part[index(x, y)] = parts;
      while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (inked(cx + dx, cy + dy) && part[index(cx + dx, cy + dy)] < 0) {
              part[index(cx + dx, cy + dy)] = parts;
              stack.push_back({cx + dx, cy + dy});
            }
      }
      ++parts;
    }

  // Which part each dot claims and which parts each traced line runs through.
  std::vector<int> dot_of_part(static_cast<std::size_t>(parts), -1);
  std::vector<std::vector<bool>> runs_through(stages.size(), std::vector<bool>(static_cast<std::size_t>(parts), false));
  auto part_at = [&](point p) {
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    return inked(x, y) ? part[index(x, y)] : -1;
  };
  for (std::size_t s = 0; s < stages.size(); ++s) {
    const stage_shape& st = stages[s];
    if (st.line.empty()) continue;
    if (st.dot) {
      const int p = part_at(st.line.front());
      // The first dot in a part keeps it; a later dot centred in the same part claims nothing
      // there.
      if (p >= 0 && dot_of_part[static_cast<std::size_t>(p)] < 0)
        dot_of_part[static_cast<std::size_t>(p)] = static_cast<int>(s);
      continue;
    }
    const double total = arc_length(st.line);
    // Half-pixel steps, so ink the line crosses for half a pixel or more is not stepped over.
    for (double a = 0; a <= total; a += 0.5) {
      const int p = part_at(along(st.line, a).first);
      if (p >= 0) runs_through[s][static_cast<std::size_t>(p)] = true;
    }
  }

  const double tie = 1.5 * scale;  // how much nearer a later stage must be to win (pixels of the stages)
  std::vector<int> out(coverage.pixels.size(), -1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int p = part[index(x, y)];
      if (p < 0) continue;
      if (dot_of_part[static_cast<std::size_t>(p)] >= 0) {
        out[index(x, y)] = dot_of_part[static_cast<std::size_t>(p)];
        continue;
      }
      bool any_through = false;
      for (std::size_t s = 0; s < stages.size(); ++s)
        any_through = any_through || runs_through[s][static_cast<std::size_t>(p)];
      // Stages passed over below stay at infinity and so cannot win once another has been
      // measured.
      std::vector<double> d(stages.size(), std::numeric_limits<double>::infinity());
      double nearest = std::numeric_limits<double>::infinity();
      for (std::size_t s = 0; s < stages.size(); ++s) {
        if (stages[s].line.empty()) continue;
        // Stray ink that no line runs through goes to whatever is nearest, dots included.
        if (any_through && (stages[s].dot || !runs_through[s][static_cast<std::size_t>(p)])) continue;
        d[s] = distance_to_polyline({x + 0.5, y + 0.5}, stages[s].line);
        nearest = std::min(nearest, d[s]);
      }
      // Takes the first stage within the tie, not the nearest. At scale 1, distances 4.0 and 2.5
      // give the pixel to the earlier stage, since 4.0 <= 2.5 + 1.5; 4.5 and 2.5 give it to the
      // later.
      for (std::size_t s = 0; s < stages.size(); ++s)
        if (d[s] <= nearest + tie) {
          out[index(x, y)] = static_cast<int>(s);
          break;
        }
    }
  return out;
}

std::vector<bool> part_pixels(const std::vector<int>& owner, int width, int height,
                              const std::vector<stage_shape>& stages, int stage, int overlap) {
  auto index = [width](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  };
  // Also false for -1, so blank pixels are never added to a part.
  auto traced = [&](int s) {
    return s >= 0 && static_cast<std::size_t>(s) < stages.size() && !stages[static_cast<std::size_t>(s)].dot;
  };
  // Checked before the loops, as index() relies on owner holding exactly width * height entries.
  if (width < 0 || height < 0 || owner.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw std::invalid_argument("part_pixels: the owners are not a " + std::to_string(width) + " x " +
                                std::to_string(height) + " picture");
  std::vector<bool> out(owner.size(), false);
  for (std::size_t p = 0; p < owner.size(); ++p) out[p] = owner[p] == stage;
  if (!traced(stage)) return out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int o = owner[index(x, y)];
      if (o == stage || !traced(o)) continue;
      bool near = false;
      // Searches a square of side 2 * overlap + 1 and stops at the first hit. It reads owner, not
      // out, so added pixels do not spread further: for the row 0 0 0 1 1 1 1, stage 0 and overlap
      // 2, the first five pixels are set.
      for (int dy = -overlap; dy <= overlap && !near; ++dy)
        for (int dx = -overlap; dx <= overlap && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < width && ny < height && owner[index(nx, ny)] == stage;
        }
      out[index(x, y)] = near;
    }
  return out;
}

grey_image draw_guide(const stage_shape& stage, int size, double scale) {
  grey_image out(size, size);
  if (stage.line.empty()) return out;
  polyline line;
  for (const point& p : without_repeats(stage.line)) line.push_back(p * scale);
  if (stage.dot || line.size() == 1) {
    polyline ring;
    for (int i = 0; i <= 64; ++i) {
      const double a = i * 2 * std::numbers::pi / 64;
      ring.push_back(line.front() + point{std::cos(a), std::sin(a)} * (k_ring_radius * scale));
    }
    line = ring;
  }
  const double total = arc_length(line);
  double s = stage.dot ? 0.0 : k_dash_from * scale;
  // A dash's round caps count in its length, so the gaps stay open.
  const double r = k_dash_radius * scale;
  while (s + 2 * r < total) {
    const double e = std::min(total, s + k_dash * scale);
    stamp_capsules(out, piece_of(line, s + r, std::max(s + r, e - r)), r);
    s = e + k_gap * scale;
  }
  if (!stage.dot && total > (k_arrow_from + k_arrow_length) * scale) {
    const auto [base, dir0] = along(line, k_arrow_from * scale);
    const auto tip = along(line, (k_arrow_from + k_arrow_length) * scale).first;
    // The head runs from its back on the line to its point on the line further
    // on: along the first stretch of the stroke, however it bends there.
    point dir = tip - base;
    dir = length(dir) > 0 ? dir * (1 / length(dir)) : dir0;
    const point n{-dir.y * (k_arrow_width * scale / 2), dir.x * (k_arrow_width * scale / 2)};
    const point point_at = base + dir * (k_arrow_length * scale), notch = base + dir * (k_arrow_notch * scale);
    fill_triangle(out, base + n, notch, point_at);
    fill_triangle(out, notch, base - n, point_at);
  }
  return out;
}

}  // namespace respack

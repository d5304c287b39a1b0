#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace eng::physics {

namespace {

constexpr float kMergeDistance = 0.5f;  // units; the solver welds closer points anyway
constexpr double kMinPieceArea = 0.01;  // units squared; smaller slivers add nothing to hits

double cross(Vec2 o, Vec2 a, Vec2 b) {
  return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
         (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}
double dist(Vec2 a, Vec2 b) { return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y); }

// Straight enough to drop: the turn is tiny compared to the edge lengths.
bool straight(Vec2 a, Vec2 b, Vec2 c) { return std::fabs(cross(a, b, c)) <= 1e-6 * dist(a, b) * dist(b, c); }

bool on_segment(Vec2 p, Vec2 a, Vec2 b) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Segments ab and cd share at least one point.
bool segments_meet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return (d1 == 0 && on_segment(a, c, d)) || (d2 == 0 && on_segment(b, c, d)) || (d3 == 0 && on_segment(c, a, b)) ||
         (d4 == 0 && on_segment(d, a, b));
}

// p inside or on triangle abc (counter-clockwise).
bool in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// How well shaped a triangle is: area over the squared longest edge; slivers score near 0.
double quality(Vec2 a, Vec2 b, Vec2 c) {
  const double e = std::max({dist(a, b), dist(b, c), dist(c, a)});
  return e > 0 ? cross(a, b, c) / (e * e) : 0;
}

using Poly = std::vector<int>;  // indices into the cleaned outline, counter-clockwise

bool convex(const Poly& p, const std::vector<Vec2>& v) {
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i)
    if (cross(v[p[i]], v[p[(i + 1) % n]], v[p[(i + 2) % n]]) < -1e-9) return false;
  return true;
}

// Joins p and q across their shared edge (u, v), or returns an empty list when
// they share no edge.
Poly join_across(const Poly& p, const Poly& q) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int u = p[i], w = p[(i + 1) % p.size()];
    for (std::size_t k = 0; k < q.size(); ++k) {
      if (q[k] != w || q[(k + 1) % q.size()] != u) continue;
      Poly out;
      // p from w round to u, then q's vertices strictly between u and w.
      for (std::size_t s = 0; s < p.size(); ++s) out.push_back(p[(i + 1 + s) % p.size()]);
      for (std::size_t s = 2; s < q.size(); ++s) out.push_back(q[(k + s) % q.size()]);
      return out;
    }
  }
  return {};
}

}  // namespace

float twice_area(std::span<const Vec2> polygon) {
  double a = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec2 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
    a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return static_cast<float>(a);
}

bool piece_contains(const Piece& piece, Vec2 p) {
  for (std::size_t i = 0; i < piece.size(); ++i)
    if (cross(piece[i], piece[(i + 1) % piece.size()], p) < 0) return false;
  return !piece.empty();
}

bool split_convex(std::span<const Vec2> outline, std::vector<Piece>& pieces, std::string& error, int max_vertices) {
  pieces.clear();
  max_vertices = std::max(max_vertices, 3);
  if (outline.size() < 3) {
    error = "a polygon needs at least 3 points";
    return false;
  }
  if (outline.size() > kMaxOutlinePoints) {
    error = "a polygon has at most " + std::to_string(kMaxOutlinePoints) + " points";
    return false;
  }
  for (Vec2 p : outline) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      error = "polygon points must be finite numbers";
      return false;
    }
  }

  // Clean up: merge near points, drop straight-through ones (and zero-width spikes).
  std::vector<Vec2> v;
  std::vector<std::size_t> from;  // original index of each kept point, for messages
  for (std::size_t i = 0; i < outline.size(); ++i) {
    if (!v.empty() && dist(v.back(), outline[i]) < kMergeDistance) continue;
    v.push_back(outline[i]);
    from.push_back(i);
  }
  while (v.size() > 1 && dist(v.back(), v.front()) < kMergeDistance) {
    v.pop_back();
    from.pop_back();
  }
  for (bool changed = true; changed && v.size() >= 3;) {
    changed = false;
    for (std::size_t i = 0; i < v.size() && v.size() >= 3; ++i) {
      const std::size_t n = v.size();
      if (straight(v[(i + n - 1) % n], v[i], v[(i + 1) % n])) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
  if (v.size() < 3) {
    error = "the polygon's points do not enclose an area";
    return false;
  }

  // A simple polygon: no two edges meet except neighbours at their shared point.
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = i + 1; k < n; ++k) {
      const bool neighbours = k == i + 1 || (i == 0 && k == n - 1);
      if (neighbours) continue;
      if (segments_meet(v[i], v[(i + 1) % n], v[k], v[(k + 1) % n])) {
        error = "the polygon's edges cross or touch (the edge from point " + std::to_string(from[i]) +
                " and the edge from point " + std::to_string(from[k]) + ")";
        return false;
      }
    }
  }
  if (twice_area(v) < 0) {
    std::reverse(v.begin(), v.end());
    std::reverse(from.begin(), from.end());
  }

  // Ear clipping, best shaped ear first so that few slivers come out.
  std::vector<Poly> polys;
  Poly ring(n);
  for (std::size_t i = 0; i < n; ++i) ring[i] = static_cast<int>(i);
  while (ring.size() > 3) {
    const std::size_t m = ring.size();
    int best = -1;
    double best_q = -1;
    for (std::size_t i = 0; i < m; ++i) {
      const int a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
      if (cross(v[a], v[b], v[c]) <= 0) continue;  // reflex or flat corner
      bool empty = true;
      for (std::size_t k = 0; k < m && empty; ++k) {
        const int p = ring[k];
        if (p == a || p == b || p == c) continue;
        if (in_triangle(v[p], v[a], v[b], v[c])) empty = false;
      }
      if (!empty) continue;
      const double q = quality(v[a], v[b], v[c]);
      if (q > best_q) {
        best_q = q;
        best = static_cast<int>(i);
      }
    }
    if (best < 0) {
      error = "the polygon could not be split into convex pieces (edges nearly touch)";
      return false;
    }
    const std::size_t i = static_cast<std::size_t>(best);
    polys.push_back({ring[(i + m - 1) % m], ring[i], ring[(i + 1) % m]});
    ring.erase(ring.begin() + best);
  }
  polys.push_back(ring);

  // Merge neighbours across their shared diagonal while the result stays convex and small.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < polys.size() && !merged; ++i) {
      for (std::size_t k = i + 1; k < polys.size() && !merged; ++k) {
        if (polys[i].size() + polys[k].size() - 2 > static_cast<std::size_t>(max_vertices)) continue;
        Poly j = join_across(polys[i], polys[k]);
        if (j.empty() || !convex(j, v)) continue;
        polys[i] = std::move(j);
        polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(k));
        merged = true;
      }
    }
  }

  for (const Poly& p : polys) {
    Piece piece;
    for (int idx : p) piece.push_back(v[idx]);
    // A merge can leave a straight-through point where two triangles met.
    for (std::size_t i = 0; i < piece.size() && piece.size() > 3;) {
      const std::size_t m = piece.size();
      if (straight(piece[(i + m - 1) % m], piece[i], piece[(i + 1) % m]))
        piece.erase(piece.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
    }
    if (twice_area(piece) * 0.5 >= kMinPieceArea) pieces.push_back(std::move(piece));
  }
  if (pieces.empty()) {
    error = "the polygon is too thin to collide";
    return false;
  }
  return true;
}

}  // namespace eng::physics

#pragma once
// The stage check of a stroke, one frame at a time, and the line's width: pure
// functions of what the point query found under the finger and the points
// accepted so far, so the controller only acts on the answer.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/geometry.h"

namespace talvesh::tracing {

/// What lies under the finger: the current stage's part, its start or end
/// circle, another collider, or nothing.
enum class Under { nothing, part, start, end, other };

/// After crossing empty space the stroke goes on only from a point on the path
/// closer than this to the last accepted point (world units on the scene's
/// letter box at zoom 1: about a fingertip on the letter; it grows with the
/// box and the letter's zoom), so no piece of the path can be skipped.
inline constexpr double kRejoinDistance = 24;

/// The line width at a screen of w x h pixels, the same at both ends: 18 on a
/// 16:9 landscape screen, thinner on narrower and thicker on wider ones, but
/// never below kMinLineWidth, so a portrait screen still gets a line a finger
/// can follow.
inline constexpr float kMinLineWidth = 9;
float line_width(int w, int h);

/// Whether p is closer than `distance` to q, the last accepted point, to rejoin the path.
bool rejoins(eng::Vec2 p, eng::Vec2 q, double distance = kRejoinDistance);

/// The share of a stage's centre line the drawn line must pass near before
/// the end circle completes the stage: forgiving for a child's wobbles and
/// the round ends, but a shortcut between two close circles (a loop) is not
/// the letter.
inline constexpr double kMinCoverage = 0.75;

/// Which of the evenly spaced samples along a stage's centre line the drawn
/// line has passed within `reach` (the band's half width) of. Only the
/// stroke between its circles is sampled: samples within `reach` of either
/// end are left out, since a finger on the start circle and on the end
/// circle covers those whichever way it went. The drawn line counts as the
/// segments between its accepted points, as it is drawn, so a fast stroke
/// with points far apart covers what it crossed.
class coverage {
 public:
  coverage() = default;
  /// Samples every half `reach` along `centre` (a dot or a stroke shorter
  /// than about two reaches has none).
  coverage(std::span<const eng::Vec2> centre, float reach);

  /// Marks the samples near the drawn segment a-b (a point when a == b).
  void add(eng::Vec2 a, eng::Vec2 b);
  /// The share of samples covered so far, and with the segment a-b as well
  /// (not kept). With no samples there is nothing to miss: 1.
  double share() const;
  double share_with(eng::Vec2 a, eng::Vec2 b) const;
  std::size_t samples() const { return m_samples.size(); }

 private:
  bool fresh(std::size_t i, eng::Vec2 a, eng::Vec2 b) const;  // sample i not yet covered, and near a-b

  std::vector<eng::Vec2> m_samples;
  std::vector<bool> m_covered;
  std::size_t m_count = 0;
  float m_reach = 0;
};

/// One frame of a stroke in progress, at finger point p.
struct StrokeStep {
  bool add = false;       // p joins the accepted points and the line
  bool move_tip = false;  // the circle copy at the stroke's tip moves to p
  bool finish = false;    // the stage is written: the finger reached the end circle on the path
  bool left = false;      // the new state: the finger has left the path
};
/// `points` are the accepted points so far (at least one while a stroke is in
/// progress), `left` whether the finger has left the path, `covered` whether
/// the drawn line, with p, passes near enough of the stage's centre line
/// (kMinCoverage): the end circle finishes the stage only then; `rejoin` is
/// the rejoin distance for the letter as shown.
StrokeStep stroke_step(eng::Vec2 p, Under under, std::span<const eng::Vec2> points, bool left, bool covered = true,
                       double rejoin = kRejoinDistance);

}  // namespace talvesh::tracing

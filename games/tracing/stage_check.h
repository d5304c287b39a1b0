#pragma once
// The stage check of a stroke, one frame at a time, and the line's width: pure
// functions of what the point query found under the finger and the points
// accepted so far, so the controller only acts on the answer.
#include <span>

#include "engine/geometry.h"

namespace talvesh::tracing {

/// What lies under the finger: the current stage's part, its start or end
/// circle, another collider, or nothing.
enum class Under { nothing, part, start, end, other };

/// After crossing empty space the stroke goes on only from a point on the path
/// closer than this to the last accepted point (world units: about a
/// fingertip on the letter), so no piece of the path can be skipped.
inline constexpr double kRejoinDistance = 24;

/// The line width at a screen of w x h pixels, the same at both ends: 18 on a
/// 16:9 landscape screen, thinner on narrower and thicker on wider ones, but
/// never below kMinLineWidth, so a portrait screen still gets a line a finger
/// can follow.
inline constexpr float kMinLineWidth = 9;
float line_width(int w, int h);

/// Whether p is close enough to q, the last accepted point, to rejoin the path.
bool rejoins(eng::Vec2 p, eng::Vec2 q);

/// One frame of a stroke in progress, at finger point p.
struct StrokeStep {
  bool add = false;       // p joins the accepted points and the line
  bool move_tip = false;  // the circle copy at the stroke's tip moves to p
  bool finish = false;    // the stage is written: the finger reached the end circle on the path
  bool left = false;      // the new state: the finger has left the path
};
/// `points` are the accepted points so far (at least one while a stroke is in
/// progress), `left` whether the finger has left the path.
StrokeStep stroke_step(eng::Vec2 p, Under under, std::span<const eng::Vec2> points, bool left);

}  // namespace talvesh::tracing

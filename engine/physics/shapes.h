#pragma once
// Polygon outlines for colliders. The solver takes convex pieces of a few
// vertices only, so any simple outline is cleaned up and split into such pieces.
#include <span>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace eng::physics {

/// Most vertices of one convex piece (what the solver takes).
inline constexpr int kMaxPieceVertices = 8;
/// Most points of an outline (keeps the split cheap).
inline constexpr std::size_t kMaxOutlinePoints = 256;

using Piece = std::vector<Vec2>;  // convex, counter-clockwise

/// Splits a simple polygon (either winding, no crossing or touching edges) into
/// convex counter-clockwise pieces of at most max_vertices each: points closer
/// than half a unit are merged, straight-through points dropped, the rest ear
/// clipped and the triangles merged back while they stay convex. Returns false
/// with a message when the outline is not a usable simple polygon.
bool split_convex(std::span<const Vec2> outline, std::vector<Piece>& pieces, std::string& error,
                  int max_vertices = kMaxPieceVertices);

/// Twice the signed area (positive when counter-clockwise).
float twice_area(std::span<const Vec2> polygon);
/// True when p lies inside or on a convex counter-clockwise piece.
bool piece_contains(const Piece& piece, Vec2 p);

}  // namespace eng::physics

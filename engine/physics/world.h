#pragma once
// One physics world per scene: bodies with colliders, stepped at a fixed rate
// on the frame clock. Touches between colliders are gathered while a step runs
// and handed out afterwards, so no game code ever runs inside the solver.
// Handles carry a generation: a handle of a destroyed body or collider stays
// harmless (queries on it answer "gone", its pending touches are dropped).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/physics/defs.h"

namespace eng::physics {

struct BodyId {
  std::uint32_t index = 0, generation = 0;  // generation 0: no body
  bool valid() const { return generation != 0; }
  friend bool operator==(BodyId, BodyId) = default;
};

struct ColliderId {
  std::uint32_t index = 0, generation = 0;  // generation 0: no collider
  bool valid() const { return generation != 0; }
  friend bool operator==(ColliderId, ColliderId) = default;
};

/// Two colliders began or stopped touching. When one of them is a trigger it is `a`.
struct Contact {
  enum class Phase { Begin, End };
  Phase phase = Phase::Begin;
  ColliderId a, b;
  bool trigger = false;  // at least one of them is a trigger
};

struct WorldDef {
  Vec2 gravity;  // units per second squared (y up)
  int steps_per_second = 60;
  int max_steps_per_frame = 8;  // a longer frame drops the rest instead of catching up
  int velocity_iterations = 8;
  int position_iterations = 3;
};

class World {
 public:
  explicit World(const WorldDef& def = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Bodies. Positions are world units, angles degrees counter-clockwise.
  BodyId create_body(const BodyDef& def, Vec2 position, float rotation, std::uint64_t user = 0);
  /// Removes the body and its colliders at once; touches of theirs not yet
  /// handed out are dropped, and no end of touching is reported for them.
  void destroy_body(BodyId id);
  bool alive(BodyId id) const;
  std::uint64_t user(BodyId id) const;
  Vec2 position(BodyId id) const;
  float rotation(BodyId id) const;
  /// Places the body at once (a dragged letter, a copied object).
  void set_transform(BodyId id, Vec2 position, float rotation);
  Vec2 velocity(BodyId id) const;
  void set_velocity(BodyId id, Vec2 v);
  float spin(BodyId id) const;
  void set_spin(BodyId id, float degrees_per_second);
  BodyType type(BodyId id) const;
  std::size_t body_count() const;

  // Colliders.
  /// Adds a collider to a body; an invalid handle and a message when the shape
  /// cannot be made (a polygon that is not simple, a radius of nothing).
  ColliderId add_collider(BodyId body, const ColliderDef& def, std::uint64_t user = 0, std::string* error = nullptr);
  /// Gives a collider a new shape (its object was scaled), keeping its handle. Its
  /// touches end now and are reported with the next step's; the new shape's begin
  /// with that step. False and a message when the shape cannot be made (the old one stays).
  bool reshape(ColliderId id, const ColliderDef& def, std::string* error = nullptr);
  bool alive(ColliderId id) const;
  BodyId body_of(ColliderId id) const;
  std::uint64_t user(ColliderId id) const;
  const std::vector<ColliderId>& colliders(BodyId id) const;
  /// A switched-off collider neither touches nor is hit by point queries; its
  /// current touches end with the next step.
  void set_enabled(ColliderId id, bool on);
  bool enabled(ColliderId id) const;
  bool is_trigger(ColliderId id) const;
  /// Convex pieces the collider's polygon was split into (0 for a circle).
  std::size_t piece_count(ColliderId id) const;

  // Time.
  /// Adds a frame's virtual time (microseconds) and runs the fixed steps that fit.
  int advance(std::int64_t dt_us);
  /// Runs one fixed step now.
  void step();
  std::uint64_t steps() const;
  float step_seconds() const;
  /// Whether the last step found times of impact, as it does only while some
  /// body moves fast enough in a step to pass through a static or kinematic
  /// shape it may hit (half the thinner of the two a step), and for half a
  /// second after a body was placed (made, moved by code, its shape switched on
  /// or changed), which pushes one placed partly in another out at once.
  bool continuous() const;

  // Touches.
  /// Hands out the touches gathered by the steps so far, in the order they
  /// happened, skipping those whose colliders are gone by then. The handler may
  /// create, destroy and switch bodies and colliders; touches of a collider
  /// destroyed by an earlier handler call are skipped.
  void deliver(const std::function<void(const Contact&)>& handler);
  std::size_t pending() const;
  /// Whether the two colliders touch as of the last step.
  bool touching(ColliderId a, ColliderId b) const;

  // Queries.
  /// Switched-on colliders (triggers too) containing a world point, oldest first.
  std::vector<ColliderId> query_point(Vec2 point) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace eng::physics

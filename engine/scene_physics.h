#pragma once
// The physics of one scene: its world (made when the first body or collider
// joins), the bodies of its objects, and the hand-over between the two.
//
// Code and animations move objects; the solver moves dynamic and kinematic
// bodies. Before each frame's steps every body whose object was moved since
// the last frame is placed where the object now is, and every collider is
// switched to match (its own switch, and off while its object is inactive).
// After the steps the objects of moving bodies take the bodies' places.
// Touches of triggers gathered during the steps are then handed to the
// controllers of both objects, never from inside a step.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry.h"
#include "engine/physics/world.h"
#include "engine/routine.h"

namespace eng {

class Object;
class Scene;

class ScenePhysics {
 public:
  ScenePhysics();
  ~ScenePhysics();
  ScenePhysics(const ScenePhysics&) = delete;
  ScenePhysics& operator=(const ScenePhysics&) = delete;

  /// The scene's world, made at first use.
  physics::World& world();
  bool has_world() const { return m_world != nullptr; }
  /// Bodies the world holds (0 without a world).
  std::size_t body_count() const;

  /// Makes the body and colliders of an object that joined the scene (its own
  /// components only, not its children's). Does nothing for parts that already have theirs.
  void attach(Object& o);
  /// Places bodies where their objects are and switches colliders to match.
  void sync(const Scene& s);
  /// Gives every collider the size its object has now: a collider takes its
  /// object's world scale when it is made, and keeps it until this is called
  /// (the screen's layout grew or shrank the objects; animations do not resize colliders).
  void refit(const Scene& s);
  /// A frame's virtual time: syncs, runs the fixed steps that fit, moves the
  /// objects of moving bodies. Returns the steps run.
  int advance(const Scene& s, Ticks dt);
  /// Trigger touches waiting to be handed out.
  bool pending() const;
  /// Hands every trigger touch to the started controllers of the two objects
  /// (on_trigger_enter / on_trigger_exit with the other object), in the order
  /// the touches happened.
  void deliver(const Scene& s);
  /// The object drawn topmost whose switched-on collider contains the world point, or null.
  Object* object_at(const Scene& s, Vec2 world);

 private:
  struct Entry {
    std::uint64_t object;
    physics::BodyId body;
    Vec2 pos;
    float rot;
    bool moves;  // dynamic or kinematic: the object follows the body
  };
  std::unique_ptr<physics::World> m_world;
  std::vector<Entry> m_entries;
};

}  // namespace eng

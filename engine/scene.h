#pragma once
// A loaded scene: the object tree under an unnamed root, its template objects,
// and the bookkeeping of copies and removals.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/controller.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_physics.h"

namespace eng {

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return m_name; }
  Object& root() { return *m_root; }
  const Object& root() const { return *m_root; }

  /// The first active object of this name, or at this path ("Canvas/go1"), in hierarchy order.
  Object* find(std::string_view name_or_path) const;
  /// As find(), but also among inactive objects.
  Object* find_any(std::string_view name_or_path) const;
  /// The live object with this id, or null once it has been removed.
  Object* by_id(std::uint64_t id) const;
  /// How many objects are registered as live (invariant checks).
  std::size_t live_count() const { return m_live.size(); }

  /// Template objects by name (patterns that are not part of the shown tree).
  Object* template_object(std::string_view name) const;
  void add_template(std::unique_ptr<Object> t);

  /// Copies a template (or any object) under a parent (root when null) at a world position and rotation.
  Object* instantiate(const Object& pattern, Object* parent, Vec3 world_pos, float rot_deg);
  /// Removes an object at the end of this frame, or once `seconds` of frame time have passed.
  void remove(Object* o, double seconds = 0);
  /// Applies due removals (engine, between frames). Returns how many were removed.
  std::size_t apply_removals(Ticks now);
  bool removals_pending() const { return !m_removals.empty(); }

  /// Every controller of the scene tree in hierarchy order (templates excluded):
  /// gathered again only once the tree's structure has changed, since the
  /// engine asks for them several times a frame.
  std::vector<Controller*> controllers() const;
  /// Every component of kind T in the scene tree in hierarchy order, active or
  /// not (templates excluded): kept like the controllers, for what the engine
  /// looks through every frame.
  template <class T>
  std::vector<T*> all() const {
    Gathered& g = m_gathered[std::type_index(typeid(T))];
    if (const std::uint64_t now_count = Object::structure_count(); !g.known || g.at != now_count) {
      g.at = now_count;
      g.known = true;
      g.list.clear();
      for (T* t : m_root->get_in_children<T>()) g.list.push_back(t);
    }
    std::vector<T*> out;
    out.reserve(g.list.size());
    for (Component* c : g.list) out.push_back(static_cast<T*>(c));
    return out;
  }
  /// Registers an object tree's ids and makes its bodies and colliders (loader and instantiate).
  void register_tree(Object& o);
  /// The scene's bodies and colliders; they go with their objects and with the scene.
  ScenePhysics& physics() { return m_physics; }

  Ticks now = 0;  // frame clock, kept in step by the engine

 private:
  void unregister_tree(Object& o);
  Object* find_in(const Object& from, std::string_view name_or_path, bool only_active) const;

  std::string m_name;
  ScenePhysics m_physics;  // outlives the objects, whose bodies it holds
  std::unique_ptr<Object> m_root;
  std::vector<std::unique_ptr<Object>> m_templates;
  std::unordered_map<std::uint64_t, Object*> m_live;
  struct PendingRemoval {
    std::uint64_t id;
    Ticks due;
  };
  std::vector<PendingRemoval> m_removals;
  mutable std::vector<Controller*> m_controllers;
  mutable std::uint64_t m_controllers_at = 0;  // Object::structure_count() they were gathered at
  mutable bool m_controllers_known = false;
  struct Gathered {
    std::vector<Component*> list;
    std::uint64_t at = 0;
    bool known = false;
  };
  mutable std::unordered_map<std::type_index, Gathered> m_gathered;  // all<T>(), by T
};

}  // namespace eng

#pragma once
// Scene objects: a tree of named nodes with a local transform, a rectangle size
// (for images, texts and hit tests) and components. Children are drawn after
// their parent, in sibling order.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/geometry.h"

namespace eng {

class Scene;

class Object {
 public:
  explicit Object(std::string name) : m_name(std::move(name)), m_id(s_next_id++) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  const std::string& name() const { return m_name; }
  void set_name(std::string n) { m_name = std::move(n); }
  /// Unique for the run; never reused, so it can serve as a stale-safe handle.
  std::uint64_t id() const { return m_id; }

  /// Own active flag; an object is shown only when it and all parents are active.
  bool active_self() const { return m_active; }
  bool active_in_hierarchy() const;
  void set_active(bool a) { m_active = a; }

  // Transform. Local position is relative to the parent's anchor point.
  Vec3 local_position() const { return m_pos; }
  void set_local_position(Vec3 p) { m_pos = p; }
  float local_rotation() const { return m_rot; }  // degrees, counter-clockwise
  void set_local_rotation(float deg) { m_rot = deg; }
  Vec2 local_scale() const { return m_scale; }
  void set_local_scale(Vec2 s) { m_scale = s; }
  Vec3 world_position() const;
  void set_world_position(Vec3 p);
  float world_rotation() const;
  Vec2 world_scale() const;
  /// Where the object is in the world, from where its parent is (the parent's
  /// world position, scale and rotation, as those give them; null for none):
  /// the same values, for a walk down the tree that has its parent's at hand.
  Placement placed_in(const Placement* parent) const;

  /// Anchor inside the parent's rectangle, each axis -1 (left/bottom) .. 1 (right/top).
  Vec2 anchor() const { return m_anchor; }
  void set_anchor(Vec2 a) { m_anchor = a; }
  /// Rectangle size in local units (0 x 0 for objects without one).
  Vec2 size() const { return m_size; }
  void set_size(Vec2 s) { m_size = s; }
  /// Children that stand in reading order (a toggle and its label, buttons side by side):
  /// while mirrored, each child's place (position and anchor) is mirrored across this
  /// object's vertical centre line, so the row reads from the right.
  bool reading_order() const { return m_reading_order; }
  void set_reading_order(bool on) { m_reading_order = on; }
  bool mirrored() const { return m_mirrored; }
  void set_mirrored(bool on) { m_mirrored = on; }
  /// A control that stands in reading order among siblings that keep their places
  /// (a game's arrows, the bar's buttons, on a canvas of play content): while its
  /// place is mirrored, it is mirrored across its parent's vertical centre line
  /// as a mirrored row's child is.
  bool in_reading_order() const { return m_in_reading_order; }
  void set_in_reading_order(bool on) { m_in_reading_order = on; }
  bool place_mirrored() const { return m_place_mirrored; }
  void set_place_mirrored(bool on) { m_place_mirrored = on; }
  /// Whether this object's place is mirrored: its parent is a mirrored row, or it
  /// stands in reading order itself while that is mirrored.
  bool in_mirrored_row() const { return m_place_mirrored || (m_parent && m_parent->m_mirrored); }
  /// Opacity multiplier applied to this object and its children (fades).
  float alpha() const { return m_alpha; }
  void set_alpha(float a) { m_alpha = a; }
  float world_alpha() const;

  // Hierarchy.
  Object* parent() const { return m_parent; }
  std::size_t child_count() const { return m_children.size(); }
  Object* child(std::size_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }
  Object* find_child(std::string_view name) const;
  /// Appends a child (or inserts at index) and returns it.
  Object* add_child(std::unique_ptr<Object> child);
  std::unique_ptr<Object> detach_child(Object* child);
  /// Position among siblings = drawing order (0 drawn first).
  std::size_t sibling_index() const;
  void set_sibling_index(std::size_t i);
  /// Moves on whenever any object gains or loses a child or a component, or a
  /// child changes its place among its siblings: what was gathered from a tree
  /// at one count (its controllers, in order) still holds at the same count.
  static std::uint64_t structure_count() { return s_structure.load(std::memory_order_relaxed); }
  /// "Canvas/go1" style path from the scene root.
  std::string path() const;

  // Components.
  template <class T>
  T* get() const {
    for (const auto& c : m_components)
      if (auto* t = as<T>(c.get())) return t;
    return nullptr;
  }
  /// `c` as a T, or null. A final kind is known by its name, without a type test.
  template <class T>
  static T* as(Component* c) {
    if constexpr (std::is_final_v<T>)
      return c->kind() == T::kind_name ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }
  /// Components of one kind on this object and all its descendants, in hierarchy order.
  template <class T>
  std::vector<T*> get_in_children() const {
    std::vector<T*> out;
    collect<T>(out);
    return out;
  }
  Component* add_component(std::unique_ptr<Component> c);
  template <class T, class... A>
  T* add(A&&... args) {
    return static_cast<T*>(add_component(std::make_unique<T>(std::forward<A>(args)...)));
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  /// Deep copy of this object, its components (those that can be copied) and its children.
  std::unique_ptr<Object> clone() const;

  /// Marked for removal at the end of the frame (or later, see Scene::remove_after).
  bool pending_removal() const { return m_pending_removal; }
  void mark_removal() { m_pending_removal = true; }

  // Visual offset added by animations, not part of the transform; it moves the children too.
  Vec2 anim_offset{};
  /// The offset the object is drawn and hit at: the animation offsets of its parents
  /// and its own, added from the root down as the drawing adds them.
  Vec2 drawn_offset() const;

 private:
  template <class T>
  void collect(std::vector<T*>& out) const {
    for (const auto& c : m_components)
      if (auto* t = as<T>(c.get())) out.push_back(t);
    for (const auto& ch : m_children) ch->collect<T>(out);
  }
  Vec2 anchor_point() const;  // the anchor's point in the parent's local space

  std::string m_name;
  std::uint64_t m_id;
  bool m_active = true;
  bool m_pending_removal = false;
  bool m_reading_order = false;
  bool m_mirrored = false;
  bool m_in_reading_order = false;
  bool m_place_mirrored = false;
  Vec3 m_pos{};
  float m_rot = 0;
  Vec2 m_scale{1, 1};
  Vec2 m_anchor{};
  Vec2 m_size{};
  float m_alpha = 1;
  Object* m_parent = nullptr;
  std::vector<std::unique_ptr<Object>> m_children;
  std::vector<std::unique_ptr<Component>> m_components;

  static std::uint64_t s_next_id;
  static std::atomic<std::uint64_t> s_structure;  // objects are built on loader threads too
  static void structure_changed() { s_structure.fetch_add(1, std::memory_order_relaxed); }
};

/// Whether `a` is drawn after `b`, over it: later in the tree's order, where children
/// come after their parent and in sibling order. False for objects of different trees.
bool drawn_over(const Object& a, const Object& b);

}  // namespace eng

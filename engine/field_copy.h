#pragma once
// Copies through the declared fields: a copy of a component carries what its
// kind declares (and nothing else: no pointer or callback a kind did not
// declare can leak from the original), and a copy of a template object moves
// every declared reference and binding that pointed into the template to the copy.
#include <memory>
#include <unordered_map>

#include "engine/component.h"
#include "engine/object.h"

namespace eng {

/// Pairs every object and component of a pattern with its copy.
class CopyMap {
 public:
  /// Pairs `from` (the pattern) with `to` (its clone), children and components in order.
  void pair(const Object& from, Object& to);
  /// The copy of a pattern part, or the part itself when it lies outside the pattern.
  Object* object(Object* o) const;
  Component* component(Component* c) const;

 private:
  std::unordered_map<const Object*, Object*> m_objects;
  std::unordered_map<const Component*, Component*> m_components;
};

/// Writes the declared fields of `from` into `to`, a component of the same kind.
void copy_declared_fields(Component& from, Component& to);
/// Moves `c`'s declared references and bindings that point into a copied pattern to the copy.
void remap_declared_fields(Component& c, const CopyMap& map);

/// A fresh T holding `c`'s declared fields: the copy of kinds whose state is all declared.
template <class T>
std::unique_ptr<T> clone_declared(const T& c) {
  auto out = std::make_unique<T>();
  // fields() only hands out references; the original is not changed.
  copy_declared_fields(const_cast<T&>(c), *out);
  return out;
}

}  // namespace eng

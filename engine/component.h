#pragma once
// Base of everything attached to a scene object.
#include <memory>
#include <string_view>

namespace eng {

class Object;

class Component {
 public:
  virtual ~Component() = default;
  /// The kind name used in scene files and in the dump ("Image", "knopki", ...).
  virtual std::string_view kind() const = 0;
  /// A copy for a copied template object, not yet attached. Kinds that cannot be
  /// copied return nullptr and are left out of the copy.
  virtual std::unique_ptr<Component> clone() const { return nullptr; }

  Object* owner() const { return m_owner; }

 private:
  friend class Object;
  Object* m_owner = nullptr;
};

}  // namespace eng

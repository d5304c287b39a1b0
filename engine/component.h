#pragma once
// Base of everything attached to a scene object. Each kind declares its
// fields once (fields()), says whether it catches taps and what it draws; its
// entry in the kind list (engine/component_kind.h) gives its name in scene files.
#include <memory>
#include <string_view>

namespace eng {

class Object;
class FieldVisitor;
class DrawList;
struct ComponentKind;

class Component {
 public:
  virtual ~Component() = default;
  /// The kind name used in scene files and in the dump ("Image", "knopki", ...).
  virtual std::string_view kind() const = 0;
  /// A copy for a copied template object, not yet attached. Kinds that cannot be
  /// copied return nullptr and are left out of the copy. References the copy
  /// holds are moved into the copied object by the declared fields (Scene::instantiate).
  virtual std::unique_ptr<Component> clone() const { return nullptr; }
  /// Declares the fields scene data sets, copies carry and the dump shows.
  virtual void fields(FieldVisitor&) {}
  /// Runs once the loader has read the declared fields (before references are resolved).
  virtual void loaded() {}
  /// True when a tap on the owner's rectangle stops here instead of reaching what lies beneath.
  virtual bool catches_taps() const { return false; }
  /// Adds what this component shows to the frame's draw list (the owner is active and on screen).
  virtual void draw(DrawList&) const {}
  /// Set for controllers: saves a type test per component where the engine walks them every frame.
  virtual bool is_controller() const { return false; }

  Object* owner() const { return m_owner; }

 private:
  friend class Object;
  Object* m_owner = nullptr;
};

}  // namespace eng

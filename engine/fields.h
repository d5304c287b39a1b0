#pragma once
// Declared fields. Every component kind and every controller lists its fields
// once, in fields(FieldVisitor&): the data key, the member it goes into (its
// type and, by the member's initial value, its default) and the range it must
// keep. The scene loader, template copies and the dump all walk that one
// declaration, so a field cannot be read but not copied, or copied but not shown.
//
// fields() only declares: it must not change the object beyond what a visitor
// writes through the references it is handed, since it runs for every dump.
#include <climits>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/geometry.h"

namespace platform {
struct Sprite;
struct Clip;
enum class ClipRole;
}  // namespace platform

namespace eng {

class Object;
class Component;
struct Binding;
using Bindings = std::vector<Binding>;

/// An integer's allowed values; `rule` words them in errors (default "LO..HI").
struct IntRange {
  int lo = INT_MIN, hi = INT_MAX;
  std::string rule;
};
/// A number's allowed values, within float range.
struct FloatRange {
  float lo = -std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::max();
};
inline constexpr FloatRange kAtLeastZero{0, std::numeric_limits<float>::max()};
inline constexpr FloatRange kZeroToOne{0, 1};
/// One name of an enumerated field and the value it stands for.
struct Choice {
  std::string_view name;
  int value;
};
/// Boolean parameters by name (animation parameters).
using Flags = std::map<std::string, bool, std::less<>>;

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void value(std::string_view key, bool& v) = 0;
  virtual void value(std::string_view key, int& v, const IntRange& range) = 0;
  virtual void value(std::string_view key, float& v, FloatRange range) = 0;
  virtual void value(std::string_view key, std::string& v) = 0;
  virtual void value(std::string_view key, Color& v) = 0;
  void value(std::string_view key, int& v) { value(key, v, IntRange{}); }
  void value(std::string_view key, float& v) { value(key, v, FloatRange{}); }
  /// A list of texts.
  virtual void texts(std::string_view key, std::vector<std::string>& v) = 0;
  /// An enumerated value, written in data by one of its names.
  virtual void choice(std::string_view key, int& v, std::span<const Choice> names) = 0;
  /// Pictures and sounds, written in data by their resource path; a sound is
  /// read for its role (a voice or effect, or a melody).
  virtual void sprite(std::string_view key, std::shared_ptr<platform::Sprite>& v) = 0;
  virtual void clip(std::string_view key, std::shared_ptr<platform::Clip>& v, platform::ClipRole role) = 0;
  /// Shown in the dump and copied; not read from data by this visitor's users.
  virtual void flags(std::string_view key, Flags& v) = 0;
  /// Calls of controller operations: a control's event, an animation event.
  virtual void bindings(std::string_view key, Bindings& v) = 0;
  virtual void binding(std::string_view key, Binding& v) = 0;

  /// A reference to a scene object (T = Object) or to a component of kind T on it,
  /// written in data as a path from the scene's top, or "./..." from the owner.
  template <class T>
  void ref(std::string_view key, T*& out, bool required = true) {
    reference(key, out, required, false);
  }
  /// An optional reference written as a path below the owner ("Mark" = the owner's child Mark).
  template <class T>
  void child(std::string_view key, T*& out) {
    reference(key, out, false, true);
  }

  /// How a reference finds the component kind it needs on an object, and reaches the member holding it.
  struct Need {
    std::string_view kind;  // "Text", ...: for messages
    Component* (*find)(const Object&);
    Component* (*get)(const void* member);
    void (*set)(void* member, Component* c);  // c is of the needed kind (found by `find`, or its copy)
  };
  /// A member that holds a reference to a component of one kind.
  struct PartSlot {
    void* member;
    const Need* need;
    Component* get() const { return need->get(member); }
    void set(Component* c) const { need->set(member, c); }
  };

 protected:
  virtual void object_ref(std::string_view key, Object*& out, bool required, bool below_owner) = 0;
  virtual void component_ref(std::string_view key, PartSlot slot, bool required, bool below_owner) = 0;

 private:
  template <class T>
  void reference(std::string_view key, T*& out, bool required, bool below_owner);
};

}  // namespace eng

#include "engine/object.h"

namespace eng {

template <class T>
void FieldVisitor::reference(std::string_view key, T*& out, bool required, bool below_owner) {
  if constexpr (std::is_same_v<T, Object>) {
    object_ref(key, out, required, below_owner);
  } else {
    static_assert(std::is_base_of_v<Component, T>);
    static constexpr Need need{
        T::kind_name,
        [](const Object& o) -> Component* { return o.get<T>(); },
        [](const void* m) -> Component* { return *static_cast<T* const*>(m); },
        [](void* m, Component* c) { *static_cast<T**>(m) = static_cast<T*>(c); },
    };
    component_ref(key, PartSlot{&out, &need}, required, below_owner);
  }
}

}  // namespace eng

#pragma once
// Controllers: the app's scene behaviours. The engine calls create() when the
// scene is built, start() after every controller of the scene exists and
// before the first frame, update() once per frame. Public operations are
// listed by name in ops(), so scene data can bind buttons, toggles, drop-downs
// and animation events to them.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace eng {

class Engine;
class Controller;

using OpFn = void (*)(Controller&);
/// A public operation: its name in scene data and the function it calls.
struct Op {
  std::string_view name;
  OpFn fn;
};
template <class T, void (T::*M)()>
void op_thunk(Controller& c) {
  (static_cast<T&>(c).*M)();
}
/// ENG_OP(zastavka, otkl_obuchalku) -> {"otkl_obuchalku", calls zastavka::otkl_obuchalku}
#define ENG_OP(T, name) \
  ::eng::Op { #name, &::eng::op_thunk < T, &T::name> }

/// Resolves the fields a controller declares against its scene data.
class FieldBinder {
 public:
  virtual ~FieldBinder() = default;
  /// A reference to a scene object (T = Object) or to a component of kind T on it.
  template <class T>
  void ref(std::string_view field, T*& out, bool required = true) {
    if (remapping()) {
      out = remap(out);
      return;
    }
    Object* o = lookup(field, required);
    if constexpr (std::is_same_v<T, Object>) {
      out = o;
    } else {
      out = o ? o->get<T>() : nullptr;
      if (o && !out) missing_component(field, o);
    }
  }
  virtual void value(std::string_view field, int& out) = 0;
  virtual void value(std::string_view field, float& out) = 0;
  virtual void value(std::string_view field, std::string& out) = 0;

 protected:
  virtual Object* lookup(std::string_view field, bool required) = 0;
  virtual void missing_component(std::string_view field, Object* o) = 0;
  // A copy of a template: references into the template are moved to the copy.
  virtual bool remapping() const { return false; }
  virtual Object* remap_object(Object* o) { return o; }
  virtual Component* remap_component(Component* c) { return c; }

 private:
  template <class T>
  T* remap(T* p) {
    if constexpr (std::is_same_v<T, Object>) {
      return remap_object(p);
    } else {
      return p ? dynamic_cast<T*>(remap_component(p)) : nullptr;
    }
  }
};

class Controller : public Component {
 public:
  ~Controller() override;

  virtual void create() {}
  virtual void start() {}
  virtual void update() {}
  /// Declares the fields set by scene data.
  virtual void fields(FieldBinder&) {}
  /// The public operations, by name.
  virtual std::span<const Op> ops() const { return {}; }

  const Op* find_op(std::string_view name) const;
  /// Calls a public operation by name; false when there is none.
  bool call(std::string_view name);

  Engine& engine() const { return *m_engine; }
  void attach_engine(Engine* e) { m_engine = e; }
  bool started() const { return m_started; }
  void mark_started() { m_started = true; }
  bool created() const { return m_created; }
  void mark_created() { m_created = true; }
  /// A copy starts its own life: created and started anew.
  void reset_lifecycle() {
    m_created = false;
    m_started = false;
  }

  // Timed routines of this controller.
  void start_routine(std::string_view name, Routine r);
  void stop_routine(std::string_view name);
  void stop_all_routines();

 private:
  Engine* m_engine = nullptr;
  bool m_created = false;
  bool m_started = false;
};

/// Declares a controller kind: its name, ops table and factory.
/// Copies of template objects copy their controllers with every plain field;
/// references are then moved to the copy (Scene::instantiate).
#define ENG_CONTROLLER(T)                                      \
 public:                                                       \
  static constexpr std::string_view kind_name = #T;            \
  std::string_view kind() const override { return kind_name; } \
  std::span<const ::eng::Op> ops() const override;             \
  std::unique_ptr<::eng::Component> clone() const override {   \
    if constexpr (std::is_copy_constructible_v<T>) {           \
      auto c = std::make_unique<T>(*this);                     \
      c->reset_lifecycle();                                    \
      return c;                                                \
    } else {                                                   \
      return nullptr;                                          \
    }                                                          \
  }                                                            \
                                                               \
 private:

}  // namespace eng

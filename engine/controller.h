#pragma once
// Controllers: the app's scene behaviours. The engine calls create() when the
// scene is built, start() after every controller of the scene exists and
// before the first frame, update() once per frame, relayout() when the screen
// changes under the scene. Public operations are
// listed by name in ops(), so scene data can bind buttons, toggles, drop-downs
// and animation events to them.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/component.h"
#include "engine/field_copy.h"
#include "engine/fields.h"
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

/// Controllers declare their fields (values, references, bindings) with the
/// same visitor as the component kinds.
using FieldBinder = FieldVisitor;

class Controller : public Component {
 public:
  ~Controller() override;

  virtual void create() {}
  virtual void start() {}
  virtual void update() {}
  /// The screen changed its size or shape while the scene runs: lay out again
  /// what this controller placed for the old one. Called at the start of a
  /// frame, in scene order, on started controllers only.
  virtual void relayout() {}
  /// A trigger collider began or stopped touching a collider of this
  /// controller's object; `other` is the other collider's object. Called after
  /// the frame's physics steps, never from inside one.
  virtual void on_trigger_enter(Object& /*other*/) {}
  virtual void on_trigger_exit(Object& /*other*/) {}
  // fields(FieldVisitor&) declares what scene data sets, copies carry and the dump shows:
  // every value, reference and callback the controller's copies need. What it does not
  // declare starts afresh in a copy, set by create() and start().
  bool is_controller() const override { return true; }
  /// The public operations, by name.
  virtual std::span<const Op> ops() const { return {}; }

  const Op* find_op(std::string_view name) const;
  /// Calls a public operation by name; false when there is none.
  bool call(std::string_view name);

  Engine& engine() const { return *m_engine; }
  Engine* engine_ptr() const { return m_engine; }
  void attach_engine(Engine* e) { m_engine = e; }
  bool started() const { return m_started; }
  void mark_started() { m_started = true; }
  bool created() const { return m_created; }
  void mark_created() { m_created = true; }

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
/// A copy of a template object's controller is a fresh controller with the
/// declared fields; its references are then moved to the copy (Scene::instantiate).
#define ENG_CONTROLLER(T)                                      \
 public:                                                       \
  static constexpr std::string_view kind_name = #T;            \
  std::string_view kind() const override { return kind_name; } \
  std::span<const ::eng::Op> ops() const override;             \
  std::unique_ptr<::eng::Component> clone() const override {   \
    if constexpr (std::is_default_constructible_v<T>) {        \
      auto c = ::eng::clone_declared<T>(*this);                \
      c->attach_engine(engine_ptr());                          \
      return c;                                                \
    } else {                                                   \
      return nullptr;                                          \
    }                                                          \
  }                                                            \
                                                               \
 private:

}  // namespace eng

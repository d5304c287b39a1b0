#pragma once
// A scene-data binding of an event to a controller's public operation.
#include <string>
#include <vector>

#include "engine/controller.h"

namespace eng {

struct Binding;
/// Sees every bound call before it runs (automation counts them); empty by default.
inline void (*g_binding_observer)(const Binding&) = nullptr;

struct Binding {
  std::string text;              // "knopki.start_shariki", as written in the scene
  Controller* target = nullptr;  // resolved when the scene is loaded
  const Op* op = nullptr;
  void invoke() const {
    if (!target || !op) return;
    if (g_binding_observer) g_binding_observer(*this);
    op->fn(*target);
  }
};
using Bindings = std::vector<Binding>;
inline void invoke_all(const Bindings& b) {
  // Copy first: a handler may change the bindings' owner (e.g. load a scene).
  Bindings copy = b;
  for (const Binding& x : copy) x.invoke();
}

}  // namespace eng

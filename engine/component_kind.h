#pragma once
// The list of component kinds scene files may name. A kind is one file (its
// class with fields(), catches_taps() and draw()) and one line in
// component_kind.cpp. Controllers are listed apart, by the app (Registry).
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace eng {

class ComponentReader;

struct ComponentKind {
  std::string_view name;  // kind(): in code and the dump ("Image")
  std::string_view key;   // its key on an object in scene files ("image")
  bool list = false;      // the key holds a list of components ("audio": [...])
  std::unique_ptr<Component> (*make)() = nullptr;
  /// Reads what declared fields cannot express (an animator's clips); null reads the declared fields.
  /// `where` names the place in errors ("Canvas/Panel: animator").
  void (*load)(ComponentReader& reader, const nlohmann::json& data, Component& c, const std::string& where) = nullptr;
  /// Declared fields the dump also writes on the object itself ("sprite", "text", ...).
  std::span<const std::string_view> summary;
};

/// Every component kind, in the order an object's keys are read.
std::span<const ComponentKind* const> component_kinds();
/// The kind of a scene-file key, or null.
const ComponentKind* component_kind_by_key(std::string_view key);
/// The kind of a component by its kind() name, or null (controllers).
const ComponentKind* component_kind_by_name(std::string_view name);

template <class T>
std::unique_ptr<Component> make_component() {
  return std::make_unique<T>();
}

}  // namespace eng

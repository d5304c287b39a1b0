#pragma once
// The dump of declared fields: what a scripted run sees of each component.
#include <nlohmann/json.hpp>

namespace eng {

class Component;
class Object;

/// The declared fields of `c` as a JSON object: references as object paths
/// (null when unset), pictures and sounds by resource path, bindings as their
/// texts, each binding text also appended to `binds`.
nlohmann::json dump_fields(Component& c, nlohmann::json& binds);

/// Writes an object's components into `j`: "components" (their kinds),
/// "fields" (one object per component, in the same order), "binds" (every
/// bound call), and each kind's summary fields ("sprite", "text", ...) on `j` itself.
void dump_components(const Object& o, nlohmann::json& j);

}  // namespace eng

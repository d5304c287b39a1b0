#pragma once
// The engine's own invariants, checked after frames by soaks and tests.
#include <optional>
#include <string>

namespace eng {
class Engine;

/// Nothing when all hold; otherwise what broke: a removed object still
/// reachable, a routine of a controller that is gone, an object path that does
/// not resolve, an audio source in a bad state.
std::optional<std::string> check_invariants(Engine& e);
}  // namespace eng

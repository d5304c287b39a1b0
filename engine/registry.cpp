/*
 * Keeps controller factories by name, so that a controller can be made from a string; make()
 * returns null for an unknown name, and names() comes out sorted because the map is ordered.
 */
#include "engine/registry.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

void Registry::add(std::string_view name, Factory f) {
  if (!m_kinds.emplace(std::string(name), std::move(f)).second) {
    std::fprintf(stderr, "controller kind registered twice: %.*s\n", static_cast<int>(name.size()), name.data());
    std::abort();
  }
}

std::unique_ptr<Controller> Registry::make(std::string_view name) const {
  auto it = m_kinds.find(name);
  return it == m_kinds.end() ? nullptr : it->second();
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (const auto& [n, f] : m_kinds) out.push_back(n);
  return out;
}

}  // namespace eng

#pragma once
// The explicit list of controller kinds that scene data may name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/controller.h"

namespace eng {

class Registry {
 public:
  using Factory = std::function<std::unique_ptr<Controller>()>;
  /// Adds a controller kind; a second kind of the same name is a programming error (aborts).
  void add(std::string_view name, Factory f);
  template <class T>
  void add() {
    add(T::kind_name, [] { return std::make_unique<T>(); });
  }
  std::unique_ptr<Controller> make(std::string_view name) const;
  bool has(std::string_view name) const { return m_kinds.find(name) != m_kinds.end(); }
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Factory, std::less<>> m_kinds;
};

}  // namespace eng

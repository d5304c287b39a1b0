#pragma once
// What the scene loader offers a component kind that reads its own data
// (ComponentKind::load): checked values, errors that name the place, and
// bindings resolved once the whole tree is built.
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/fields.h"
#include "engine/geometry.h"

namespace eng {

class ComponentReader {
 public:
  virtual ~ComponentReader() = default;
  /// Reports an error at `where` ("Canvas/Panel: animator").
  virtual void fail(const std::string& where, const std::string& what) = 0;
  /// Reports every key of `j` not in `allowed`.
  virtual void check_keys(const nlohmann::json& j, const std::string& where,
                          std::initializer_list<std::string_view> allowed) = 0;
  /// A true/false value; `def` and an error when it is not one.
  virtual bool boolean(const nlohmann::json& j, const std::string& where, const char* key, bool def) = 0;
  /// A text; empty and an error when it is not one.
  virtual std::string text(const nlohmann::json& j, const std::string& where, const char* key) = 0;
  /// A number within `range`; false (and `out` untouched) when it is not one. Reports nothing.
  virtual bool number(const nlohmann::json& j, FloatRange range, float& out) = 0;
  /// [x, y] (or one number for both); `def` and an error when it is not one. Sizes ask for `at_least_zero`.
  virtual Vec2 pair(const nlohmann::json& j, const std::string& where, const char* key, Vec2 def,
                    bool at_least_zero) = 0;
  /// An anchor: a name ("center", "top-left", ...) or [x, y]; the centre and an error when it is neither.
  virtual Vec2 anchor_of(const nlohmann::json& j, const std::string& where) = 0;
  /// Binds `dest` to "controller.operation" once the scene is built; `from` is the bound object.
  virtual void bind(Binding& dest, std::string text, const std::string& where, Object* from) = 0;
};

}  // namespace eng

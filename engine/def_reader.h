#pragma once
// Reads plain definitions (bodies, colliders, particle templates) from JSON.
// Every problem is collected as "key.path: what", so a loader can put the file
// and object in front and report all of them at once.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace eng {

class DefReader {
 public:
  using json = nlohmann::json;
  explicit DefReader(std::vector<std::string>& errors) : m_errors(errors) {}

  /// "a.b" from "a" and "b"; just the key when the path is empty.
  static std::string join(std::string_view path, std::string_view key);
  /// "a[3]".
  static std::string index(std::string_view path, std::size_t i);

  void fail(std::string_view path, std::string_view what);
  bool ok() const { return m_errors.size() == m_start; }

  /// False (and an error) when j is not an object.
  bool object(const json& j, std::string_view path);
  /// An error for every key of j that is not allowed.
  void known_keys(const json& j, std::string_view path, std::initializer_list<std::string_view> allowed);

  // Optional members of an object: an absent key keeps out as it is; a present
  // key of the wrong kind is an error naming it and also keeps out.
  void number(const json& obj, std::string_view path, const char* key, float& out, float lo, float hi);
  void integer(const json& obj, std::string_view path, const char* key, int& out, int lo, int hi);
  void boolean(const json& obj, std::string_view path, const char* key, bool& out);
  void text(const json& obj, std::string_view path, const char* key, std::string& out);
  void vec2(const json& obj, std::string_view path, const char* key, Vec2& out);
  /// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with 0..255.
  void colour(const json& obj, std::string_view path, const char* key, Color& out);
  /// A value read from a JSON value itself (list entries); false and an error when it is not one.
  bool colour_value(const json& j, std::string_view path, Color& out);
  bool vec2_value(const json& j, std::string_view path, Vec2& out);
  /// One of the names; out is set to its position in the list.
  void choice(const json& obj, std::string_view path, const char* key, std::initializer_list<std::string_view> names,
              int& out);

  /// A finite number that fits a float.
  static bool finite_float(const json& j, float& out);

 private:
  std::vector<std::string>& m_errors;
  std::size_t m_start = m_errors.size();
};

}  // namespace eng

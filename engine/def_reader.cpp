/*
 * Reads optional members of a JSON object into values that already hold their defaults. Each
 * reader looks up its key, returns quietly when it is absent, and writes the output only after the
 * whole value has passed its checks. Failures go through fail() into the caller's error list with
 * the path built by join(), and reading carries on, so one pass can report several problems.
 */
#include "engine/def_reader.h"

#include <cmath>
#include <limits>

namespace eng {

namespace {

// to_string() writes six decimals, so 0.500000 becomes "0.5" and 100.000000 becomes "100". The
// decimal point stops the trimming before it reaches zeros of the whole part.
std::string range_text(double lo, double hi) {
  auto fmt = [](double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  return fmt(lo) + " to " + fmt(hi);
}

}  // namespace

std::string DefReader::join(std::string_view path, std::string_view key) {
  if (path.empty()) return std::string(key);
  std::string s(path);
  s += '.';
  s += key;
  return s;
}

std::string DefReader::index(std::string_view path, std::size_t i) {
  return std::string(path) + "[" + std::to_string(i) + "]";
}

void DefReader::fail(std::string_view path, std::string_view what) {
  // The cap of 50 counts from m_start, so errors already in the shared list do not use it up.
  // Later errors are dropped, but ok() stays false.
  if (m_errors.size() >= m_start + 50) return;
  std::string s(path);
  if (!s.empty()) s += ": ";
  s += what;
  m_errors.push_back(std::move(s));
}

bool DefReader::object(const json& j, std::string_view path) {
  if (j.is_object()) return true;
  fail(path, "must be an object");
  return false;
}

void DefReader::known_keys(const json& j, std::string_view path, std::initializer_list<std::string_view> allowed) {
  // Quiet here because object() is the check that reports a value of the wrong kind.
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (auto a : allowed) ok = ok || it.key() == a;
    if (!ok) fail(join(path, it.key()), "unknown key");
  }
}

bool DefReader::finite_float(const json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // Checked before the cast, since converting a double beyond float's range is undefined; 1e39 is
  // refused here.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

void DefReader::number(const json& obj, std::string_view path, const char* key, float& out, float lo, float hi) {
  // find() on a value that is not an object also gives end(), so that case passes as an absent
  // key.
  auto it = obj.find(key);
  if (it == obj.end()) return;
  float v = 0;
  // Both limits are allowed, and they are compared with the value after its conversion to float.
  if (finite_float(*it, v) && v >= lo && v <= hi)
    out = v;
  else
    fail(join(path, key), "must be a number from " + range_text(lo, hi));
}

void DefReader::integer(const json& obj, std::string_view path, const char* key, int& out, int lo, int hi) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  // Compared in 64 bits before narrowing, so 4294967297 is refused instead of turning into 1. A
  // number written as 3.0 is not an integer to the parser and is refused too.
  if (it->is_number_integer() && it->get<std::int64_t>() >= lo && it->get<std::int64_t>() <= hi)
    out = static_cast<int>(it->get<std::int64_t>());
  else
    fail(join(path, key), "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
}

void DefReader::boolean(const json& obj, std::string_view path, const char* key, bool& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (it->is_boolean())
    out = it->get<bool>();
  else
    fail(join(path, key), "must be true or false");
}

void DefReader::text(const json& obj, std::string_view path, const char* key, std::string& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (it->is_string())
    out = it->get<std::string>();
  else
    fail(join(path, key), "must be a text");
}

bool DefReader::vec2_value(const json& j, std::string_view path, Vec2& out) {
  Vec2 v;
  // Reads into a local first, so [1, "a"] leaves out untouched even though its x was valid.
  if (j.is_array() && j.size() == 2 && finite_float(j[0], v.x) && finite_float(j[1], v.y)) {
    out = v;
    return true;
  }
  fail(path, "must be [x, y]");
  return false;
}

void DefReader::vec2(const json& obj, std::string_view path, const char* key, Vec2& out) {
  auto it = obj.find(key);
  if (it != obj.end()) vec2_value(*it, join(path, key), out);
}

bool DefReader::colour_value(const json& j, std::string_view path, Color& out) {
  auto hexval = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 255, so a colour without it is opaque.
      std::uint8_t ch[4] = {255, 255, 255, 255};
      bool ok = true;
      // Steps over the '#' in pairs of digits: i = 1, 3, 5 fill ch[0] to ch[2], and i = 7 fills
      // alpha. "#ff8000" gives 255, 128, 0, 255.
      for (std::size_t i = 1; i + 1 < s.size(); i += 2) {
        const int hi = hexval(s[i]), lo = hexval(s[i + 1]);
        if (hi < 0 || lo < 0) ok = false;
        // A bad digit stores a meaningless byte here, but ok is then false and ch is never copied
        // out.
        ch[(i - 1) / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
      }
      if (ok) {
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
      }
    }
  } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    std::uint8_t ch[4] = {255, 255, 255, 255};
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number_integer() || j[i].get<std::int64_t>() < 0 || j[i].get<std::int64_t>() > 255)
        ok = false;
      else
        ch[i] = static_cast<std::uint8_t>(j[i].get<int>());
    }
    if (ok) {
      out = {ch[0], ch[1], ch[2], ch[3]};
      return true;
    }
  }
  // Wrong lengths, bad digits and out-of-range channels all end up here with out unchanged.
  fail(path, "a colour must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] with 0..255");
  return false;
}

void DefReader::colour(const json& obj, std::string_view path, const char* key, Color& out) {
  auto it = obj.find(key);
  if (it != obj.end()) colour_value(*it, join(path, key), out);
}

void DefReader::choice(const json& obj, std::string_view path, const char* key,
                       std::initializer_list<std::string_view> names, int& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (it->is_string()) {
    // The result is the position in names, so their order must match the numbers the caller
    // expects: with "a", "b", the text "b" gives 1.
    int i = 0;
    for (auto n : names) {
      if (it->get<std::string>() == n) {
        out = i;
        return;
      }
      ++i;
    }
  }
  // Reached by a value that is not a string as well as by an unknown name; out keeps its value in
  // both cases.
  std::string list;
  for (auto n : names) list += (list.empty() ? "\"" : ", \"") + std::string(n) + "\"";
  fail(join(path, key), "must be one of " + list);
}

}  // namespace eng

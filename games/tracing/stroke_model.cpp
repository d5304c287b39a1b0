/*
 * Turns the parsed stroke JSON into a stroke_model and fits a letter's view to its box.
 * read_stroke_model checks the document's frame and hands each letter with a valid, unused number
 * to read_letter, which compares it with its stroke_table row. A letter_reader carries the tile
 * size, the message prefix and the caller's error list through those checks. fit_letter is
 * separate and works on a letter already read.
 */
#include "games/tracing/stroke_model.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "games/tracing/stroke_table.h"

namespace talvesh::tracing {

namespace {

using nlohmann::json;

constexpr float kMaxTile = 4096;

// Once ok turns false it stays false, and fail() reports only the first problem of a letter. Later
// checks may therefore run on after a failure without adding more messages.
struct letter_reader {
  float tile;
  std::string where;
  std::vector<std::string>& errors;
  bool ok = true;

  void fail(const std::string& what) {
    if (ok) errors.push_back(where + ": " + what);
    ok = false;
  }
  bool point(const json& j, eng::Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
      fail("a point is [x, y]");
      return false;
    }
    out = {j[0].get<float>(), j[1].get<float>()};
    // Both edges count as inside: on a tile of 256, the coordinates 0 and 256 pass and 256.5
    // fails.
    if (!(std::isfinite(out.x) && std::isfinite(out.y) && out.x >= 0 && out.y >= 0 && out.x <= tile && out.y <= tile)) {
      fail("a point lies outside the tile");
      return false;
    }
    return true;
  }
  // One bad point discards the whole list, so after a failure the result is empty and callers must
  // look at ok.
  std::vector<eng::Vec2> points(const json& j, const char* what, std::size_t at_least) {
    std::vector<eng::Vec2> out;
    if (!j.is_array() || j.size() < at_least) {
      fail(std::string(what) + " needs " + std::to_string(at_least) + " points or more");
      return out;
    }
    for (const json& p : j) {
      eng::Vec2 v;
      if (!point(p, v)) return {};
      out.push_back(v);
    }
    return out;
  }
};

// Gives -1 for a non-object, a missing key or a number that isn't an integer, such as 3.0. Circle
// numbers start at 0 and letter numbers at 1, so -1 matches neither.
int integer(const json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_number_integer() ? j[key].get<int>() : -1;
}

// n must already be a valid letter number, because it indexes stroke_table unchecked. A letter
// with any fault comes back empty, not half filled.
letter_model read_letter(const json& l, int n, float tile, std::vector<std::string>& errors) {
  letter_reader r{tile, "chasti_bukv/strokes.json: letter " + std::to_string(n), errors};
  const letter_row& row = stroke_table[static_cast<std::size_t>(n)];
  letter_model m;
  if (!l.contains("circles") || !l.contains("parts") || !l["parts"].is_array()) {
    r.fail("needs \"circles\" and \"parts\"");
    return {};
  }
  m.circles = r.points(l["circles"], "\"circles\"", 1);
  if (r.ok && static_cast<int>(m.circles.size()) != row.circles)
    r.fail("has " + std::to_string(m.circles.size()) + " circles, the stroke table " + std::to_string(row.circles));
  // With the counts equal, k in the loop below stays inside row.stage, which holds six entries;
  // letter 13 uses all of them.
  if (r.ok && static_cast<int>(l["parts"].size()) != row.stages)
    r.fail("has " + std::to_string(l["parts"].size()) + " parts, the stroke table " + std::to_string(row.stages) +
           " stages");
  for (std::size_t k = 0; r.ok && k < l["parts"].size(); ++k) {
    const json& p = l["parts"][k];
    const stage_row& s = row.stage[k];
    part_model part;
    part.from = integer(p, "from");
    part.to = integer(p, "to");
    part.dot = p.is_object() && p.contains("dot") && p["dot"].is_boolean() && p["dot"].get<bool>();
    // Matching the table also bounds from and to for the circle lookups further down. Letter 2,
    // for example, needs 0->1 and then a dot with from and to both 2.
    if (part.from != s.from || part.to != s.to || part.dot != s.dot) {
      r.fail("part " + std::to_string(k) + " is not stage " + std::to_string(s.from) + (s.dot ? " (a dot)" : "->") +
             (s.dot ? "" : std::to_string(s.to)) + " of the stroke table");
      break;
    }
    // p is an object by now, since anything else gave from = -1 and left the loop; value() would
    // throw on a non-object. A missing line becomes null, which points() rejects.
    part.line = r.points(p.value("line", json()), "a line", part.dot ? 1 : 2);
    if (!r.ok) break;
    if (part.dot && part.line.size() != 1) r.fail("part " + std::to_string(k) + ": a dot has one point");
    if (!p.contains("collider") || !p["collider"].is_array() || p["collider"].empty()) {
      r.fail("part " + std::to_string(k) + " has no collider pieces");
      break;
    }
    for (const json& piece : p["collider"]) {
      part.collider.push_back(r.points(piece, "a collider piece", 3));
      if (!r.ok) break;
    }
    m.parts.push_back(std::move(part));
  }
  // The circles must sit where the stages start and end.
  for (std::size_t k = 0; r.ok && k < m.parts.size(); ++k) {
    const part_model& p = m.parts[k];
    const eng::Vec2 a = m.circles[static_cast<std::size_t>(p.from)], b = m.circles[static_cast<std::size_t>(p.to)];
    const eng::Vec2 da = p.line.front() - a, db = p.line.back() - b;
    // The tolerance is one tile pixel: a line starting 0.6 off in both x and y is about 0.85 away
    // and passes, one starting 1 off in both is about 1.41 away and fails.
    if (std::hypot(da.x, da.y) > 1 || std::hypot(db.x, db.y) > 1)
      r.fail("part " + std::to_string(k) + " does not run from its start circle to its end circle");
  }
  return r.ok ? m : letter_model{};
}

}  // namespace

stroke_model read_stroke_model(const json& doc, std::vector<std::string>& errors) {
  stroke_model m;
  if (!doc.is_object() || !doc.contains("letters") || !doc["letters"].is_array()) {
    errors.push_back("chasti_bukv/strokes.json: needs \"letters\"");
    return m;
  }
  if (doc.contains("tile") && doc["tile"].is_number()) m.tile = doc["tile"].get<float>();
  if (doc.contains("reach") && doc["reach"].is_number()) m.reach = doc["reach"].get<float>();
  // Written as a negated range so that a NaN fails as well. An absent or non-numeric key keeps the
  // struct's default, 256 or 20.
  if (!(m.tile >= 16 && m.tile <= kMaxTile && m.reach > 0 && m.reach < m.tile)) {
    errors.push_back("chasti_bukv/strokes.json: \"tile\" or \"reach\" out of range");
    return stroke_model{};
  }
  alphabet::per_letter<bool> seen{};
  for (const json& l : doc["letters"]) {
    const int n = integer(l, "n");
    if (!alphabet::is_letter(n)) {
      errors.push_back("chasti_bukv/strokes.json: a letter without a letter number 1 to 28");
      continue;
    }
    const auto i = static_cast<std::size_t>(n);
    if (seen[i]) {
      errors.push_back("chasti_bukv/strokes.json: letter " + std::to_string(n) + " is listed twice");
      continue;
    }
    // Marked before reading, so a letter that fails its checks isn't also reported as missing, and
    // a second entry never replaces the first.
    seen[i] = true;
    m.letters[i] = read_letter(l, n, m.tile, errors);
  }
  for (int n = 1; n <= alphabet::kol_bukv; ++n)
    if (!seen[static_cast<std::size_t>(n)])
      errors.push_back("chasti_bukv/strokes.json: letter " + std::to_string(n) + " is missing");
  return m;
}

letter_box fit_letter(const letter_box& box, const letter_model& l) {
  letter_box fit = box;
  fit.zoom = 1;
  fit.focus = {};
  bool any = false;
  eng::Vec2 lo{}, hi{};
  const auto take = [&](eng::Vec2 p) {
    // The first point sets both corners; starting from the zero vectors would stretch the bounds
    // to the tile's corner.
    lo = any ? eng::Vec2{std::min(lo.x, p.x), std::min(lo.y, p.y)} : p;
    hi = any ? eng::Vec2{std::max(hi.x, p.x), std::max(hi.y, p.y)} : p;
    any = true;
  };
  for (const part_model& p : l.parts)
    for (const std::vector<eng::Vec2>& piece : p.collider)
      for (eng::Vec2 v : piece) take(v);
  for (eng::Vec2 c : l.circles) take(c);
  if (!any || !(box.tile > 0)) return fit;
  const float side = std::max(hi.x - lo.x, hi.y - lo.y);
  // With a tile of 256 the target side is 222.72: a side of 100 gives zoom 2.23, a side of 50 is
  // capped at 3, and a side of 240 stays at 1. A side of 0 skips the division.
  if (side > 0) fit.zoom = std::clamp(kLetterFill * box.tile / side, 1.0f, kMaxZoom);
  // The middle of the bounds, measured from the tile's centre: x from 40 to 140 on a tile of 256
  // gives (180 - 256) / 2 = -38.
  fit.focus = {(lo.x + hi.x - box.tile) * 0.5f, (lo.y + hi.y - box.tile) * 0.5f};
  return fit;
}

}  // namespace talvesh::tracing

/*
 * Reads a Layout from scene JSON and declares its role and target to field visitors. Loading fills
 * the base values first, then the optional upright variant, and reports bad input through the
 * reader. Both directions use one role table, so a name that loads is also the name that is
 * dumped.
 */
#include "engine/layout.h"

#include <nlohmann/json.hpp>

#include "engine/component_kind.h"
#include "engine/component_reader.h"
#include "engine/fields.h"

namespace eng {

namespace {

using nlohmann::json;

constexpr Choice kRoles[] = {
    {"none", Layout::none},   {"hud", Layout::hud},   {"bar", Layout::bar},
    {"panel", Layout::panel}, {"play", Layout::play},
};

int read_role(ComponentReader& r, const json& j, const std::string& where) {
  if (j.is_string())
    for (const Choice& c : kRoles)
      if (c.name == j.get<std::string>()) return c.value;
  // Non-strings and unknown names both end here; the names are written out by hand and must follow
  // kRoles.
  r.fail(where, "\"role\" must be one of none, hud, bar, panel, play");
  return Layout::none;
}

void load(ComponentReader& r, const json& j, Component& c, const std::string& where) {
  auto& l = static_cast<Layout&>(c);
  if (!j.is_object()) return r.fail(where, "must be an object");
  r.check_keys(j, where, {"role", "target", "upright"});
  if (j.contains("role")) l.role = read_role(r, j["role"], where);
  if (j.contains("target")) l.target = r.boolean(j["target"], where, "target", false);
  if (!j.contains("upright")) return;
  const json& u = j["upright"];
  const std::string at = where + ": upright";
  if (!u.is_object()) return r.fail(at, "must be an object");
  r.check_keys(u, at, {"pos", "size", "anchor", "role"});
  Layout::Variant& v = l.upright;
  // Each flag records that its key was present, so "pos": [0, 0] still differs from a missing pos.
  if ((v.has_pos = u.contains("pos"))) v.pos = r.pair(u["pos"], at, "pos", {}, false);
  if ((v.has_size = u.contains("size"))) v.size = r.pair(u["size"], at, "size", {}, true);
  if ((v.has_anchor = u.contains("anchor"))) v.anchor = r.anchor_of(u["anchor"], at);
  if ((v.has_role = u.contains("role"))) v.role = read_role(r, u["role"], at);
}

}  // namespace

const ComponentKind Layout::description{"Layout", "layout", false, &make_component<Layout>, &load, {}};

// The upright variant is not declared, so dumps leave it out; clone() still carries it by copying
// the whole object.
void Layout::fields(FieldVisitor& f) {
  f.choice("role", role, kRoles);
  f.value("target", target);
}

}  // namespace eng

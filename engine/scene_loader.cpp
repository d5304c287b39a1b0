/*
 * Builds a Scene from JSON text in two phases and returns either the scene or a list of messages.
 * Loader::run parses the text, expands includes and builds the objects, their components and bare
 * controllers, noting references, controller fields and bindings for later. Once the tree stands
 * without errors, resolve() fills in component references, then controller fields, then bindings,
 * because each of these may point at an object anywhere in the tree. FieldLoader reads declared
 * fields for both components and controllers, and its Style decides when references are looked up
 * and how messages read. Faulty data adds a message and reading mostly continues, so one run can
 * report many mistakes.
 */
#include "engine/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "engine/binding.h"
#include "engine/component_kind.h"
#include "engine/component_reader.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/scene_include.h"
#include "engine/ui.h"
#include "platform/json_text.h"

namespace eng {

using nlohmann::json;

namespace {

constexpr int kFormat = 1;

// Good for one run(), which moves the scene out at the end. Kinds with their own load function get
// it as a ComponentReader and so share its value checks and its message list.
class Loader : public ComponentReader {
 public:
  Loader(std::string_view label, const Registry& reg, Engine* engine, std::filesystem::path folder = {})
      : m_label(label), m_reg(reg), m_engine(engine), m_folder(std::move(folder)) {}

  SceneLoadResult run(std::string_view text) {
    SceneLoadResult out;
    platform::JsonError error;
    std::optional<json> parsed = platform::parse_json(text, error);
    if (!parsed) {
      out.errors.push_back(error.message(m_label));
      return out;
    }
    json doc = std::move(*parsed);
    if (!doc.is_object()) {
      fail("", "the file must hold a JSON object");
      out.errors = m_errors;
      return out;
    }
    // Must come before building: build() knows only plain objects and would report an include
    // entry as an object without a name.
    if (!expand_scene_includes(doc, m_folder, m_label, m_errors)) {
      out.errors = m_errors;
      return out;
    }
    check_keys(doc, "", {"format", "scene", "objects", "templates", "comment"});
    std::int64_t format = 0;
    if (!doc.contains("format") || !whole(doc["format"], kFormat, kFormat, format))
      fail("", "\"format\" must be " + std::to_string(kFormat));
    // Read the name only once it is known to be a text: json::value() throws on other types.
    const bool named = doc.contains("scene") && doc["scene"].is_string();
    std::string name = named ? doc["scene"].get<std::string>() : std::string();
    if (name.empty()) fail("", "\"scene\" must name the scene");
    // Made even when the name is missing, so the objects can still be built and their mistakes
    // reported along with this one.
    m_scene = std::make_unique<Scene>(name);
    if (doc.contains("objects")) {
      if (!doc["objects"].is_array())
        fail("", "\"objects\" must be a list");
      else
        for (const auto& o : doc["objects"]) build(o, m_scene->root(), "");
    }
    if (doc.contains("templates")) {
      if (!doc["templates"].is_array())
        fail("", "\"templates\" must be a list");
      else
        for (const auto& o : doc["templates"]) {
          // A template has no place in the scene tree, so it is built under a throwaway parent and
          // then handed to the scene. The prefix marks its messages as "templates/...".
          auto holder = std::make_unique<Object>("");
          Object* t = build(o, *holder, "templates/");
          if (t) m_scene->add_template(holder->detach_child(t));
        }
    }
    // Skipped after any build error, since objects missing from the tree would only bring up
    // follow-on messages about references to them.
    if (m_errors.empty()) resolve();
    out.errors = m_errors;
    // After an error the half-built scene stays with the loader and is destroyed with it.
    if (m_errors.empty()) out.scene = std::move(m_scene);
    return out;
  }

 private:
  // ---- diagnostics ----
  void fail(const std::string& where, const std::string& what) override {
    // Messages past the fiftieth are dropped, but the list is then far from empty and the load
    // still fails.
    if (m_errors.size() < 50)
      m_errors.push_back(std::string(m_label) + ": " + (where.empty() ? "" : where + ": ") + what);
  }
  void check_keys(const json& j, const std::string& where, std::initializer_list<std::string_view> allowed) override {
    check_keys(j, where,
               [&](std::string_view k) { return std::find(allowed.begin(), allowed.end(), k) != allowed.end(); });
  }
  // Takes a test instead of a fixed list, because an object's allowed keys include those of the
  // component kinds.
  template <class Allowed>
  void check_keys(const json& j, const std::string& where, Allowed allowed) {
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!allowed(std::string_view(it.key()))) fail(where, "unknown key \"" + it.key() + "\"");
  }

  // ---- value readers ----
  // Every number is checked against the range of what it goes into before it is
  // narrowed: a float past its range would be infinite (and the conversion
  // undefined), an integer past its range would wrap (4294967300 read as 4).
  static constexpr double kFloatMax = std::numeric_limits<float>::max();

  /// A whole number within [lo, hi]. JSON keeps integers as 64-bit signed or
  /// unsigned values; both are compared as they are, never truncated first.
  static bool whole(const json& j, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    // Unsigned comes first because the library's is_number_integer() is true for unsigned values
    // too. Comparing before the cast keeps a value above the signed 64-bit range from turning
    // negative; a negative hi rules out every unsigned value.
    if (j.is_number_unsigned()) {
      const std::uint64_t u = j.get<std::uint64_t>();
      if (hi < 0 || u > static_cast<std::uint64_t>(hi)) return false;
      out = static_cast<std::int64_t>(u);
    } else if (j.is_number_integer()) {
      out = j.get<std::int64_t>();
    } else {
      // A number written with a fraction or exponent, such as 4.0, is stored as floating point and
      // refused.
      return false;
    }
    return out >= lo && out <= hi;
  }
  // Goes through a local value, so `out` keeps its default when the number is refused. Callers
  // count on this for fields that already hold one.
  static bool whole(const json& j, int lo, int hi, int& out) {
    std::int64_t v = 0;
    if (!whole(j, lo, hi, v)) return false;
    out = static_cast<int>(v);
    return true;
  }
  static bool whole(const json& j, std::uint8_t& out) {
    int v = 0;
    if (!whole(j, 0, 255, v)) return false;
    out = static_cast<std::uint8_t>(v);
    return true;
  }
  /// A number within [lo, hi], both inside float range.
  static bool real(const json& j, double lo, double hi, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // The finite test is needed besides the range: NaN compares false with both bounds and would
    // slip through. `out` is written only after every check.
    if (!std::isfinite(d) || d < lo || d > hi) return false;
    out = static_cast<float>(d);
    return true;
  }
  static bool finite_float(const json& j, float& out) { return real(j, -kFloatMax, kFloatMax, out); }
  bool num(const json& j, float& out) { return finite_float(j, out); }
  /// A number at least 0 (lengths, durations, times).
  static bool non_negative(const json& j, float& out) { return real(j, 0, kFloatMax, out); }
  // A single number serves for both axes, so 2 reads as [2, 2]. On failure the result is `def`,
  // not a half-read pair.
  Vec2 vec2(const json& j, const std::string& where, const char* key, Vec2 def, double lo = -kFloatMax) {
    Vec2 v;
    if (real(j, lo, kFloatMax, v.x)) return {v.x, v.x};
    if (j.is_array() && j.size() == 2 && real(j[0], lo, kFloatMax, v.x) && real(j[1], lo, kFloatMax, v.y)) return v;
    fail(where, std::string("\"") + key + "\" must be [x, y]" + (lo == 0 ? " of at least 0" : ""));
    return def;
  }
  Color color(const json& j, const std::string& where) {
    Color c;
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      auto hex = [&](std::size_t i) { return static_cast<std::uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)); };
      // Checking the length and every digit first means the stoi calls below cannot throw.
      // "#ff8000" gives 255, 128, 0 and, with no fourth pair, alpha 255.
      bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
      if (ok) {
        c = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : std::uint8_t{255}};
        return c;
      }
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      // Starts at 255 so that a list of three numbers comes out opaque.
      std::uint8_t v[4] = {255, 255, 255, 255};
      bool ok = true;
      for (std::size_t i = 0; i < j.size(); ++i) ok = whole(j[i], v[i]) && ok;
      if (ok) return {v[0], v[1], v[2], v[3]};
    }
    fail(where, "a colour must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] with 0..255");
    return c;
  }
  bool number(const json& j, FloatRange range, float& out) override { return real(j, range.lo, range.hi, out); }
  bool boolean(const json& j, const std::string& where, const char* key, bool def) override {
    if (j.is_boolean()) return j.get<bool>();
    fail(where, std::string("\"") + key + "\" must be true or false");
    return def;
  }
  std::string text(const json& j, const std::string& where, const char* key) override { return str(j, where, key); }
  Vec2 pair(const json& j, const std::string& where, const char* key, Vec2 def, bool at_least_zero) override {
    return vec2(j, where, key, def, at_least_zero ? 0 : -kFloatMax);
  }
  Vec2 anchor_of(const json& j, const std::string& where) override { return anchor(j, where); }
  // Only notes the binding; resolve() writes through the stored address, so `dest` must stay where
  // it is until then.
  void bind(Binding& dest, std::string text, const std::string& where, Object* from) override {
    m_bindings.push_back({nullptr, &dest, std::move(text), where, from});
  }
  std::string str(const json& j, const std::string& where, const char* key) {
    if (j.is_string()) return j.get<std::string>();
    fail(where, std::string("\"") + key + "\" must be a text");
    return {};
  }
  // A single text counts as a list of one. Results are appended to `dest` in resolve(), in the
  // order noted here.
  void bindings(const json& j, Bindings& dest, const std::string& where, const char* key, Object* from) {
    if (j.is_string()) {
      m_bindings.push_back({&dest, nullptr, j.get<std::string>(), where + ": " + key, from});
      return;
    }
    if (!j.is_array()) {
      fail(where, std::string("\"") + key + "\" must be a list of \"controller.operation\"");
      return;
    }
    for (const auto& b : j) {
      if (!b.is_string())
        fail(where, std::string("\"") + key + "\" entries must be texts");
      else
        m_bindings.push_back({&dest, nullptr, b.get<std::string>(), where + ": " + key, from});
    }
  }

  // ---- phase 1: build ----
  // `depth` counts the objects from the top of the list down to this one, 1 for a top-level object.
  Object* build(const json& j, Object& parent, const std::string& prefix, int depth = 1) {
    // Without a usable name nothing is added to the parent, and the entry's components and
    // children are not read either.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      fail(prefix + (parent.name().empty() ? "" : parent.path() + "/") + "?", "an object needs a \"name\" text");
      return nullptr;
    }
    std::string name = j["name"].get<std::string>();
    // The slash separates the parts of an object path, so such a name could not be found by path.
    // Building goes on to report further mistakes.
    if (name.find('/') != std::string::npos) fail(name, "object names cannot hold '/'");
    // Joined to the parent before anything else is read, because the path used in messages comes
    // from its place in the tree.
    Object* o = parent.add_child(std::make_unique<Object>(name));
    const std::string where = prefix + o->path();
    static constexpr std::string_view kObjectKeys[] = {"name",        "active",   "pos",           "rot",
                                                       "scale",       "anchor",   "size",          "alpha",
                                                       "controllers", "children", "reading_order", "in_reading_order",
                                                       "comment"};
    // Besides its own keys an object may carry the key of any known component kind, so a new kind
    // needs no change here.
    check_keys(j, where, [](std::string_view k) {
      return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) != std::end(kObjectKeys) ||
             component_kind_by_key(k) != nullptr;
    });
    if (j.contains("active")) o->set_active(boolean(j["active"], where, "active", true));
    if (j.contains("pos")) {
      // [x, y] or [x, y, z]: the depth is read like the other two.
      const json& pj = j["pos"];
      const bool with_z = pj.is_array() && pj.size() == 3;
      // For [1, 2, 5] only [1, 2] goes to vec2, and 5 is checked separately as the depth. A bare
      // number sets x and y and leaves the depth at 0.
      Vec2 p = vec2(with_z ? json::array({pj[0], pj[1]}) : pj, where, "pos", {});
      float z = 0;
      if (with_z && !finite_float(pj[2], z)) fail(where, "\"pos\" depth must be a number within float range");
      o->set_local_position({p.x, p.y, z});
    }
    if (j.contains("rot")) {
      float r = 0;
      if (!num(j["rot"], r)) fail(where, "\"rot\" must be a number of degrees");
      o->set_local_rotation(r);
    }
    if (j.contains("scale")) o->set_local_scale(vec2(j["scale"], where, "scale", {1, 1}));
    if (j.contains("anchor")) o->set_anchor(anchor(j["anchor"], where));
    // The last argument is the lower bound: sizes may be 0 but not negative, unlike positions and
    // scales.
    if (j.contains("size")) o->set_size(vec2(j["size"], where, "size", {}, 0));
    if (j.contains("reading_order")) o->set_reading_order(boolean(j["reading_order"], where, "reading_order", false));
    if (j.contains("in_reading_order"))
      o->set_in_reading_order(boolean(j["in_reading_order"], where, "in_reading_order", false));
    if (j.contains("alpha")) {
      float a = 1;
      if (!real(j["alpha"], 0, 1, a)) fail(where, "\"alpha\" must be a number from 0 to 1");
      o->set_alpha(a);
    }
    // Components are added in the order of the kind list, whatever the order of keys in the file.
    for (const ComponentKind* kind : component_kinds())
      if (j.contains(kind->key)) components(*kind, j[kind->key], *o, where + ": " + std::string(kind->key));
    if (j.contains("controllers")) controllers(j["controllers"], *o, where);
    if (j.contains("children")) {
      // An object at the deepest allowed level may still have an empty list of children. The bound
      // also limits how deep build() calls itself.
      if (!j["children"].is_array())
        fail(where, "\"children\" must be a list");
      else if (depth >= kMaxObjectNesting && !j["children"].empty())
        fail(where, "objects nest more than " + std::to_string(kMaxObjectNesting) + " deep");
      else
        for (const auto& c : j["children"]) build(c, *o, prefix, depth + 1);
    }
    return o;
  }

  Vec2 anchor(const json& j, const std::string& where) {
    // Named anchors run from -1 to 1 on each axis with y pointing up, so "top-left" is {-1, 1}.
    // Anything that is not a text is read as a pair, or as one number for both axes.
    if (j.is_string()) {
      static const std::pair<std::string_view, Vec2> names[] = {
          {"center", {0, 0}},    {"left", {-1, 0}},         {"right", {1, 0}},
          {"top", {0, 1}},       {"bottom", {0, -1}},       {"top-left", {-1, 1}},
          {"top-right", {1, 1}}, {"bottom-left", {-1, -1}}, {"bottom-right", {1, -1}},
      };
      for (auto& [n, v] : names)
        if (j.get<std::string>() == n) return v;
      fail(where, "unknown anchor \"" + j.get<std::string>() + "\"");
      return {};
    }
    return vec2(j, where, "anchor", {});
  }

  // A kind's part of an object: one component, or a list of them.
  void components(const ComponentKind& kind, const json& j, Object& o, const std::string& where) {
    // A kind that allows only one component passes its data on as it is; a list there is left for
    // component() or the kind's own loader to judge.
    if (!kind.list) return component(kind, j, o, where);
    if (!j.is_array()) return fail(where, "must be a list of " + std::string(kind.key) + " components");
    for (const auto& one : j) component(kind, one, o, where);
  }
  void component(const ComponentKind& kind, const json& j, Object& o, const std::string& where) {
    Component* c = o.add_component(kind.make());
    // A kind with its own load function takes over entirely: fields(), finish() and loaded() are
    // not called for it here.
    if (kind.load) return kind.load(*this, j, *c, where);
    if (!j.is_object()) return fail(where, kind.list ? "each entry must be an object" : "must be an object");
    FieldLoader f(*this, j, where, &o, FieldLoader::Style::Component);
    // The component names its fields, and each call reads one of them from the data. finish() must
    // follow, as it reports the keys that no call asked for.
    c->fields(f);
    f.finish();
    // Plain values are set by now, but object references and bindings are not: those wait for
    // resolve().
    c->loaded();
  }

  void controllers(const json& j, Object& o, const std::string& w) {
    if (!j.is_array()) return fail(w, "\"controllers\" must be a list");
    for (const auto& c : j) {
      if (!c.is_object() || !c.contains("kind") || !c["kind"].is_string()) {
        fail(w, "a controller needs a \"kind\"");
        continue;
      }
      check_keys(c, w, {"kind", "fields"});
      std::string kind = c["kind"].get<std::string>();
      auto ctl = m_reg.make(kind);
      if (!ctl) {
        fail(w, "unknown controller kind \"" + kind + "\"");
        continue;
      }
      // Attached before the controller joins the object and long before its fields are read.
      ctl->attach_engine(m_engine);
      auto* added = static_cast<Controller*>(o.add_component(std::move(ctl)));
      // Reading waits for resolve(), because a controller's references are looked up at once and
      // need the finished tree. Missing "fields" become an empty object, so required references
      // are still reported.
      m_fields.push_back({added, c.contains("fields") ? c["fields"] : json::object(), w + ": " + kind});
    }
  }

  // ---- declared fields ----
  // Reads the fields a component kind or a controller declares from its data.
  // Components are read while the tree is built, so their references wait for
  // the second phase; controllers are read in the second phase.
  class FieldLoader : public FieldVisitor {
   public:
    // Component puts references off to the second phase; Controller looks them up on the spot. It
    // also selects the wording of messages.
    enum class Style { Component, Controller };
    FieldLoader(Loader& l, const json& data, const std::string& where, Object* self, Style style)
        : m_l(l), m_f(data), m_where(where), m_self(self), m_style(style) {}

    // As in the other readers here, a missing key leaves `out` alone, so the default set by the
    // declaring class stands.
    void value(std::string_view k, bool& out) override {
      if (const json* v = get(k)) {
        if (v->is_boolean())
          out = v->get<bool>();
        else
          bad(k, "must be true or false");
      }
    }
    void value(std::string_view k, int& out, const IntRange& r) override {
      const json* v = get(k);
      // From here on the value is known to be wrong and only the message is chosen: the field's
      // own rule text if it has one, otherwise its range, as in "must be 0..10", or a general text
      // when the range is all of int.
      if (!v || whole(*v, r.lo, r.hi, out)) return;
      const bool full = r.lo == std::numeric_limits<int>::min() && r.hi == std::numeric_limits<int>::max();
      if (!r.rule.empty())
        bad(k, "must be " + r.rule);
      else if (m_style == Style::Controller)
        bad(k, !v->is_number_integer() ? "must be an integer"
               : full                  ? "is beyond the integer range"
                                       : "must be " + std::to_string(r.lo) + ".." + std::to_string(r.hi));
      else
        bad(k, full ? "must be an integer" : "must be " + std::to_string(r.lo) + ".." + std::to_string(r.hi));
    }
    void value(std::string_view k, float& out, FloatRange r) override {
      const json* v = get(k);
      if (!v || real(*v, r.lo, r.hi, out)) return;
      // A range covering all floats has no bounds worth printing, so it gets a wording of its own,
      // and so do 0 to 1 and "at least 0".
      const bool full = r.lo <= -std::numeric_limits<float>::max() && r.hi >= std::numeric_limits<float>::max();
      if (m_style == Style::Controller && !v->is_number())
        bad(k, "must be a number");
      else if (m_style == Style::Controller && full)
        bad(k, "is beyond the float range");
      else if (r.lo == 0 && r.hi == 1)
        bad(k, "must be a number from 0 to 1");
      else if (r.lo == 0 && r.hi >= std::numeric_limits<float>::max())
        bad(k, "must be a number of at least 0");
      else if (full)
        bad(k, "must be a number within float range");
      else
        bad(k, "must be a number from " + std::to_string(r.lo) + " to " + std::to_string(r.hi));
    }
    void value(std::string_view k, std::string& out) override {
      if (const json* v = get(k)) {
        if (v->is_string())
          out = v->get<std::string>();
        else
          bad(k, "must be a text");
      }
    }
    void value(std::string_view k, Color& out) override {
      if (const json* v = get(k)) out = m_l.color(*v, m_where);
    }
    void texts(std::string_view k, std::vector<std::string>& out) override {
      const json* v = get(k);
      if (!v) return;
      // The whole list is checked before `out` is cleared, so a bad entry leaves the default list
      // whole. A good list replaces the default, it does not extend it.
      const bool ok = v->is_array() && std::all_of(v->begin(), v->end(), [](const json& e) { return e.is_string(); });
      if (!ok) return bad(k, "must be a list of texts");
      out.clear();
      for (const auto& e : *v) out.push_back(e.get<std::string>());
    }
    void choice(std::string_view k, int& out, std::span<const Choice> names) override {
      const json* v = get(k);
      if (!v) return;
      // A text that matches no name falls through to the message below, just like a value of
      // another type.
      if (v->is_string())
        for (const Choice& c : names)
          if (c.name == v->get<std::string>()) {
            out = c.value;
            return;
          }
      std::string all;
      // Joins the names for the message: three of them read "a, b or c", two read "a or b".
      for (std::size_t i = 0; i < names.size(); ++i)
        all += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i].name);
      bad(k, "must be " + all);
    }
    void sprite(std::string_view k, std::shared_ptr<platform::Sprite>& out) override {
      std::string path;
      if (!resource(k, path)) return;
      // An empty path leaves `out` as it was. Without an engine only the type of the value is
      // checked, so a scene can be parsed with no resources loaded.
      if (!path.empty() && m_l.m_engine) out = m_l.m_engine->resources().sprite(path);
    }
    void clip(std::string_view k, std::shared_ptr<platform::Clip>& out, platform::ClipRole role) override {
      std::string path;
      if (!resource(k, path)) return;
      if (!path.empty() && m_l.m_engine) out = m_l.m_engine->resources().clip(path, role);
    }
    void flags(std::string_view k, Flags& out) override {
      const json* v = get(k);
      if (!v) return;
      if (!v->is_object()) return bad(k, "must map names to true/false");
      // Sets the names given and leaves other entries of `out` in place. A value of the wrong type
      // is reported and stored as false.
      for (auto it = v->begin(); it != v->end(); ++it)
        out[it.key()] = m_l.boolean(it.value(), m_where, "params", false);
    }
    void bindings(std::string_view k, Bindings& out) override {
      if (const json* v = get(k)) m_l.bindings(*v, out, m_where, std::string(k).c_str(), m_self);
    }
    void binding(std::string_view k, Binding& out) override {
      const json* v = get(k);
      if (!v) return;
      if (!v->is_string()) return bad(k, "must be \"controller.operation\"");
      m_l.bind(out, v->get<std::string>(), m_where + ": " + std::string(k), m_self);
    }
    // Call it after the declaring class has visited its fields, since a key counts as known only
    // once it was asked for.
    void finish() {
      if (!m_f.is_object())
        return m_l.fail(m_where, m_style == Style::Controller ? "\"fields\" must be an object" : "must be an object");
      for (auto it = m_f.begin(); it != m_f.end(); ++it)
        if (!m_used.count(it.key()))
          m_l.fail(m_where, (m_style == Style::Controller ? "unknown field \"" : "unknown key \"") + it.key() + "\"");
    }

   protected:
    void object_ref(std::string_view k, Object*& out, bool required, bool below_owner) override {
      std::string path;
      if (!ref_path(k, required, path)) return;
      // Captures copies of the place, key and path but the address of `out`, because the reader
      // may be gone when this runs while the component holding the field is still there.
      later([at = place(), &out, key = std::string(k), path, below_owner] { out = at.find(key, path, below_owner); });
    }
    void component_ref(std::string_view k, PartSlot slot, bool required, bool below_owner) override {
      std::string path;
      if (!ref_path(k, required, path)) return;
      later([at = place(), slot, key = std::string(k), path, below_owner] {
        Object* o = at.find(key, path, below_owner);
        if (!o) return;
        Component* c = slot.need->find(*o);
        // The object was found, but it must also carry a component of the needed kind; if not, the
        // slot stays unset and the load fails.
        if (c)
          slot.set(c);
        else if (at.style == Style::Controller)
          at.l->fail(at.where, "field " + key + ": object " + o->path() + " lacks the needed component");
        else
          at.l->fail(at.where, "the " + key + " object has no " + lower(slot.need->kind));
      });
    }

   private:
    static std::string lower(std::string_view s) {
      std::string out(s);
      // Passing a negative char to tolower is undefined, hence the step through unsigned char.
      for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return out;
    }
    void bad(std::string_view k, const std::string& what) {
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
      std::string message = m_style == Style::Controller ? "field " : "\"";
      message.append(k);
      message += m_style == Style::Controller ? " " : "\" ";
      message += what;
      m_l.fail(m_where, message);
    }
    const json* get(std::string_view k) {
      // Noted even when the key is absent or its value turns out wrong, so finish() does not
      // report it a second time as unknown.
      m_used.insert(std::string(k));
      if (!m_f.is_object()) return nullptr;
      auto it = m_f.find(std::string(k));
      return it == m_f.end() ? nullptr : &*it;
    }
    // True only for a text that is present; the text may be empty, which the callers check
    // themselves.
    bool resource(std::string_view k, std::string& path) {
      const json* v = get(k);
      if (!v) return false;
      if (!v->is_string()) {
        bad(k, "must be a text");
        return false;
      }
      path = v->get<std::string>();
      return true;
    }
    bool ref_path(std::string_view k, bool required, std::string& path) {
      const json* v = get(k);
      // A missing reference is an error only if the field requires it; otherwise the pointer keeps
      // its default.
      if (!v) {
        if (required) bad(k, "is not set");
        return false;
      }
      if (!v->is_string()) {
        bad(k, "must be an object path");
        return false;
      }
      path = v->get<std::string>();
      return true;
    }
    // Components wait for the whole tree; controllers are read once it stands.
    void later(std::function<void()> f) {
      if (m_style == Style::Component)
        m_l.m_late_refs.push_back(std::move(f));
      else
        f();
    }
    static Object* below(Object* o, std::string_view rest) {
      // Goes down one child per part of the path and yields null at the first part that is
      // missing. An empty path gives the starting object itself, which is how "." works.
      while (o && !rest.empty()) {
        const auto slash = rest.find('/');
        o = o->find_child(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      }
      return o;
    }
    // What a reference resolved later needs of this reader, which is gone by then.
    struct Place {
      Loader* l;
      std::string where;
      Object* self;
      Style style;
      Object* find(const std::string& key, const std::string& path, bool below_owner) const {
        // Three ways to read a path: below the declaring object when the field asks for it, also
        // below it for "." and "./x", and otherwise anywhere in the scene tree, inactive objects
        // included. Templates are outside that tree, so their parts can only be reached in the
        // first two ways.
        Object* o = nullptr;
        if (below_owner)
          o = below(self, path);
        else if (path == "." || path.rfind("./", 0) == 0)
          // Relative to the declaring object: how a template names its own parts.
          o = below(self, path == "." ? std::string_view{} : std::string_view(path).substr(2));
        else
          o = l->m_scene->find_any(path);
        // Reported here, so callers only need to test for null.
        if (!o) {
          if (below_owner)
            l->fail(where, "no child \"" + path + "\"");
          else if (style == Style::Controller)
            l->fail(where, "field " + key + ": no object \"" + path + "\"");
          else
            l->fail(where, "\"" + key + "\": no object \"" + path + "\"");
        }
        return o;
      }
    };
    Place place() const { return {&m_l, m_where, m_self, m_style}; }

    Loader& m_l;
    // Not a copy: the data must outlive the reader. References put off for later do not use it.
    const json& m_f;
    std::string m_where;
    Object* m_self;
    Style m_style;
    std::set<std::string> m_used;
  };

  // ---- phase 2: resolve ----
  bool resolve_binding(const std::string& text, const std::string& where, Binding& out, Object* from) {
    // The text reads "path:kind.operation" with the path optional. "Panel:Menu.open" splits into
    // the path "Panel", the kind "Menu" and the operation "open"; without a colon the path stays
    // empty.
    out.text = text;
    std::string target_path, rest = text;
    if (auto colon = text.find(':'); colon != std::string::npos) {
      target_path = text.substr(0, colon);
      rest = text.substr(colon + 1);
    }
    auto dot = rest.find('.');
    // Refuses a missing dot, an empty kind as in ".open" and an empty operation as in "Menu.".
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) {
      fail(where, "binding \"" + text + "\" must read controller.operation");
      return false;
    }
    std::string kind = rest.substr(0, dot), op = rest.substr(dot + 1);
    // Filled in order of preference, since the first controller of the right kind below is taken.
    std::vector<Controller*> candidates;
    if (target_path == ".") {
      // ".:kind.op": the nearest controller of that kind on the bound object or above it,
      // so a template's controls reach the controller of their own copy.
      for (Object* o = from; o; o = o->parent())
        for (const auto& c : o->components())
          if (c->is_controller()) candidates.push_back(static_cast<Controller*>(c.get()));
    } else if (!target_path.empty()) {
      // With a path only the controllers on that very object count, not those above or below it.
      Object* o = m_scene->find_any(target_path);
      if (!o) {
        fail(where, "binding \"" + text + "\": no object \"" + target_path + "\"");
        return false;
      }
      for (const auto& c : o->components())
        if (c->is_controller()) candidates.push_back(static_cast<Controller*>(c.get()));
    } else {
      // No path: the whole scene tree in hierarchy order, without the templates' own controllers.
      candidates = m_scene->controllers();
    }
    for (Controller* c : candidates) {
      if (c->kind() != kind) continue;
      out.target = c;
      out.op = c->find_op(op);
      // The first controller of the kind decides. If it lacks the operation the binding fails, and
      // later ones of the same kind are not tried.
      if (!out.op) {
        fail(where, "binding \"" + text + "\": controller " + kind + " has no operation " + op);
        return false;
      }
      return true;
    }
    fail(where, "binding \"" + text + "\": no controller " + kind + " in the scene");
    return false;
  }

  void resolve() {
    // The order matters: bindings come last because controllers may declare bindings among their
    // fields, and reading those adds to m_bindings.
    for (auto& f : m_late_refs) f();
    for (auto& f : m_fields) {
      FieldLoader b(*this, f.data, f.where, f.ctl->owner(), FieldLoader::Style::Controller);
      f.ctl->fields(b);
      b.finish();
    }
    for (auto& b : m_bindings) {
      // Resolved into a local first, so a binding that fails is neither appended nor written over
      // the destination.
      Binding x;
      if (!resolve_binding(b.text, b.where, x, b.from)) continue;
      if (b.list)
        b.list->push_back(x);
      else
        *b.one = x;
    }
  }

  // Exactly one of `list` and `one` is set. Both point into components or controllers of the tree
  // being built.
  struct PendingBinding {
    Bindings* list;  // appended to, or
    Binding* one;    // set
    std::string text, where;
    Object* from;  // the object whose control or animator is bound
  };
  struct PendingFields {
    Controller* ctl;
    json data;
    std::string where;
  };

  // A view, like the registry reference below: the caller's text must outlive the loader.
  std::string_view m_label;
  const Registry& m_reg;
  // May be null; sprites and clips are then not loaded.
  Engine* m_engine;
  std::unique_ptr<Scene> m_scene;
  std::vector<std::string> m_errors;
  std::vector<PendingBinding> m_bindings;
  std::vector<PendingFields> m_fields;
  std::vector<std::function<void()>> m_late_refs;
  std::filesystem::path m_folder;  // where included files are found; empty: none
};

}  // namespace

// The label heads the messages and also serves as the scene file's path within `folder` when
// includes are resolved, so the two must fit together.
SceneLoadResult parse_scene(std::string_view text, std::string_view label, const Registry& registry, Engine* engine,
                            const std::filesystem::path& folder) {
  Loader l(label, registry, engine, folder);
  return l.run(text);
}

SceneLoadResult load_scene_file(const std::filesystem::path& file, const Registry& registry, Engine* engine) {
  // Binary mode hands the parser the bytes as they are, without line-end conversion.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    SceneLoadResult r;
    r.errors.push_back(file.string() + ": cannot read the scene file");
    return r;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // Only the file name, because the folder is passed separately and include paths are taken
  // relative to it.
  const std::string label = file.filename().string();
  // A bare name such as "main.json" has no parent path. Passing that on as an empty folder would
  // forbid includes, so the current folder is named instead.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  return parse_scene(ss.str(), label, registry, engine, folder);
}

}  // namespace eng

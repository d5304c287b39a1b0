#include "engine/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/scene_include.h"
#include "engine/ui.h"
#include "platform/arabic_shaper.h"

namespace eng {

using nlohmann::json;

namespace {

constexpr int kFormat = 1;
constexpr int kMinPx = 4, kMaxPx = 400;  // text sizes, local units

class Loader {
 public:
  Loader(std::string_view label, const Registry& reg, Engine* engine, std::filesystem::path folder = {})
      : m_label(label), m_reg(reg), m_engine(engine), m_folder(std::move(folder)) {}

  SceneLoadResult run(std::string_view text) {
    SceneLoadResult out;
    json doc;
    try {
      doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
      out.errors.push_back(std::string(m_label) + ":" + std::to_string(line_of(text, e.byte)) + ": " + e.what());
      return out;
    } catch (const json::exception& e) {
      // A number beyond double range is reported as out_of_range, which carries no position.
      out.errors.push_back(std::string(m_label) + ": " + e.what());
      return out;
    }
    if (!doc.is_object()) {
      fail("", "the file must hold a JSON object");
      out.errors = m_errors;
      return out;
    }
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
          auto holder = std::make_unique<Object>("");
          Object* t = build(o, *holder, "templates/");
          if (t) m_scene->add_template(holder->detach_child(t));
        }
    }
    if (m_errors.empty()) resolve();
    out.errors = m_errors;
    if (m_errors.empty()) out.scene = std::move(m_scene);
    return out;
  }

 private:
  // ---- diagnostics ----
  static std::size_t line_of(std::string_view text, std::size_t byte) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i)
      if (text[i] == '\n') ++line;
    return line;
  }
  void fail(const std::string& where, const std::string& what) {
    if (m_errors.size() < 50)
      m_errors.push_back(std::string(m_label) + ": " + (where.empty() ? "" : where + ": ") + what);
  }
  void check_keys(const json& j, const std::string& where, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool ok = false;
      for (auto a : allowed) ok = ok || it.key() == a;
      if (!ok) fail(where, "unknown key \"" + it.key() + "\"");
    }
  }

  // ---- value readers ----
  // Every number is checked against the range of what it goes into before it is
  // narrowed: a float past its range would be infinite (and the conversion
  // undefined), an integer past its range would wrap (4294967300 read as 4).
  static constexpr double kFloatMax = std::numeric_limits<float>::max();

  /// A whole number within [lo, hi]. JSON keeps integers as 64-bit signed or
  /// unsigned values; both are compared as they are, never truncated first.
  static bool whole(const json& j, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (j.is_number_unsigned()) {
      const std::uint64_t u = j.get<std::uint64_t>();
      if (hi < 0 || u > static_cast<std::uint64_t>(hi)) return false;
      out = static_cast<std::int64_t>(u);
    } else if (j.is_number_integer()) {
      out = j.get<std::int64_t>();
    } else {
      return false;
    }
    return out >= lo && out <= hi;
  }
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
    if (!std::isfinite(d) || d < lo || d > hi) return false;
    out = static_cast<float>(d);
    return true;
  }
  static bool finite_float(const json& j, float& out) { return real(j, -kFloatMax, kFloatMax, out); }
  bool num(const json& j, float& out) { return finite_float(j, out); }
  /// A number at least 0 (lengths, durations, times).
  static bool non_negative(const json& j, float& out) { return real(j, 0, kFloatMax, out); }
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
      bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
      if (ok) {
        c = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : std::uint8_t{255}};
        return c;
      }
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      std::uint8_t v[4] = {255, 255, 255, 255};
      bool ok = true;
      for (std::size_t i = 0; i < j.size(); ++i) ok = whole(j[i], v[i]) && ok;
      if (ok) return {v[0], v[1], v[2], v[3]};
    }
    fail(where, "a colour must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] with 0..255");
    return c;
  }
  bool boolean(const json& j, const std::string& where, const char* key, bool def) {
    if (j.is_boolean()) return j.get<bool>();
    fail(where, std::string("\"") + key + "\" must be true or false");
    return def;
  }
  std::string str(const json& j, const std::string& where, const char* key) {
    if (j.is_string()) return j.get<std::string>();
    fail(where, std::string("\"") + key + "\" must be a text");
    return {};
  }
  void bindings(const json& j, Bindings& dest, const std::string& where, const char* key, Object* from) {
    if (j.is_string()) {
      m_bindings.push_back({&dest, j.get<std::string>(), where + ": " + key, from});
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
        m_bindings.push_back({&dest, b.get<std::string>(), where + ": " + key, from});
    }
  }

  // ---- phase 1: build ----
  Object* build(const json& j, Object& parent, const std::string& prefix) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      fail(prefix + (parent.name().empty() ? "" : parent.path() + "/") + "?", "an object needs a \"name\" text");
      return nullptr;
    }
    std::string name = j["name"].get<std::string>();
    if (name.find('/') != std::string::npos) fail(name, "object names cannot hold '/'");
    Object* o = parent.add_child(std::make_unique<Object>(name));
    const std::string where = prefix + o->path();
    check_keys(j, where,
               {"name", "active", "pos", "rot", "scale", "anchor", "size", "alpha", "image", "text", "button", "toggle",
                "dropdown", "audio", "animator", "controllers", "children", "comment"});
    if (j.contains("active")) o->set_active(boolean(j["active"], where, "active", true));
    if (j.contains("pos")) {
      // [x, y] or [x, y, z]: the depth is read like the other two.
      const json& pj = j["pos"];
      const bool with_z = pj.is_array() && pj.size() == 3;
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
    if (j.contains("size")) o->set_size(vec2(j["size"], where, "size", {}, 0));
    if (j.contains("alpha")) {
      float a = 1;
      if (!real(j["alpha"], 0, 1, a)) fail(where, "\"alpha\" must be a number from 0 to 1");
      o->set_alpha(a);
    }
    if (j.contains("image")) image(j["image"], *o, where);
    if (j.contains("text")) text(j["text"], *o, where);
    if (j.contains("button")) button(j["button"], *o, where);
    if (j.contains("toggle")) toggle(j["toggle"], *o, where);
    if (j.contains("dropdown")) dropdown(j["dropdown"], *o, where);
    if (j.contains("audio")) audio(j["audio"], *o, where);
    if (j.contains("animator")) animator(j["animator"], *o, where);
    if (j.contains("controllers")) controllers(j["controllers"], *o, where);
    if (j.contains("children")) {
      if (!j["children"].is_array())
        fail(where, "\"children\" must be a list");
      else
        for (const auto& c : j["children"]) build(c, *o, prefix);
    }
    return o;
  }

  Vec2 anchor(const json& j, const std::string& where) {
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

  void image(const json& j, Object& o, const std::string& w) {
    const std::string where = w + ": image";
    if (!j.is_object()) return fail(where, "must be an object");
    check_keys(j, where, {"sprite", "color", "shown", "fill", "radius", "preserve_aspect", "raycast", "cover"});
    auto* img = o.add<Image>();
    if (j.contains("sprite")) {
      std::string path = str(j["sprite"], where, "sprite");
      if (!path.empty() && m_engine) img->sprite = m_engine->resources().sprite(path);
    }
    if (j.contains("color")) img->color = color(j["color"], where);
    if (j.contains("shown")) img->shown = boolean(j["shown"], where, "shown", true);
    if (j.contains("fill")) img->fill = boolean(j["fill"], where, "fill", false);
    if (j.contains("radius") && !non_negative(j["radius"], img->corner_radius))
      fail(where, "\"radius\" must be a number of at least 0");
    if (j.contains("preserve_aspect"))
      img->preserve_aspect = boolean(j["preserve_aspect"], where, "preserve_aspect", true);
    if (j.contains("raycast")) img->raycast = boolean(j["raycast"], where, "raycast", true);
    if (j.contains("cover")) img->cover = boolean(j["cover"], where, "cover", false);
  }

  void text(const json& j, Object& o, const std::string& w) {
    const std::string where = w + ": text";
    if (!j.is_object()) return fail(where, "must be an object");
    check_keys(j, where, {"text", "arabic", "px", "color", "align", "bold", "shown", "raycast"});
    auto* t = o.add<Text>();
    if (j.contains("text")) t->text = str(j["text"], where, "text");
    if (j.contains("arabic") && boolean(j["arabic"], where, "arabic", false))
      t->text = platform::shape_arabic(t->text, false, false);
    if (j.contains("px") && !whole(j["px"], kMinPx, kMaxPx, t->px)) fail(where, "\"px\" must be 4..400");
    if (j.contains("color")) t->color = color(j["color"], where);
    if (j.contains("align")) {
      std::string a = str(j["align"], where, "align");
      if (a == "left")
        t->align = -1;
      else if (a == "center")
        t->align = 0;
      else if (a == "right")
        t->align = 1;
      else
        fail(where, "\"align\" must be left, center or right");
    }
    if (j.contains("bold")) t->bold = boolean(j["bold"], where, "bold", true);
    if (j.contains("shown")) t->shown = boolean(j["shown"], where, "shown", true);
    if (j.contains("raycast")) t->raycast = boolean(j["raycast"], where, "raycast", false);
  }

  void pressable(const json& j, Pressable& p, const std::string& where) {
    if (j.contains("on_down")) bindings(j["on_down"], p.on_down, where, "on_down", p.owner());
    if (j.contains("on_up")) bindings(j["on_up"], p.on_up, where, "on_up", p.owner());
    if (j.contains("interactable")) p.interactable = boolean(j["interactable"], where, "interactable", true);
  }

  void button(const json& j, Object& o, const std::string& w) {
    const std::string where = w + ": button";
    if (!j.is_object()) return fail(where, "must be an object");
    check_keys(j, where, {"on_click", "on_down", "on_up", "interactable"});
    auto* b = o.add<Button>();
    if (j.contains("on_click")) bindings(j["on_click"], b->on_click, where, "on_click", &o);
    pressable(j, *b, where);
  }

  void toggle(const json& j, Object& o, const std::string& w) {
    const std::string where = w + ": toggle";
    if (!j.is_object()) return fail(where, "must be an object");
    check_keys(j, where, {"on", "on_change", "on_down", "on_up", "interactable", "checkmark"});
    auto* t = o.add<Toggle>();
    if (j.contains("on")) t->set_on_silently(boolean(j["on"], where, "on", false));
    if (j.contains("on_change")) bindings(j["on_change"], t->on_change, where, "on_change", &o);
    if (j.contains("checkmark"))
      m_children_refs.push_back(
          {&o, str(j["checkmark"], where, "checkmark"), where, [t](Object* c) { t->checkmark = c; }});
    pressable(j, *t, where);
  }

  void dropdown(const json& j, Object& o, const std::string& w) {
    const std::string where = w + ": dropdown";
    if (!j.is_object()) return fail(where, "must be an object");
    check_keys(j, where,
               {"options", "arabic", "value", "on_change", "on_down", "on_up", "interactable", "caption", "item_px"});
    auto* d = o.add<Dropdown>();
    const bool arabic = j.contains("arabic") && boolean(j["arabic"], where, "arabic", false);
    if (j.contains("options")) {
      if (!j["options"].is_array())
        fail(where, "\"options\" must be a list of texts");
      else
        for (const auto& opt : j["options"]) {
          std::string s = str(opt, where, "options");
          d->options.push_back(arabic ? platform::shape_arabic(s, false, false) : s);
        }
    }
    if (j.contains("value")) {
      // One of the options (0 when there are none yet).
      const int last = std::max(0, static_cast<int>(d->options.size()) - 1);
      int v = 0;
      if (!whole(j["value"], 0, last, v))
        fail(where, "\"value\" must be an integer 0.." + std::to_string(last) + ", one of the options");
      else
        d->set_value_silently(v);
    }
    if (j.contains("item_px") && !whole(j["item_px"], kMinPx, kMaxPx, d->item_px))
      fail(where, "\"item_px\" must be 4..400");
    if (j.contains("on_change")) bindings(j["on_change"], d->on_change, where, "on_change", &o);
    if (j.contains("caption"))
      m_children_refs.push_back({&o, str(j["caption"], where, "caption"), where, [this, d, where](Object* c) {
                                   d->caption = c->get<Text>();
                                   if (!d->caption) fail(where, "the caption object has no text");
                                 }});
    pressable(j, *d, where);
  }

  void audio(const json& j, Object& o, const std::string& w) {
    const std::string where = w + ": audio";
    if (!j.is_array()) return fail(where, "must be a list of audio sources");
    for (const auto& a : j) {
      if (!a.is_object()) {
        fail(where, "each audio source must be an object");
        continue;
      }
      check_keys(a, where, {"clip", "loop", "volume", "play_on_awake", "mute"});
      auto* src = o.add<AudioSource>();
      if (a.contains("clip")) {
        std::string path = str(a["clip"], where, "clip");
        if (!path.empty() && m_engine) src->clip = m_engine->resources().clip(path);
      }
      if (a.contains("loop")) src->loop = boolean(a["loop"], where, "loop", false);
      if (a.contains("play_on_awake")) src->play_on_awake = boolean(a["play_on_awake"], where, "play_on_awake", false);
      if (a.contains("mute")) src->set_mute(boolean(a["mute"], where, "mute", false));
      if (a.contains("volume")) {
        float v = 1;
        if (!real(a["volume"], 0, 1, v)) fail(where, "\"volume\" must be a number from 0 to 1");
        src->set_volume(v);
      }
    }
  }

  void animator(const json& j, Object& o, const std::string& w) {
    const std::string where = w + ": animator";
    if (!j.is_object()) return fail(where, "must be an object");
    check_keys(j, where, {"params", "states", "clips"});
    auto* an = o.add<Animator>();
    if (j.contains("params")) {
      if (!j["params"].is_object())
        fail(where, "\"params\" must map names to true/false");
      else
        for (auto it = j["params"].begin(); it != j["params"].end(); ++it)
          an->declare(it.key(), boolean(it.value(), where, "params", false));
    }
    if (j.contains("clips")) {
      if (!j["clips"].is_object())
        fail(where, "\"clips\" must map names to clips");
      else
        for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) {
          m_clip_owner = &o;
          clip(it.value(), an->clips[it.key()], where + ": clip " + it.key());
        }
    }
    if (j.contains("states")) {
      if (!j["states"].is_array())
        fail(where, "\"states\" must be a list");
      else
        for (const auto& s : j["states"]) {
          if (!s.is_object()) {
            fail(where, "a state must be an object");
            continue;
          }
          check_keys(s, where, {"name", "when", "clip"});
          AnimState st;
          st.name = s.contains("name") ? str(s["name"], where, "name") : "";
          if (s.contains("clip")) {
            st.clip = str(s["clip"], where, "clip");
            if (!st.clip.empty() && !an->clips.count(st.clip))
              fail(where, "state " + st.name + " names the unknown clip \"" + st.clip + "\"");
          }
          if (s.contains("when")) {
            if (!s["when"].is_object())
              fail(where, "\"when\" must map parameters to true/false");
            else
              for (auto it = s["when"].begin(); it != s["when"].end(); ++it) {
                st.when[it.key()] = boolean(it.value(), where, "when", false);
                if (!an->params().count(it.key())) an->declare(it.key(), false);
              }
          }
          an->states.push_back(std::move(st));
        }
    }
  }

  void clip(const json& j, AnimClip& c, const std::string& where) {
    if (!j.is_object()) return fail(where, "must be an object");
    check_keys(j, where, {"duration", "loop", "tracks", "events"});
    if (j.contains("duration") && !non_negative(j["duration"], c.duration))
      fail(where, "\"duration\" must be seconds, at least 0");
    if (j.contains("loop")) c.loop = boolean(j["loop"], where, "loop", false);
    if (j.contains("tracks")) {
      if (!j["tracks"].is_array()) return fail(where, "\"tracks\" must be a list");
      for (const auto& t : j["tracks"]) {
        check_keys(t, where, {"target", "prop", "keys", "ease", "from_current"});
        AnimTrack tr;
        if (t.contains("target")) tr.target = str(t["target"], where, "target");
        if (!t.contains("prop") || !t["prop"].is_string() || !parse_anim_prop(t["prop"].get<std::string>(), tr.prop))
          fail(where, "a track needs \"prop\": x, y, dx, dy, scale, sx, sy, rot, alpha, r, g, b or a");
        if (t.contains("ease")) tr.ease = boolean(t["ease"], where, "ease", true);
        if (t.contains("from_current")) tr.from_current = boolean(t["from_current"], where, "from_current", false);
        if (t.contains("keys") && t["keys"].is_array()) {
          float last = -1;
          for (const auto& k : t["keys"]) {
            float kt = 0, kv = 0;
            if (!k.is_array() || k.size() != 2 || !non_negative(k[0], kt) || !num(k[1], kv)) {
              fail(where, "a key must be [time, value], the time at least 0");
              continue;
            }
            if (kt < last) fail(where, "key times must rise");
            last = kt;
            tr.keys.emplace_back(kt, kv);
          }
        } else {
          fail(where, "a track needs \"keys\": [[time, value], ...]");
        }
        c.tracks.push_back(std::move(tr));
      }
    }
    if (j.contains("events")) {
      if (!j["events"].is_array()) return fail(where, "\"events\" must be a list");
      c.events.reserve(j["events"].size());
      for (const auto& e : j["events"]) {
        check_keys(e, where, {"t", "call"});
        AnimEvent ev;
        if (!e.contains("t") || !non_negative(e["t"], ev.time))
          fail(where, "an event needs \"t\" in seconds, at least 0");
        c.events.push_back(ev);
        if (e.contains("call") && e["call"].is_string())
          m_event_calls.push_back({&c, c.events.size() - 1, e["call"].get<std::string>(), where, m_clip_owner});
        else
          fail(where, "an event needs \"call\": \"controller.operation\"");
      }
    }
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
      ctl->attach_engine(m_engine);
      auto* added = static_cast<Controller*>(o.add_component(std::move(ctl)));
      m_fields.push_back({added, c.contains("fields") ? c["fields"] : json::object(), w + ": " + kind});
    }
  }

  // ---- phase 2: resolve ----
  class Binder : public FieldBinder {
   public:
    Binder(Loader& l, const json& f, const std::string& where, Object* self)
        : m_l(l), m_f(f), m_where(where), m_self(self) {}
    void value(std::string_view field, int& out) override {
      if (const json* v = get(field)) {
        if (!v->is_number_integer())
          m_l.fail(m_where, "field " + std::string(field) + " must be an integer");
        else if (!whole(*v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), out))
          m_l.fail(m_where, "field " + std::string(field) + " is beyond the integer range");
      }
    }
    void value(std::string_view field, float& out) override {
      if (const json* v = get(field)) {
        if (!v->is_number())
          m_l.fail(m_where, "field " + std::string(field) + " must be a number");
        else if (!finite_float(*v, out))
          m_l.fail(m_where, "field " + std::string(field) + " is beyond the float range");
      }
    }
    void value(std::string_view field, std::string& out) override {
      if (const json* v = get(field)) {
        if (v->is_string())
          out = v->get<std::string>();
        else
          m_l.fail(m_where, "field " + std::string(field) + " must be a text");
      }
    }
    void finish() {
      if (!m_f.is_object()) return m_l.fail(m_where, "\"fields\" must be an object");
      for (auto it = m_f.begin(); it != m_f.end(); ++it)
        if (!m_used.count(it.key())) m_l.fail(m_where, "unknown field \"" + it.key() + "\"");
    }

   protected:
    Object* lookup(std::string_view field, bool required) override {
      const json* v = get(field);
      if (!v) {
        if (required) m_l.fail(m_where, "field " + std::string(field) + " is not set");
        return nullptr;
      }
      if (!v->is_string()) {
        m_l.fail(m_where, "field " + std::string(field) + " must be an object path");
        return nullptr;
      }
      const std::string path = v->get<std::string>();
      Object* o = nullptr;
      if (path == "." || path.rfind("./", 0) == 0) {
        // Relative to the controller's own object: how a template names its own parts.
        o = m_self;
        std::string_view rest = path == "." ? std::string_view{} : std::string_view(path).substr(2);
        while (o && !rest.empty()) {
          const auto slash = rest.find('/');
          o = o->find_child(rest.substr(0, slash));
          rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        }
      } else {
        o = m_l.m_scene->find_any(path);
      }
      if (!o) m_l.fail(m_where, "field " + std::string(field) + ": no object \"" + path + "\"");
      return o;
    }
    void missing_component(std::string_view field, Object* o) override {
      m_l.fail(m_where, "field " + std::string(field) + ": object " + o->path() + " lacks the needed component");
    }

   private:
    const json* get(std::string_view field) {
      m_used.insert(std::string(field));
      if (!m_f.is_object()) return nullptr;
      auto it = m_f.find(std::string(field));
      return it == m_f.end() ? nullptr : &*it;
    }
    Loader& m_l;
    const json& m_f;
    std::string m_where;
    Object* m_self;
    std::set<std::string> m_used;
  };

  bool resolve_binding(const std::string& text, const std::string& where, Binding& out, Object* from) {
    out.text = text;
    std::string target_path, rest = text;
    if (auto colon = text.find(':'); colon != std::string::npos) {
      target_path = text.substr(0, colon);
      rest = text.substr(colon + 1);
    }
    auto dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) {
      fail(where, "binding \"" + text + "\" must read controller.operation");
      return false;
    }
    std::string kind = rest.substr(0, dot), op = rest.substr(dot + 1);
    std::vector<Controller*> candidates;
    if (target_path == ".") {
      // ".:kind.op": the nearest controller of that kind on the bound object or above it,
      // so a template's controls reach the controller of their own copy.
      for (Object* o = from; o; o = o->parent())
        for (const auto& c : o->components())
          if (auto* ctl = dynamic_cast<Controller*>(c.get())) candidates.push_back(ctl);
    } else if (!target_path.empty()) {
      Object* o = m_scene->find_any(target_path);
      if (!o) {
        fail(where, "binding \"" + text + "\": no object \"" + target_path + "\"");
        return false;
      }
      for (const auto& c : o->components())
        if (auto* ctl = dynamic_cast<Controller*>(c.get())) candidates.push_back(ctl);
    } else {
      candidates = m_scene->controllers();
    }
    for (Controller* c : candidates) {
      if (c->kind() != kind) continue;
      out.target = c;
      out.op = c->find_op(op);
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
    for (auto& ref : m_children_refs) {
      Object* c = ref.base;
      std::string_view rest = ref.path;
      while (c && !rest.empty()) {
        auto slash = rest.find('/');
        c = c->find_child(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      }
      if (!c)
        fail(ref.where, "no child \"" + ref.path + "\"");
      else
        ref.apply(c);
    }
    for (auto& f : m_fields) {
      Binder b(*this, f.data, f.where, f.ctl->owner());
      f.ctl->fields(b);
      b.finish();
    }
    for (auto& b : m_bindings) {
      Binding x;
      if (resolve_binding(b.text, b.where, x, b.from)) b.dest->push_back(x);
    }
    for (auto& e : m_event_calls) resolve_binding(e.text, e.where, e.clip->events[e.index].call, e.from);
  }

  struct PendingBinding {
    Bindings* dest;
    std::string text, where;
    Object* from;  // the object whose control or animator is bound
  };
  struct PendingFields {
    Controller* ctl;
    json data;
    std::string where;
  };
  struct PendingChild {
    Object* base;
    std::string path, where;
    std::function<void(Object*)> apply;
  };
  struct PendingEvent {
    AnimClip* clip;
    std::size_t index;
    std::string text, where;
    Object* from;
  };

  std::string_view m_label;
  const Registry& m_reg;
  Engine* m_engine;
  std::unique_ptr<Scene> m_scene;
  std::vector<std::string> m_errors;
  std::vector<PendingBinding> m_bindings;
  std::vector<PendingFields> m_fields;
  std::vector<PendingChild> m_children_refs;
  std::vector<PendingEvent> m_event_calls;
  Object* m_clip_owner = nullptr;
  std::filesystem::path m_folder;  // where included files are found; empty: none
};

}  // namespace

SceneLoadResult parse_scene(std::string_view text, std::string_view label, const Registry& registry, Engine* engine,
                            const std::filesystem::path& folder) {
  Loader l(label, registry, engine, folder);
  return l.run(text);
}

SceneLoadResult load_scene_file(const std::filesystem::path& file, const Registry& registry, Engine* engine) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    SceneLoadResult r;
    r.errors.push_back(file.string() + ": cannot read the scene file");
    return r;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string label = file.filename().string();
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  return parse_scene(ss.str(), label, registry, engine, folder);
}

}  // namespace eng

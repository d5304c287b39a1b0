/*
 * Turns JSON descriptions of particle effects into a library of linked templates, and samples
 * their size and colour curves at a point in a particle's life. TemplateLibrary::load reads a file
 * and hands its JSON to parse, which runs parse_template on each entry, then links child effects
 * by name, then rejects loops among them. That order matters: linking needs the whole list, and
 * the loop search follows the links. Messages from these steps gather in one local list, and the
 * new templates enter the library only if it stays empty.
 */
#include "engine/particles/particle_template.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>

#include "engine/def_reader.h"

namespace eng::particles {

namespace {

using json = nlohmann::json;
// The gravity error in parse_template spells this limit out as "a million units", so change both
// together.
constexpr float kBig = 1e6f;

// A number or [min, max] within lo..hi.
void range(DefReader& r, const json& obj, std::string_view path, const char* key, FloatRange& out, float lo, float hi) {
  // A missing key is no error: out keeps what it held, which for a fresh template is the default
  // in the header.
  auto it = obj.find(key);
  if (it == obj.end()) return;
  const std::string at = DefReader::join(path, key);
  FloatRange v;
  bool ok = false;
  // A plain number gives a range of no width: 5 is stored as min 5, max 5.
  if (DefReader::finite_float(*it, v.min)) {
    v.max = v.min;
    ok = true;
  } else if (it->is_array() && it->size() == 2 && DefReader::finite_float((*it)[0], v.min) &&
             DefReader::finite_float((*it)[1], v.max)) {
    ok = true;
  }
  if (!ok) return r.fail(at, "must be a number or [min, max]");
  if (v.min > v.max) return r.fail(at, "its min is above its max");
  // With min <= max settled above, one test at each end covers the whole range. Both limits are
  // themselves allowed.
  if (v.min < lo || v.max > hi) {
    return r.fail(at, "must lie from " + std::to_string(static_cast<long long>(lo)) + " to " +
                          std::to_string(static_cast<long long>(hi)));
  }
  out = v;
}

// [[t, value], ...] with t rising from 0 to 1.
template <typename Key, typename ReadValue>
void keys(DefReader& r, const json& obj, std::string_view path, const char* key, std::vector<Key>& out,
          ReadValue read_value) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  const std::string at = DefReader::join(path, key);
  if (!it->is_array() || it->empty()) return r.fail(at, "must be a list of [t, value] with t from 0 to 1");
  // Filled apart from out, so a bad entry halfway through leaves the earlier curve whole.
  std::vector<Key> keys;
  float last = -1;
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& e = (*it)[i];
    const std::string ei = DefReader::index(at, i);
    Key k;
    if (!e.is_array() || e.size() != 2 || !DefReader::finite_float(e[0], k.t) || k.t < 0 || k.t > 1)
      return r.fail(ei, "must be [t, value] with t from 0 to 1");
    // Equal times pass, which allows a sudden step: with size keys (0, 1), (0.5, 1), (0.5, 2), (1,
    // 2) the scale is 1 up to and including 0.5 and 2 after it. The samplers need this order, as
    // they stop at the first key not before life.
    if (k.t < last) return r.fail(ei, "times must rise");
    last = k.t;
    if (!read_value(e[1], ei, k)) return;
    keys.push_back(k);
  }
  out = std::move(keys);
}

void children(DefReader& r, const json& obj, std::string_view path, const char* key, std::vector<ChildEffect>& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  const std::string at = DefReader::join(path, key);
  if (!it->is_array()) return r.fail(at, "must be a list of template names or {\"template\", \"chance\"}");
  // A list in the JSON replaces the children already in out rather than adding to them.
  out.clear();
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& e = (*it)[i];
    const std::string ei = DefReader::index(at, i);
    ChildEffect c;
    if (e.is_string()) {
      c.name = e.get<std::string>();
    } else if (e.is_object()) {
      r.known_keys(e, ei, {"template", "chance"});
      r.text(e, ei, "template", c.name);
      r.number(e, ei, "chance", c.chance, 0, 1);
    }
    // Also catches entries that are neither text nor an object, since those leave the name unset.
    // The loop goes on, so later entries are still checked.
    if (c.name.empty()) {
      r.fail(ei, "must name a template");
      continue;
    }
    out.push_back(std::move(c));
  }
}

}  // namespace

float size_at(const ParticleTemplate& t, float life) {
  const auto& k = t.size_over_life;
  // Parsing never leaves a curve empty, because keys() refuses an empty list and the default has
  // two keys. This covers templates filled in by code.
  if (k.empty()) return 1;
  if (life <= k.front().t) return k.front().scale;
  for (std::size_t i = 1; i < k.size(); ++i) {
    if (life <= k[i].t) {
      // With keys (0, 1), (0.5, 3), (1, 0) and life 0.75, the loop stops at the last key: span is
      // 0.5, f is 0.5 and the scale is 3 + (0 - 3) * 0.5 = 1.5.
      const float span = k[i].t - k[i - 1].t;
      const float f = span > 0 ? (life - k[i - 1].t) / span : 1.0f;
      return k[i - 1].scale + (k[i].scale - k[i - 1].scale) * f;
    }
  }
  return k.back().scale;
}

Color colour_at(const ParticleTemplate& t, float life) {
  const auto& k = t.colour_over_life;
  if (k.empty()) return {};
  auto mix = [](Color a, Color b, float f) {
    // Floats are needed because y may be below x: from 200 to 100 at f = 0.25 gives 200 - 25 + 0.5
    // = 175.5, stored as 175. f must stay within 0..1, or the result may not fit the byte.
    auto ch = [f](std::uint8_t x, std::uint8_t y) {
      // Between x and y (0..255), so adding a half and truncating rounds it.
      return static_cast<std::uint8_t>(static_cast<float>(x) + (static_cast<float>(y) - x) * f + 0.5f);
    };
    return Color{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
  };
  if (life <= k.front().t) return k.front().colour;
  for (std::size_t i = 1; i < k.size(); ++i) {
    if (life <= k[i].t) {
      const float span = k[i].t - k[i - 1].t;
      return mix(k[i - 1].colour, k[i].colour, span > 0 ? (life - k[i - 1].t) / span : 1.0f);
    }
  }
  return k.back().colour;
}

bool parse_template(const json& j, std::string_view path, ParticleTemplate& out, std::vector<std::string>& errors) {
  DefReader r(errors);
  if (!r.object(j, path)) return false;
  r.known_keys(j, path,
               {"texture",
                "shape",
                "blend",
                "burst",
                "rate",
                "duration",
                "lifetime",
                "speed",
                "angle",
                "size",
                "spin",
                "rotation",
                "spread",
                "gravity",
                "drag",
                "size_over_life",
                "colour_over_life",
                "palette",
                "palette_per",
                "with",
                "on_death"});
  // The current value goes in as an index into the list of names, and the chosen index comes back.
  // The same pattern serves "blend", whose names must stay in the order of the Blend enum, and
  // "palette_per".
  int shape = out.flat ? 1 : 0;
  r.choice(j, path, "shape", {"picture", "square"}, shape);
  out.flat = shape == 1;
  if (out.flat) {
    if (j.contains("texture")) r.fail(DefReader::join(path, "texture"), "a flat square has no picture");
  } else if (!j.contains("texture")) {
    r.fail(DefReader::join(path, "texture"), "is missing (a sprite path such as \"fx/sparkle\")");
  }
  r.text(j, path, "texture", out.texture);
  if (j.contains("texture") && out.texture.empty()) r.fail(DefReader::join(path, "texture"), "must name a sprite");
  // Keeps the rule that a flat template has an empty texture, even when the JSON wrongly gave one.
  if (out.flat) out.texture.clear();
  int blend = static_cast<int>(out.blend);
  r.choice(j, path, "blend", {"alpha", "additive"}, blend);
  out.blend = static_cast<Blend>(blend);

  r.integer(j, path, "burst", out.burst, 0, 10000);
  r.number(j, path, "rate", out.rate, 0, 10000);
  r.number(j, path, "duration", out.duration, 0, 3600);
  range(r, j, path, "lifetime", out.lifetime, 0, 600);
  // range() accepts its limits, so a lifetime of 0 or [0, 2] gets through it and is refused here.
  // Testing min is enough, as max is never below it.
  if (out.lifetime.min <= 0 && j.contains("lifetime"))
    r.fail(DefReader::join(path, "lifetime"), "must be above 0 seconds");
  range(r, j, path, "speed", out.speed, 0, kBig);
  range(r, j, path, "angle", out.angle, -3600, 3600);
  range(r, j, path, "size", out.size, 0, kBig);
  range(r, j, path, "spin", out.spin, -kBig, kBig);
  range(r, j, path, "rotation", out.rotation, -3600, 3600);
  r.number(j, path, "spread", out.spread, 0, kBig);
  r.vec2(j, path, "gravity", out.gravity);
  if (std::fabs(out.gravity.x) > kBig || std::fabs(out.gravity.y) > kBig) {
    r.fail(DefReader::join(path, "gravity"), "must be within a million units a second squared");
    out.gravity = {};
  }
  r.number(j, path, "drag", out.drag, 0, 100);

  keys(r, j, path, "size_over_life", out.size_over_life, [&](const json& v, const std::string& at, SizeKey& k) {
    if (DefReader::finite_float(v, k.scale) && k.scale >= 0 && k.scale <= 1000) return true;
    r.fail(at, "the size must be a number from 0 to 1000");
    return false;
  });
  keys(r, j, path, "colour_over_life", out.colour_over_life,
       [&](const json& v, const std::string& at, ColourKey& k) { return r.colour_value(v, at, k.colour); });

  // A given palette replaces the old one. A colour that cannot be read is left out while the rest
  // are still checked.
  if (auto it = j.find("palette"); it != j.end()) {
    const std::string at = DefReader::join(path, "palette");
    out.palette.clear();
    if (!it->is_array()) {
      r.fail(at, "must be a list of colours");
    } else {
      for (std::size_t i = 0; i < it->size(); ++i) {
        Color c;
        if (r.colour_value((*it)[i], DefReader::index(at, i), c)) out.palette.push_back(c);
      }
    }
  }
  int per = out.palette_per_effect ? 1 : 0;
  r.choice(j, path, "palette_per", {"particle", "effect"}, per);
  out.palette_per_effect = per == 1;

  children(r, j, path, "with", out.with);
  children(r, j, path, "on_death", out.on_death);
  // A rate needs a duration to emit: 20 a second for 0 seconds gives nothing. A template with no
  // particles may still serve to start others through "with", but "on_death" does not count, since
  // no particle would die to trigger it.
  if (out.burst == 0 && (out.rate <= 0 || out.duration <= 0) && out.with.empty())
    r.fail(path, "emits nothing: give it a \"burst\", or a \"rate\" with a \"duration\", or effects \"with\" it");
  return r.ok();
}

bool TemplateLibrary::parse(const json& j, std::string_view label, std::vector<std::string>& errors) {
  // Destroys the old templates before anything is checked, so pointers from an earlier find() are
  // dead even if this parse fails.
  m_templates.clear();
  // Kept apart from errors, which may already hold messages about other files. Success is judged
  // by this list alone, and the label is put before each message at the end.
  std::vector<std::string> found;
  DefReader r(found);
  const std::string prefix = std::string(label);
  int format = 0;
  if (!r.object(j, "")) {
    errors.push_back(prefix + ": the file must hold a JSON object");
    return false;
  }
  r.known_keys(j, "", {"format", "templates"});
  r.integer(j, "", "format", format, 1, 1);
  if (!j.contains("format")) r.fail("format", "must be 1");
  auto it = j.find("templates");
  std::vector<std::unique_ptr<ParticleTemplate>> list;
  if (it == j.end() || !it->is_object()) {
    r.fail("templates", "must be an object of named templates");
  } else {
    for (auto t = it->begin(); t != it->end(); ++t) {
      auto tmpl = std::make_unique<ParticleTemplate>();
      tmpl->name = t.key();
      // The result is ignored because found records the failure. A faulty template still joins the
      // list, so that effects naming it do not also report it as unknown.
      parse_template(t.value(), t.key(), *tmpl, found);
      list.push_back(std::move(tmpl));
    }
  }
  auto find_in = [&](const std::string& name) -> ParticleTemplate* {
    for (auto& t : list)
      if (t->name == name) return t.get();
    return nullptr;
  };
  for (auto& t : list) {
    for (auto* kids : {&t->with, &t->on_death}) {
      const char* key = kids == &t->with ? "with" : "on_death";
      for (std::size_t i = 0; i < kids->size(); ++i) {
        ChildEffect& c = (*kids)[i];
        // Points at the object held by the unique_ptr, not at a slot in the vector, so the link
        // survives moving list into the library.
        c.resolved = find_in(c.name);
        if (!c.resolved)
          r.fail(DefReader::index(DefReader::join(t->name, key), i), "no template named \"" + c.name + "\"");
      }
    }
  }
  // An effect that starts itself again, however indirectly, would never end.
  std::function<bool(const ParticleTemplate*, std::set<const ParticleTemplate*>&)> loops =
      [&](const ParticleTemplate* t, std::set<const ParticleTemplate*>& path) {
        // path holds only the chain from the starting template down to t, so meeting t there again
        // means a loop. The chance of a child plays no part.
        if (!path.insert(t).second) return true;
        for (auto* kids : {&t->with, &t->on_death})
          for (const ChildEffect& c : *kids)
            if (c.resolved && loops(c.resolved, path)) return true;
        // Taking t off the chain lets effects share a child: A starting B and C, which both start
        // D, is no loop.
        path.erase(t);
        return false;
      };
  // Each start needs a fresh set, because a walk that finds a loop returns without emptying its
  // own. A template that merely leads into a loop is reported as well.
  for (auto& t : list) {
    std::set<const ParticleTemplate*> path;
    if (loops(t.get(), path)) r.fail(t->name, "its child effects lead back to an effect already started");
  }
  for (const std::string& e : found) errors.push_back(prefix + ": " + e);
  if (!found.empty()) return false;
  m_templates = std::move(list);
  return true;
}

bool TemplateLibrary::load(const std::filesystem::path& file, std::vector<std::string>& errors) {
  // Done here too, because the early returns below never reach parse() and must also leave the
  // library empty.
  m_templates.clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back(file.string() + ": cannot be read");
    return false;
  }
  json j;
  try {
    j = json::parse(in);
  } catch (const json::exception& e) {
    errors.push_back(file.string() + ": " + e.what());
    return false;
  }
  return parse(j, file.string(), errors);
}

// The pointer stays owned by the library and lasts until the next parse() or load(), or the
// library's end. An unknown name gives null.
const ParticleTemplate* TemplateLibrary::find(std::string_view name) const {
  for (const auto& t : m_templates)
    if (t->name == name) return t.get();
  return nullptr;
}

std::vector<std::string> TemplateLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& t : m_templates) out.push_back(t->name);
  return out;
}

}  // namespace eng::particles

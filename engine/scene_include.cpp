/*
 * Expands include entries of a scene document in place before the loader builds anything from it.
 * expand_scene_includes hands the document to an Expander, whose list() walks each object list and
 * calls include() for every include entry; that loads the part, expands the part's own includes by
 * calling list() again, and then applies the overrides. The stack of open files drives the cycle
 * and depth checks, and parsed parts are kept so a repeated include reads its file once. Errors
 * are collected as messages, and a failed include stands for no objects, so the walk goes on.
 */
#include "engine/scene_include.h"

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/json_text.h"

namespace eng {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The scene file itself counts as one, so 15 nested parts fit below it and the next level is
// refused.
constexpr std::size_t kMaxNesting = 16;     // files open at once: a chain deeper than this is a mistake
constexpr std::size_t kMaxIncludes = 1000;  // per scene, repeats counted: bounds a fan-out of parts
// 8 MB, or 8388608 bytes; the message shifts it back by 20 to print 8.
constexpr std::uintmax_t kMaxPartBytes = 8u << 20;

class Expander {
 public:
  Expander(fs::path folder, std::vector<std::string>& errors) : m_folder(std::move(folder)), m_errors(errors) {}

  // `file` is the path of the file being expanded, relative to the scene folder.
  void document(json& doc, const fs::path& file) {
    // The scene file goes on the stack first, so a part that includes the scene again is caught as
    // a cycle.
    m_stack.push_back(file.generic_string());
    for (const char* key : {"objects", "templates"})
      if (doc.contains(key)) list(doc[key], file);
    m_stack.pop_back();
  }

 private:
  void fail(const fs::path& file, const std::string& include, const std::string& what) {
    if (m_errors.size() < 50) m_errors.push_back(file.generic_string() + ": include \"" + include + "\": " + what);
  }

  // Rebuilds the list so that one entry can become none or many while the order holds: [A, include
  // of two, B] ends as four objects. Included objects arrive already expanded and are not walked
  // again.
  void list(json& objects, const fs::path& file) {
    if (!objects.is_array()) return;  // the loader names the wrong type
    json out = json::array();
    for (json& entry : objects) {
      if (entry.is_object() && entry.contains("include")) {
        for (json& o : include(entry, file)) out.push_back(std::move(o));
        continue;
      }
      if (entry.is_object() && entry.contains("children")) list(entry["children"], file);
      out.push_back(std::move(entry));
    }
    objects = std::move(out);
  }

  // The objects an include entry stands for; none after an error.
  json include(const json& entry, const fs::path& file) {
    const json& target = entry["include"];
    if (!target.is_string() || target.get<std::string>().empty()) {
      fail(file, target.is_string() ? "" : target.dump(), "\"include\" must name a file");
      return json::array();
    }
    const std::string name = target.get<std::string>();
    // An unknown key is reported but does not stop the include, so faults further on show up in
    // the same run.
    for (auto it = entry.begin(); it != entry.end(); ++it)
      if (it.key() != "include" && it.key() != "override" && it.key() != "comment")
        fail(file, name, "unknown key \"" + it.key() + "\"");
    if (m_folder.empty()) {
      fail(file, name, "scene text read without its folder cannot include files");
      return json::array();
    }
    const fs::path rel(name);
    if (rel.has_root_path()) {
      fail(file, name, "the path must be relative to the including file");
      return json::array();
    }
    // Checked on the path as written, before normalising, since "a/../b" would otherwise fold into
    // "b" and pass.
    for (const fs::path& part : rel)
      if (part == "..") {
        fail(file, name, "the path must stay inside the scene folder (no \"..\")");
        return json::array();
      }
    // From "parts/a.json" the name "b.json" gives "parts/b.json", and "./b.json" gives the same.
    // This one spelling is what the cycle check and the store of parts compare.
    const fs::path path = (file.parent_path() / rel).lexically_normal();
    const std::string key = path.generic_string();
    // Only files still open count: including the same part twice side by side is allowed.
    for (const std::string& open : m_stack)
      if (open == key) {
        std::string chain;
        for (const std::string& s : m_stack) chain += s + " -> ";
        fail(file, name, "include cycle: " + chain + key);
        return json::array();
      }
    if (m_stack.size() >= kMaxNesting) {
      fail(file, name, "includes nest more than " + std::to_string(kMaxNesting) + " files deep");
      return json::array();
    }
    if (++m_count > kMaxIncludes) {
      fail(file, name, "more than " + std::to_string(kMaxIncludes) + " includes in one scene");
      return json::array();
    }
    const json* part = load(path, file, name);
    if (!part) return json::array();

    // A copy, because expansion and overrides change the objects while the stored part must stay
    // as read for the next include.
    json objects = part->at("objects");
    m_stack.push_back(key);
    // Nested includes are expanded before the overrides apply, so an override path can reach into
    // objects that come from a deeper file.
    list(objects, path);
    m_stack.pop_back();
    if (entry.contains("override")) apply_overrides(objects, entry["override"], file, name);
    return objects;
  }

  // A part file, read and checked once per scene.
  const json* load(const fs::path& path, const fs::path& file, const std::string& name) {
    // The returned pointer stays valid while nested includes add more parts, as a std::map does
    // not move its elements. Failed files are not stored and are reported at each include.
    if (auto it = m_parts.find(path.generic_string()); it != m_parts.end()) return &it->second;
    const fs::path full = m_folder / path;
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
      fail(file, name, "no such file " + full.string());
      return nullptr;
    }
    // On an error file_size returns the largest value of its type, so a file whose size cannot be
    // read is refused here too.
    if (fs::file_size(full, ec) > kMaxPartBytes) {
      fail(file, name, "the file is larger than " + std::to_string(kMaxPartBytes >> 20) + " MB");
      return nullptr;
    }
    std::ifstream in(full, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in) {
      fail(file, name, "cannot read " + full.string());
      return nullptr;
    }
    const std::string text = ss.str();
    const std::string label = path.generic_string();
    platform::JsonError error;
    std::optional<json> parsed = platform::parse_json(text, error);
    if (!parsed) {
      m_errors.push_back(error.message(label));
      return nullptr;
    }
    json doc = std::move(*parsed);
    // Gathers all complaints about the part's keys before giving up, and stores the part only if
    // there were none.
    bool ok = doc.is_object();
    if (!ok) m_errors.push_back(label + ": a part file must hold a JSON object");
    if (ok) {
      for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "format" && it.key() != "objects" && it.key() != "comment") {
          m_errors.push_back(label + ": unknown key \"" + it.key() + "\"");
          ok = false;
        }
      if (!doc.contains("format") || doc["format"] != 1) {
        m_errors.push_back(label + ": \"format\" must be 1");
        ok = false;
      }
      if (!doc.contains("objects") || !doc["objects"].is_array()) {
        m_errors.push_back(label + ": \"objects\" must be a list");
        ok = false;
      }
    }
    if (!ok) return nullptr;
    return &m_parts.emplace(label, std::move(doc)).first->second;
  }

  void apply_overrides(json& objects, const json& overrides, const fs::path& file, const std::string& name) {
    if (!overrides.is_object()) {
      fail(file, name, "\"override\" must map object paths to changes");
      return;
    }
    // nlohmann's objects keep their keys sorted, so a parent's path comes before its children's.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const std::string where = "override \"" + it.key() + "\": ";
      json* siblings = nullptr;
      std::size_t index = 0;
      // Looked up afresh for each override, since an earlier one may have shifted the indexes or
      // replaced the children. With "A" set to null, a later "A/B" finds no object and is
      // reported.
      if (!find(objects, it.key(), siblings, index)) {
        fail(file, name, where + "no object at this path in the included objects");
        continue;
      }
      if (it.value().is_null()) {
        siblings->erase(index);
        continue;
      }
      if (!it.value().is_object()) {
        fail(file, name, where + "must be an object of keys to change, or null to remove the object");
        continue;
      }
      json& target = (*siblings)[index];
      // A list in the patch replaces the old list whole, so "children" given here takes the place
      // of the included ones.
      target.merge_patch(it.value());
      // Children given by the override may include files too, relative to the including file.
      if (it.value().contains("children") && target.contains("children")) list(target["children"], file);
    }
  }

  // The list holding the object at a path of names, and its index there.
  static bool find(json& objects, const std::string& path, json*& siblings, std::size_t& index) {
    // For "Panel_menu/Heading" the first round finds Panel_menu and moves to its children, the
    // second finds Heading there and returns. Among equal names the first wins; an empty part, as
    // in "a//b" or "a/", finds nothing.
    json* level = &objects;
    std::size_t start = 0;
    while (true) {
      const std::size_t slash = path.find('/', start);
      const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (segment.empty() || !level->is_array()) return false;
      bool found = false;
      for (std::size_t i = 0; i < level->size(); ++i) {
        const json& o = (*level)[i];
        if (o.is_object() && o.contains("name") && o["name"] == segment) {
          siblings = level;
          index = i;
          found = true;
          break;
        }
      }
      if (!found) return false;
      if (slash == std::string::npos) return true;
      json& o = (*level)[index];
      if (!o.contains("children")) return false;
      level = &o["children"];
      start = slash + 1;
    }
  }

  fs::path m_folder;
  std::vector<std::string>& m_errors;
  std::vector<std::string> m_stack;  // files being expanded, outermost first
  // By normalised path relative to the scene folder.
  std::map<std::string, json> m_parts;
  std::size_t m_count = 0;
};

}  // namespace

bool expand_scene_includes(json& doc, const fs::path& folder, std::string_view label,
                           std::vector<std::string>& errors) {
  // Compares counts, so messages already in the list do not make this call fail.
  const std::size_t before = errors.size();
  Expander(folder, errors).document(doc, fs::path(std::string(label)));
  return errors.size() == before;
}

}  // namespace eng

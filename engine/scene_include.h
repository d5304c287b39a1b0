#pragma once
// Scene inclusion: an entry of an object list ("objects", "templates" or
// "children") may stand for the objects of another file instead of one object:
//
//   {"include": "parts/parents_area.json",
//    "override": {"Panel_menu/Heading": {"text": {"text": "Settings"}}, "go3": null}}
//
// The included file is {"format": 1, "objects": [...]} and may include others.
// Its path is relative to the including file's folder and must stay inside the
// scene folder. Each override names an object of the included subtree by its
// path of names (the first one a top-level object of the file) and either
// merges a patch into it (objects merge key by key, null removes a key, any
// other value replaces) or, given null, removes the object. Overrides apply in
// the order of their paths, so a parent is changed before its children.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Replaces every include entry of `doc`'s object lists by the included
/// objects. `folder` is the scene file's folder; empty means the text has no
/// folder and any include is an error. Messages go to `errors` as
/// "file: include \"path\": what"; returns whether there were none.
bool expand_scene_includes(nlohmann::json& doc, const std::filesystem::path& folder, std::string_view label,
                           std::vector<std::string>& errors);

}  // namespace eng

#pragma once
// Scene files: JSON documents that lay out objects, their components and the
// bindings of controls and animation events to controller operations.
// Loading runs in two phases: build the whole tree, then resolve the
// controllers' fields and the bindings by name. Any unknown key, bad value or
// unresolved name is an error naming the file, the object path and the key.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene.h"

namespace eng {

class Engine;
class Registry;

/// Objects of a scene, included ones counted where they stand, nest at most
/// this deep (a top-level object is 1 deep); the app's scenes nest at most 5.
inline constexpr int kMaxObjectNesting = 32;

struct SceneLoadResult {
  std::unique_ptr<Scene> scene;     // null when there were errors
  std::vector<std::string> errors;  // "file: where: what"
};

/// Parses scene text. `label` names the source in messages. Controllers get the engine attached.
/// Included files (engine/scene_include.h) are read from `folder`; without one, includes are errors.
SceneLoadResult parse_scene(std::string_view text, std::string_view label, const Registry& registry, Engine* engine,
                            const std::filesystem::path& folder = {});
SceneLoadResult load_scene_file(const std::filesystem::path& file, const Registry& registry, Engine* engine);

}  // namespace eng

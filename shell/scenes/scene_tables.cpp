// Writes the scene parts whose contents come from the app's own tables, so that
// each table lives only in the code that uses it:
//   bar_<scene>.json  the navigation bar of a game scene: parts/nav_bar.json
//                     without the scene's own button, the others on the slots
//                     in the bar table's capture order;
//   menu.json         the settings menu: parts/menu_panel.json with the level
//                     drop-down's options (each the message "menu.level_entry"
//                     of its number) and each level's letters.
// The build runs it into the data folder's scenes/parts.
// usage: talvesh_scene_tables OUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "alphabet/bukvi.h"
#include "shell/navigatsiya.h"

namespace {

using nlohmann::json;

// The bar's five slots, left to right, in canvas units.
constexpr float kSlotY = -425, kSlotX0 = -440, kSlotStep = 220;

json part(const std::string& comment, const std::string& include, json overrides) {
  return {{"format", 1},
          {"comment", comment},
          {"objects", json::array({{{"include", include}, {"override", std::move(overrides)}}})}};
}

json bar(const talvesh::bar_row& row) {
  json o = json::object();
  o["go" + std::to_string(row.own)] = nullptr;
  for (std::size_t k = 0; k < row.capture.size(); ++k)
    o["go" + std::to_string(row.capture[k])] = {{"pos", {kSlotX0 + kSlotStep * static_cast<float>(k), kSlotY, 1}}};
  return part("Written by the build from the bar table: the bar of \"" + std::string(row.scene) + "\".", "nav_bar.json",
              std::move(o));
}

json menu() {
  namespace a = talvesh::alphabet;
  json options = json::array(), messages = json::array();
  json o = json::object();
  for (int level = 1; level <= a::kol_urovnei; ++level) {
    options.push_back(std::to_string(level));
    messages.push_back("menu.level_entry");
    o["Panel_menu/Bukvi_urovnei/L" + std::to_string(level) + "/Bukvi"] = {
        {"text", {{"text", std::string(a::levels[static_cast<std::size_t>(level)].group_label)}}}};
  }
  o["Panel_menu/Uroven/myDropdown_uroven"] = {{"dropdown", {{"options", options}, {"messages", messages}}}};
  return part("Written by the build from the level table.", "menu_panel.json", std::move(o));
}

bool write(const std::filesystem::path& file, const json& doc) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << doc.dump(1, ' ', false) << '\n';
  out.close();
  if (!out) std::fprintf(stderr, "talvesh_scene_tables: cannot write %s\n", file.string().c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: talvesh_scene_tables OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  bool ok = true;
  for (const talvesh::bar_row& row : talvesh::bar_rows)
    ok = write(dir / ("bar_" + std::string(row.scene) + ".json"), bar(row)) && ok;
  ok = write(dir / "menu.json", menu()) && ok;
  return ok ? 0 : 1;
}

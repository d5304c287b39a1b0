#pragma once
// Command-line options of the talvesh program.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace talvesh {

/// How a window draws: automatic picks the software renderer where the display's GL
/// would be drawn by the CPU anyway (see display_probe.h), the accelerated one elsewhere.
enum class RendererChoice { automatic, accelerated, software };

struct Options {
  std::filesystem::path data_dir;               // resource pack and scenes; empty = the default
  std::filesystem::path config_dir;             // settings; empty = the user's config directory
  std::vector<std::filesystem::path> overlays;  // folders of own recordings/pictures over the pack
  std::string lang_system;                      // pretend system language; empty = from the locale
  std::uint32_t seed = 0;
  bool seed_given = false;
  int width = 0, height = 0;  // 0 = default
  bool fullscreen = false;
  RendererChoice renderer = RendererChoice::automatic;
  bool mute = false;  // no sound for the run (the clips still time the games as with sound)
  bool headless = false;
  std::optional<int> date;  // --date: the headless clock's first day (days since 1970-01-01)
  std::filesystem::path script;
  std::filesystem::path dump;              // written at exit
  std::filesystem::path screenshot;        // written at exit
  long frames = -1;                        // headless run length without a script
  long monkey = -1;                        // frames of random child-like play
  std::vector<std::string> monkey_scenes;  // the scenes it plays in turn; empty = all
  bool report_startup = false;             // print the time to the first frame
  bool show_version = false;               // --version: print version() and exit
};

/// Parses argv. On a bad flag returns nothing and fills `error` (the caller prints usage, exits 2).
/// `help` is set for --help. --version stops the parsing like --help, with show_version set.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error, bool& help);
const char* usage();
/// "talvesh X.Y.Z", the project's version.
const char* version();

}  // namespace talvesh

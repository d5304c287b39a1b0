/*
 * Reads the command line into an Options in one pass from left to right. A flag that takes a value
 * consumes the argument after it, checks it and converts it before storing it, so a bad number or
 * name never reaches the caller. The first fault ends the pass with a message in the error string
 * and no result. Rules that involve two flags wait until the pass is over, when the order they
 * were given in no longer matters.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>

#include "platform/play_record.h"

#ifndef TALVESH_VERSION
#define TALVESH_VERSION "unknown"
#endif

namespace talvesh {

// The two literals are joined by the compiler, so the macro has to expand to a quoted string, not
// to bare digits.
const char* version() { return "talvesh " TALVESH_VERSION; }

const char* usage() {
  return "usage: talvesh [options]\n"
         "  --version           print the version and exit\n"
         "  --data DIR          resource pack and scenes (default: the installed or build-tree pack)\n"
         "  --config DIR        settings directory (default: $XDG_CONFIG_HOME/talvesh)\n"
         "  --overlay DIR       a folder of own recordings or pictures laid over the pack (repeatable)\n"
         "  --lang-system CODE  pretend system language (ru, ar, en, de, ...)\n"
         "  --seed N            seed of the random source\n"
         "  --size WxH          window or screen size in pixels\n"
         "  --fullscreen        full-screen window (F11 switches it in the window)\n"
         "  --renderer KIND     auto (default), accelerated or software drawing in the window\n"
         "  --mute              no sound at all for this run\n"
         "  --headless          no window, no sound, virtual clock at 60 frames per second\n"
         "  --date YYYY-MM-DD   the day a headless run starts on (default 2025-03-03)\n"
         "  --script FILE       drive the run from a script (see README)\n"
         "  --dump FILE.json    write the state at exit\n"
         "  --screenshot FILE.png  write the last frame at exit\n"
         "  --frames N          headless run length without a script (default 1)\n"
         "  --monkey FRAMES     play like a child for FRAMES frames, checking the engine after each\n"
         "  --monkey-scenes A,B the scenes the child plays in turn (default: every scene)\n"
         "  --report-startup    print the time from start to the window and to the first frame\n";
}

namespace {
// The whole string must be a decimal number: an empty one, "+5", " 5", "12x" or a value too large
// for long gives false. For "12x" `out` already holds 12 by then, so look at the result before
// using it.
bool to_long(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error, bool& help) {
  Options o;
  help = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Captures `i` by reference and moves it onto the value, so the loop's own increment then
    // steps past it. The next argument is taken as it stands, even one that begins with dashes; a
    // missing or empty one is an error.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    long n = 0;
    if (a == "--help" || a == "-h") {
      // Nothing is returned and `error` stays untouched, so the caller tells this from a bad flag
      // by `help` alone.
      help = true;
      return std::nullopt;
    } else if (a == "--version") {
      o.show_version = true;
      // Returns at once: later arguments are not looked at, and the check after the loop is
      // skipped.
      return o;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--data") {
      if (!value(v)) return std::nullopt;
      o.data_dir = v;
    } else if (a == "--config") {
      if (!value(v)) return std::nullopt;
      o.config_dir = v;
    } else if (a == "--overlay") {
      if (!value(v)) return std::nullopt;
      // Repeats add up in the order given, which is the order Runtime lists them in as roots,
      // ahead of the data directory.
      o.overlays.emplace_back(v);
    } else if (a == "--lang-system") {
      if (!value(v)) return std::nullopt;
      o.lang_system = v;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // The range is checked while the number is still a long, since the cast below would silently
      // wrap a larger one.
      if (!to_long(v, n) || n < 0 || n > 0xffffffffL) {
        error = "--seed needs a number from 0 to 4294967295";
        return std::nullopt;
      }
      o.seed = static_cast<std::uint32_t>(n);
      // Lets a given seed of 0 be told from the default 0, for which Runtime draws a random seed.
      o.seed_given = true;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      long w = 0, h = 0;
      // For "800x600" the x is at 3, giving 800 and 600. In "800x600x2" the second part is
      // "600x2", which to_long refuses.
      if (x == std::string::npos || !to_long(v.substr(0, x), w) || !to_long(v.substr(x + 1), h) || w < 64 || h < 64 ||
          w > 16384 || h > 16384) {
        error = "--size needs WxH, each 64..16384";
        return std::nullopt;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--renderer") {
      if (!value(v)) return std::nullopt;
      if (v == "auto") {
        o.renderer = RendererChoice::automatic;
      } else if (v == "accelerated") {
        o.renderer = RendererChoice::accelerated;
      } else if (v == "software") {
        o.renderer = RendererChoice::software;
      } else {
        error = "--renderer needs auto, accelerated or software";
        return std::nullopt;
      }
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--date") {
      if (!value(v)) return std::nullopt;
      o.date = platform::parse_day(v);
      if (!o.date) {
        error = "--date needs a date YYYY-MM-DD from 1970 on";
        return std::nullopt;
      }
    } else if (a == "--script") {
      if (!value(v)) return std::nullopt;
      o.script = v;
    } else if (a == "--dump") {
      if (!value(v)) return std::nullopt;
      o.dump = v;
    } else if (a == "--screenshot") {
      if (!value(v)) return std::nullopt;
      o.screenshot = v;
    } else if (a == "--frames" || a == "--monkey") {
      if (!value(v)) return std::nullopt;
      // Zero is a valid count; negatives are refused because -1 in Options means the flag was not
      // given.
      if (!to_long(v, n) || n < 0) {
        error = a + " needs a count of frames";
        return std::nullopt;
      }
      (a == "--frames" ? o.frames : o.monkey) = n;
    } else if (a == "--monkey-scenes") {
      if (!value(v)) return std::nullopt;
      // A repeated flag replaces the earlier list, unlike --overlay.
      o.monkey_scenes.clear();
      // The test is <= so that a trailing comma is caught: "a,b," comes round once more with from
      // = 4 = size and finds an empty name. For "a,b" the last step sets from to 4, past the size
      // of 3, and the loop ends.
      for (std::size_t from = 0; from <= v.size();) {
        const std::size_t comma = std::min(v.find(',', from), v.size());
        const std::string name = v.substr(from, comma - from);
        // Runtime appends ".json" to each name and looks in the scenes directory, so separators
        // and dots are kept out.
        if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
          error = "--monkey-scenes needs scene names separated by commas";
          return std::nullopt;
        }
        o.monkey_scenes.push_back(name);
        from = comma + 1;
      }
    } else if (a == "--report-startup") {
      o.report_startup = true;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  if (o.date && !o.headless) {
    error = "--date needs --headless: a window runs on the device's own date";
    return std::nullopt;
  }
  return o;
}

}  // namespace talvesh

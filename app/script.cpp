/*
 * Turns script text into a list of commands, stopping at the first line that does not fit. Each
 * line is cut at '#', split on white space with no quoting, so names and file paths cannot contain
 * spaces, and then matched by its first word. The matching branch checks the number and form of
 * the arguments and fills only the fields its kind uses. Whether the named objects and controllers
 * exist is not looked at here; that shows when the commands run.
 */
#include "app/script.h"

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

namespace talvesh {

namespace {

// The classic locale keeps '.' as the decimal point whatever the user's locale. The whole word
// must be used up, so "12px" fails, while "1e3" reads as 1000.
bool number(const std::string& s, double& out) {
  if (s.empty()) return false;
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  in >> out;
  return in && in.peek() == EOF && std::isfinite(out);
}

// A screen coordinate: a number that a float holds without becoming infinite.
bool coordinate(const std::string& s, float& out) {
  double d = 0;
  if (!number(s, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// Goes through number, so "1e3" is accepted as 1000, while 2.5 and -1 are refused. The 1e9 limit
// fits a 32-bit long or int, which the runner's cast of a drop-down index relies on.
bool integer(const std::string& s, long& out) {
  double d = 0;
  if (!number(s, d) || d != std::floor(d) || d < 0 || d > 1e9) return false;
  out = static_cast<long>(d);
  return true;
}

}  // namespace

std::variant<std::vector<ScriptCommand>, ScriptError> parse_script(std::string_view text) {
  std::vector<ScriptCommand> out;
  std::istringstream in{std::string(text)};
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    // Counted before anything is skipped, so error lines match the script even after blank and
    // comment lines.
    ++line;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    // Quit only fills the field; each branch below sets the real kind or returns an error.
    ScriptCommand c{ScriptCommand::Quit, line};
    const std::string& cmd = w[0];
    auto bad = [&](const std::string& m) { return ScriptError{line, m}; };
    auto need = [&](std::size_t n, const char* form) -> std::optional<ScriptError> {
      // w also holds the command word, hence n + 1: tap_at with its two coordinates is three
      // words.
      if (w.size() != n + 1) return ScriptError{line, cmd + " takes " + form};
      return std::nullopt;
    };
    double d = 0;
    if (cmd == "wait") {
      if (auto e = need(1, "SECONDS")) return *e;
      if (!number(w[1], d) || d < 0 || d > 1e6) return bad("wait needs a number of seconds");
      c.kind = ScriptCommand::Wait;
      c.seconds = d;
    } else if (cmd == "frames") {
      if (auto e = need(1, "N")) return *e;
      if (!integer(w[1], c.count)) return bad("frames needs a whole number");
      c.kind = ScriptCommand::Frames;
    } else if (cmd == "tap") {
      if (auto e = need(1, "NAME")) return *e;
      c.kind = ScriptCommand::Tap;
      c.name = w[1];
    } else if (cmd == "tap_at" || cmd == "down" || cmd == "move") {
      if (auto e = need(2, "X Y")) return *e;
      if (!coordinate(w[1], c.x) || !coordinate(w[2], c.y)) return bad(cmd + " needs two numbers");
      c.kind = cmd == "tap_at" ? ScriptCommand::TapAt : cmd == "down" ? ScriptCommand::Down : ScriptCommand::Move;
    } else if (cmd == "up") {
      if (auto e = need(0, "nothing")) return *e;
      c.kind = ScriptCommand::Up;
    } else if (cmd == "hold") {
      if (auto e = need(2, "NAME SECONDS")) return *e;
      if (!number(w[2], d) || d < 0 || d > 1e6) return bad("hold needs a number of seconds");
      c.kind = ScriptCommand::Hold;
      c.name = w[1];
      c.seconds = d;
    } else if (cmd == "drag") {
      // Three arguments drag onto an object, four onto a point.
      if (w.size() != 4 && w.size() != 5) return bad("drag takes NAME X Y SECONDS or NAME TARGET SECONDS");
      const std::string& secs = w.back();
      if (w.size() == 5) {
        if (!coordinate(w[2], c.x) || !coordinate(w[3], c.y) || !number(secs, d) || d < 0 || d > 1e6)
          return bad("drag needs X Y and a number of seconds");
        c.kind = ScriptCommand::Drag;
      } else {
        // A number here means a forgotten Y: "drag go 100 2" would otherwise look for an object
        // called 100. A path such as Canvas/100 still passes.
        if (number(w[2], d)) return bad("drag needs a TARGET object, or X Y, before the seconds");
        if (!number(secs, d) || d < 0 || d > 1e6) return bad("drag needs a number of seconds");
        c.kind = ScriptCommand::DragTo;
        c.target = w[2];
      }
      c.name = w[1];
      c.seconds = d;
    } else if (cmd == "screenshot" || cmd == "dump") {
      if (auto e = need(1, "FILE")) return *e;
      c.kind = cmd == "screenshot" ? ScriptCommand::Screenshot : ScriptCommand::Dump;
      c.name = w[1];
    } else if (cmd == "quit") {
      if (auto e = need(0, "nothing")) return *e;
      c.kind = ScriptCommand::Quit;
    } else if (cmd == "call") {
      if (auto e = need(1, "CONTROLLER.OPERATION")) return *e;
      auto dot = w[1].find('.');
      // Both sides of the first dot must have text, so "door." and ".open" are refused; the runner
      // splits at the same dot without checking again.
      if (dot == std::string::npos || dot == 0 || dot + 1 == w[1].size()) return bad("call needs CONTROLLER.OPERATION");
      c.kind = ScriptCommand::Call;
      c.name = w[1];
    } else if (cmd == "set_toggle") {
      if (auto e = need(2, "NAME on|off")) return *e;
      if (w[2] != "on" && w[2] != "off") return bad("set_toggle needs on or off");
      c.kind = ScriptCommand::SetToggle;
      c.name = w[1];
      c.on = w[2] == "on";
    } else if (cmd == "set_dropdown") {
      if (auto e = need(2, "NAME INDEX")) return *e;
      if (!integer(w[2], c.count)) return bad("set_dropdown needs a whole number");
      c.kind = ScriptCommand::SetDropdown;
      c.name = w[1];
    } else {
      return bad("unknown command \"" + cmd + "\"");
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace talvesh

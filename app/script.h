#pragma once
// Automation scripts: one command a line, '#' starts a comment.
//   wait SECONDS | frames N | tap NAME | tap_at X Y | down X Y | move X Y | up
//   hold NAME SECONDS | drag NAME X Y SECONDS | drag NAME TARGET SECONDS
//   screenshot FILE.png | dump FILE.json | quit
//   call CONTROLLER.OPERATION | set_toggle NAME on|off | set_dropdown NAME INDEX
// Coordinates are screen pixels; NAME is an object name or a path like Canvas/go1.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvesh {

struct ScriptCommand {
  enum Kind {
    Wait,
    Frames,
    Tap,
    TapAt,
    Down,
    Move,
    Up,
    Hold,
    Drag,    // onto a point
    DragTo,  // onto another object, followed while it moves
    Screenshot,
    Dump,
    Quit,
    Call,
    SetToggle,
    SetDropdown
  };
  Kind kind;
  int line = 0;
  std::string name;    // object, file or controller.operation
  std::string target;  // the object a drag ends on
  float x = 0, y = 0;
  double seconds = 0;
  long count = 0;  // frames, drop-down index
  bool on = false;
};

struct ScriptError {
  int line;
  std::string message;
};

/// Parses a whole script; the first bad line is an error.
std::variant<std::vector<ScriptCommand>, ScriptError> parse_script(std::string_view text);

}  // namespace talvesh

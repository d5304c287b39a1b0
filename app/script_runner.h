#pragma once
// Runs a parsed script against a running app on the virtual clock: taps,
// holds and drags become pointer events, waits become frames.
#include <filesystem>
#include <vector>

#include "app/script.h"
#include "engine/engine.h"

namespace talvesh {

/// What a script drives: the engine, one frame at a time, and the app's outputs.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual eng::Engine& engine() = 0;
  /// One frame of 1/60 s on the virtual clock.
  virtual void step() = 0;
  /// The run is over (the script quit, the app asked to quit, the window closed).
  virtual bool quitting() const = 0;
  virtual void quit() = 0;
  virtual bool screenshot(const std::filesystem::path& file) = 0;
  virtual bool dump(const std::filesystem::path& file) = 0;
};

/// Runs the commands in order. 0 when the script ran to its end (or quit),
/// 2 after printing "script:LINE: message" for a command that could not be done.
int run_script(ScriptHost& host, const std::vector<ScriptCommand>& cmds);

}  // namespace talvesh

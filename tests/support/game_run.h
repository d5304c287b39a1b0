#pragma once
// A game scene on the virtual clock as its start step finds the settings: the
// level, the range option and vibration in the store and the shared state,
// with the clips its audio source on "Canvas" plays; and the long plays that
// watch a scene stay bounded.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {

struct GameRun {
  /// Loads the scene with the level, the range option (cumulative: from letter 1),
  /// vibration switched off or not, Russian prompts and the given seed, on a
  /// screen of w x h pixels (0: the engine's own).
  GameRun(const std::string& scene, int level, bool cumulative, bool vibration_off, std::uint32_t seed, int w = 0,
          int h = 0);

  AppRun run;
  /// The game's one audio source.
  eng::AudioSource& source() { return run.get<eng::AudioSource>("Canvas"); }
  std::size_t audio_mark() { return run.engine().audio().events().size(); }
  /// The clips the game's source started since the mark, the background sound left out.
  std::vector<std::string> played_since(std::size_t mark);
  /// Taps the star and checks the prompt it replays, "naidi" and the asked letter's
  /// name, at the volume the source has.
  void expect_star_replays_the_prompt(float volume);
};

/// A row of the star's replay: what comes first, and the volume the prompt is heard at.
struct StarCase {
  const char* name;
  bool wrong_first;
  float volume;
  friend void PrintTo(const StarCase& c, std::ostream* os) { *os << c.name; }
};

/// A screen of w x h pixels a game is played on, and the one it turns to half
/// way through the play (0 x 0: none).
struct TurnCase {
  int w, h;
  int turned_w = 0, turned_h = 0;
  /// "1920x1080", or "1920x1080_to_1071x2379": a test's name.
  std::string name() const;
  friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name(); }
};

/// The most objects, physics bodies and live particles a long play has seen.
struct Peak {
  std::size_t objects = 0, bodies = 0, particles = 0;
  void see(eng::Engine& e);
};

/// A long play of a game scene at a level with Russian prompts, for
/// TALVESH_GAME_SOAK_MINUTES minutes (default 3) of frames.
struct LongPlay {
  LongPlay(const std::string& scene, int level);
  /// Every frame: `touch(f)` before it, `look()` after it, then the peak is taken.
  void play(const std::function<void(int frame)>& touch, const std::function<void()>& look);

  AppRun run;
  std::size_t base = 0;  // objects in the scene once it has started
  Peak peak;
};

}  // namespace talvesh::test

/*
 * Prepares a game scene by putting its settings in place before loading it, then reads the outcome
 * from the engine's audio log and live counts. A mark taken from that log separates new sounds
 * from earlier ones, and a long play keeps the highest counts seen after its frames.
 */
#include "tests/support/game_run.h"

#include <algorithm>
#include <cstdlib>

#include "shell/dlya_save.h"

namespace talvesh::test {

GameRun::GameRun(const std::string& scene, int level, bool cumulative, bool vibration_off, std::uint32_t seed, int w,
                 int h)
    : run(platform::SettingsStore::in_memory(), "en", seed) {
  if (w > 0 && h > 0) run.engine().set_screen_size(w, h);
  run.store().set_int("Uroven_igri", level);
  run.store().set_int("flag_izmenit_diapazon_tsifr", cumulative ? 111 : 100);
  // Set after run is built, since its constructor resets the shared state, and before load, so the
  // scene starts with these values.
  dlya_save::Uroven_igri = level;
  dlya_save::yazik = "_rus";
  dlya_save::vkluchatel_vibratora = vibration_off;
  run.load(scene);
}

std::vector<std::string> GameRun::played_since(std::size_t mark) {
  std::vector<std::string> out;
  const auto& ev = run.engine().audio().events();
  for (std::size_t i = mark; i < ev.size(); ++i)
    if (ev[i].action == "play" && ev[i].source == "Canvas" && ev[i].clip != "fon") out.push_back(ev[i].clip);
  return out;
}

void GameRun::expect_star_replays_the_prompt(float volume) {
  const std::size_t mark = audio_mark();
  run.tap("Canvas/Zadanie/zvezda");
  run.seconds(3);
  EXPECT_EQ(played_since(mark), (std::vector<std::string>{
                                    "naidi", "zvuki_tsifr_rus/" + std::to_string(dlya_save::shariki_tsifra_zadanie)}));
  EXPECT_FLOAT_EQ(source().volume(), volume);
}

std::string TurnCase::name() const {
  std::string out = std::to_string(w) + "x" + std::to_string(h);
  if (turned_w) out += "_to_" + std::to_string(turned_w) + "x" + std::to_string(turned_h);
  return out;
}

void Peak::see(eng::Engine& e) {
  objects = std::max(objects, e.scene().live_count());
  bodies = std::max(bodies, e.scene().physics().body_count());
  particles = std::max(particles, e.effects().system().live_particles());
}

LongPlay::LongPlay(const std::string& scene, int level) {
  dlya_save::Uroven_igri = level;
  dlya_save::yazik = "_rus";
  run.load(scene);
  base = run.scene().live_count();
}

void LongPlay::play(const std::function<void(int frame)>& touch, const std::function<void()>& look) {
  const char* m = std::getenv("TALVESH_GAME_SOAK_MINUTES");
  // At 60 frames a second the default 3 minutes is 10800 frames; a value that is not a number
  // reads as 0 and is raised to 1 minute, 3600 frames.
  const int frames = (m ? std::max(1, std::atoi(m)) : 3) * 60 * 60;
  for (int f = 0; f < frames; ++f) {
    touch(f);
    run.frames(1);
    look();
    peak.see(run.engine());
  }
}

}  // namespace talvesh::test

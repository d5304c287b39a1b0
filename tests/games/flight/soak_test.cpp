// Long play of the flight scene on the virtual clock: a child
// that keeps touching right and wrong letters, while the objects, bodies and
// particles of the scene stay bounded (nothing removed is left behind).
// TALVESH_GAME_SOAK_MINUTES sets the length (default 3 minutes a scene).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "games/flight/polet_unichtojenie.h"
#include "games/flight/start_polet.h"
#include "shell/dlya_save.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

int soak_frames() {
  const char* m = std::getenv("TALVESH_GAME_SOAK_MINUTES");
  const int minutes = m ? std::max(1, std::atoi(m)) : 3;
  return minutes * 60 * 60;
}

struct Peak {
  std::size_t objects = 0, bodies = 0, particles = 0;
  void see(eng::Engine& e) {
    objects = std::max(objects, e.scene().live_count());
    bodies = std::max(bodies, e.scene().physics().body_count());
    particles = std::max(particles, e.effects().system().live_particles());
  }
};

TEST(GameSoak, RisingCraftAndHitsKeepTheSceneBounded) {
  AppRun run;
  dlya_save::Uroven_igri = 2;
  dlya_save::yazik = "_rus";
  run.load("polet");
  const std::size_t base = run.scene().live_count();
  Peak peak;
  const int frames = soak_frames();
  int changes = 0, asked = dlya_save::shariki_tsifra_zadanie;
  for (int f = 0; f < frames; ++f) {
    auto& game = run.controller<start_polet>();
    if (f % 30 == 0)
      for (int s = 1; s <= 20; ++s)
        if (eng::Object* o = game.apparat_v_slote(s); o && o->world_position().y > -300) {
          // A hit on the asked letter, else a miss now and then.
          if (start_polet::bukva_apparata(o) == dlya_save::shariki_tsifra_zadanie || f % 300 == 0) {
            o->get<polet_unichtojenie>()->najatie();
            break;
          }
        }
    run.frames(1);
    if (dlya_save::shariki_tsifra_zadanie != asked) ++changes;
    asked = dlya_save::shariki_tsifra_zadanie;
    peak.see(run.engine());
  }
  EXPECT_GT(changes, 3);
  // At most about four pairs in the air with their letters and explosions.
  EXPECT_LT(peak.objects, base + 40) << "objects";
  EXPECT_LE(peak.bodies, 1u + 16u) << "bodies: the top boundary and the craft in the air";
  EXPECT_LT(peak.particles, 1500u);
}

}  // namespace
}  // namespace talvesh::test

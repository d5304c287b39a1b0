// Long play of the balloon scene on the virtual clock: a child
// that keeps touching right and wrong letters, while the objects, bodies and
// particles of the scene stay bounded (nothing removed is left behind).
// TALVESH_GAME_SOAK_MINUTES sets the length (default 3 minutes a scene).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "games/balloons/shariki_start.h"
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

TEST(GameSoak, BalloonTasksOneAfterAnotherKeepTheSceneBounded) {
  AppRun run;
  dlya_save::Uroven_igri = 1;
  dlya_save::yazik = "_rus";
  run.load("shariki");
  const std::size_t base = run.scene().live_count();
  Peak peak;
  int bursts = 0, tasks_seen = 0, last_kol = 0;
  const int frames = soak_frames();
  for (int f = 0; f < frames; ++f) {
    auto& game = run.controller<shariki_start>();
    if (f % 20 == 0) {
      // Touch a balloon's letter where it is: mostly right ones, now and then a wrong one.
      const bool right = f % 100 != 0;
      for (int s = 1; s <= 20; ++s) {
        eng::Object* o = game.sharik_v_slote(s);
        if (!o || (shariki_start::bukva_sharika(o) == dlya_save::shariki_tsifra_zadanie) != right) continue;
        const eng::Vec3 w = o->child(0)->world_position();
        const eng::Vec2 px = run.engine().world_to_screen({w.x, w.y});
        run.engine().pointer({eng::PointerEvent::Down, 0, px});
        run.engine().pointer({eng::PointerEvent::Up, 0, px});
        break;
      }
    }
    run.frames(1);
    if (dlya_save::kol_lopnuvshih > last_kol) bursts += dlya_save::kol_lopnuvshih - last_kol;
    if (dlya_save::kol_lopnuvshih < last_kol) ++tasks_seen;
    last_kol = dlya_save::kol_lopnuvshih;
    peak.see(run.engine());
  }
  EXPECT_GT(bursts, 20);
  EXPECT_GT(tasks_seen, 2);
  // Twenty balloons (with their letters), a few bursts, the fireworks: never more.
  EXPECT_LT(peak.objects, base + 20 * 2 + 12) << "objects";
  EXPECT_LE(peak.bodies, 20u + 4u) << "bodies: balloons and the four walls";
  EXPECT_LT(peak.particles, 1500u);
}

}  // namespace
}  // namespace talvesh::test

// Long play of the balloon scene on the virtual clock: a child
// that keeps touching right and wrong letters, while the objects, bodies and
// particles of the scene stay bounded (nothing removed is left behind).
// TALVESH_GAME_SOAK_MINUTES sets the length (default 3 minutes a scene).
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "games/balloons/shariki_start.h"
#include "shell/dlya_save.h"
#include "tests/support/game_run.h"

namespace talvesh::test {
namespace {

TEST(GameSoak, BalloonTasksOneAfterAnotherKeepTheSceneBounded) {
  LongPlay p("shariki", 1);
  AppRun& run = p.run;
  int bursts = 0, tasks_seen = 0, last_kol = 0;
  p.play(
      [&](int f) {
        if (f % 20 != 0) return;
        // Touch a balloon's letter where it is: mostly right ones, now and then a wrong one.
        auto& game = run.controller<shariki_start>();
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
      },
      [&] {
        if (dlya_save::kol_lopnuvshih > last_kol) bursts += dlya_save::kol_lopnuvshih - last_kol;
        if (dlya_save::kol_lopnuvshih < last_kol) ++tasks_seen;
        last_kol = dlya_save::kol_lopnuvshih;
      });
  EXPECT_GT(bursts, 20);
  EXPECT_GT(tasks_seen, 2);
  // Twenty balloons (with their letters), a few bursts, the fireworks: never more.
  EXPECT_LT(p.peak.objects, p.base + 20 * 2 + 12) << "objects";
  EXPECT_LE(p.peak.bodies, 20u + 8u) << "bodies: balloons, the room's four walls and the boxes of four controls";
  EXPECT_LT(p.peak.particles, 1500u);
}

}  // namespace
}  // namespace talvesh::test

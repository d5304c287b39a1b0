// Long play of the flight scene on the virtual clock: a child
// that keeps touching right and wrong letters, while the objects, bodies and
// particles of the scene stay bounded (nothing removed is left behind).
// TALVESH_GAME_SOAK_MINUTES sets the length (default 3 minutes a scene).
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "games/flight/polet_unichtojenie.h"
#include "games/flight/start_polet.h"
#include "shell/dlya_save.h"
#include "tests/support/game_run.h"

namespace talvesh::test {
namespace {

TEST(GameSoak, RisingCraftAndHitsKeepTheSceneBounded) {
  LongPlay p("polet", 2);
  int changes = 0, asked = dlya_save::shariki_tsifra_zadanie;
  p.play(
      [&](int f) {
        if (f % 30 != 0) return;
        auto& game = p.run.controller<start_polet>();
        for (int s = 1; s <= 20; ++s)
          if (eng::Object* o = game.apparat_v_slote(s); o && o->world_position().y > -300) {
            // A hit on the asked letter, else a miss now and then.
            if (start_polet::bukva_apparata(o) == dlya_save::shariki_tsifra_zadanie || f % 300 == 0) {
              o->get<polet_unichtojenie>()->najatie();
              break;
            }
          }
      },
      [&] {
        if (dlya_save::shariki_tsifra_zadanie != asked) ++changes;
        asked = dlya_save::shariki_tsifra_zadanie;
      });
  EXPECT_GT(changes, 3);
  // At most about four pairs in the air with their letters and explosions.
  EXPECT_LT(p.peak.objects, p.base + 40) << "objects";
  EXPECT_LE(p.peak.bodies, 1u + 16u) << "bodies: the top boundary and the craft in the air";
  EXPECT_LT(p.peak.particles, 1500u);
}

}  // namespace
}  // namespace talvesh::test

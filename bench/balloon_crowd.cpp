/*
 * Tops up a running balloon scene with copies of the game's own template, then steers them. Both
 * functions find the balloons through the same group and child name, so no list passes between
 * them and keep_moving also reaches those the game dealt.
 */
#include "bench/balloon_crowd.h"

#include <cmath>
#include <random>

#include "bench/game_rig.h"
#include "engine/body.h"
#include "engine/ui.h"
#include "games/balloons/shariki_start.h"
#include "games/telo.h"

namespace bench {

namespace {
// The game's drifting speed: its velocity table's 10 units at its scale of 10.
constexpr float kSpeed = 100;
}  // namespace

bool crowd_balloons(eng::Engine& e, std::size_t count, std::uint32_t seed) {
  if (!e.has_scene() || e.scene_name() != "shariki") return false;
  eng::Object* group = e.scene().find("Groop_Sharik");
  auto* game = group ? group->get<talvesh::shariki_start>() : nullptr;
  eng::Object* pattern = game ? e.scene().template_object(game->sharik) : nullptr;
  // Each lookup above passes null on, so this one test covers a missing group, game component or
  // template.
  if (!pattern) return false;
  std::mt19937 rng(seed);
  // All draws share one generator, so their order fixes the crowd that a seed gives.
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  const std::shared_ptr<platform::Sprite> colours[] = {game->krasnii_sharik, game->jeltii_sharik, game->zelenii_sharik,
                                                       game->sinii_sharik};
  // Inside the walls: the screen less a balloon's half-size at each edge.
  const eng::Vec2 lo = e.screen_to_world({0, static_cast<float>(e.screen_h())});
  const eng::Vec2 hi = e.screen_to_world({static_cast<float>(e.screen_w()), 0});
  const eng::Vec2 half{pattern->size().x / 2, pattern->size().y / 2};
  // Balloons already there count: with 5 dealt and a count of 200, 195 are added.
  for (std::size_t n = children_named(group, "Sharik").size(); n < count; ++n) {
    const eng::Vec3 at{uniform(lo.x + half.x, hi.x - half.x), uniform(lo.y + half.y, hi.y - half.y), 0};
    eng::Object* o = e.scene().instantiate(*pattern, group, at, 0);
    // Balloons added before a failure stay in the scene.
    if (!o) return false;
    if (auto* img = o->get<eng::Image>()) img->sprite = colours[rng() % 4];
    // Both ends are included, so each must be a valid index into Bukvi.
    const int letter = std::uniform_int_distribution<int>(game->diapazon_nachalo, game->diapazon_kones)(rng);
    if (eng::Object* front = o->child(0))
      if (auto* img = front->get<eng::Image>()) img->sprite = game->Bukvi[static_cast<std::size_t>(letter)];
    const float heading = uniform(0, 6.2831853f);
    talvesh::zadat_skorost(*o, {kSpeed * std::cos(heading), kSpeed * std::sin(heading)});
  }
  return true;
}

void keep_moving(eng::Engine& e, float spin) {
  eng::Object* group = e.has_scene() ? e.scene().find("Groop_Sharik") : nullptr;
  for (eng::Object* o : children_named(group, "Sharik")) {
    auto* body = o->get<eng::Body>();
    if (!body) continue;
    // The object's id picks its direction and its way of turning, the same every frame.
    const std::uint64_t id = o->id();
    // The remainder is 0 to 6282, so the heading stays just under a full turn in radians: id 1
    // leaves 204, or 0.204, and id 2 gives 0.408.
    const float heading = static_cast<float>(id * 2654435761u % 6283) / 1000.0f;
    body->set_velocity({kSpeed * std::cos(heading), kSpeed * std::sin(heading)});
    body->set_spin(id % 2 ? spin : -spin);
  }
}

}  // namespace bench

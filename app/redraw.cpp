/*
 * Tells the interactive loop whether a frame needs drawing and how long it may sleep. The draw
 * list is rebuilt before it is compared, and the earliest deadline is kept beside the motion flag.
 */
#include "app/redraw.h"

#include <algorithm>
#include <limits>

#include "engine/animator.h"
#include "engine/audio.h"

namespace talvesh {

bool picture_changed(eng::Engine& e) {
  e.build_draw_list();
  return e.visual_changed();
}

Activity activity(eng::Engine& e) {
  Activity a;
  a.next_due = e.routines().next_wake();
  if (!e.has_scene()) return a;
  a.moving = e.device().shake_left() > 0 || e.scene().removals_pending() || e.effects().system().live_particles() > 0;
  for (const eng::Animator* an : e.scene().all<eng::Animator>())
    if (an->owner()->active_in_hierarchy() && an->moving()) {
      a.moving = true;
      break;
    }
  // A sound that ends may be what a controller waits for.
  for (const eng::AudioSource* s : e.scene().all<eng::AudioSource>()) {
    if (!s->clip || s->loop || !s->is_playing()) continue;
    // At 1.5 s into a 2 s clip, 0.5 s are left; a position past the end counts as due now.
    const eng::Ticks left = eng::seconds_to_ticks(std::max(0.0, s->clip->length - s->time()));
    a.next_due = std::min(a.next_due, e.now() + left);
  }
  return a;
}

}  // namespace talvesh

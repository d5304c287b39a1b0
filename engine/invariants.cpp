/*
 * Checks a scene's bookkeeping against its object tree and reports the first mismatch as text. A
 * recursive walk tests each object and its components and counts what it meets; the totals are
 * then compared with the scene's register and the physics world. Last, the owners of running
 * routines are looked up among the scene's controllers.
 */
#include "engine/invariants.h"

#include <set>

#include "engine/audio.h"
#include "engine/body.h"
#include "engine/collider.h"
#include "engine/engine.h"

namespace eng {

namespace {

// The counters add up over the whole recursion and are complete only when nothing is returned,
// since an error ends the walk early.
std::optional<std::string> walk(const Scene& s, const Object& o, std::size_t& count, std::size_t& bodies) {
  ++count;
  // An object with both a body and colliders counts once.
  if (o.get<Body>() || o.get<Collider>()) ++bodies;
  if (s.by_id(o.id()) != &o) return "object " + o.path() + " is in the tree but not registered";
  // The root has no parent and is exempt from the path lookup.
  if (o.parent() && s.find_any(o.path()) == nullptr) return "object path " + o.path() + " does not resolve";
  for (std::size_t i = 0; i < o.child_count(); ++i) {
    const Object* c = o.child(i);
    if (!c) return "object " + o.path() + " has a null child";
    if (c->parent() != &o) return "object " + c->path() + " does not know its parent";
    if (auto err = walk(s, *c, count, bodies)) return err;
  }
  for (const auto& comp : o.components()) {
    if (comp->owner() != &o) return "a component of " + o.path() + " has another owner";
    if (auto* a = dynamic_cast<const AudioSource*>(comp.get())) {
      if (a->volume() < 0 || a->volume() > 1) return "audio source " + o.path() + " has volume out of range";
      if (a->is_playing() && (!a->clip || a->clip->empty())) return "audio source " + o.path() + " plays an empty clip";
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> check_invariants(Engine& e) {
  // A missing scene is itself reported as a failure.
  if (!e.has_scene()) return "no scene";
  Scene& s = e.scene();
  std::size_t count = 0, bodies = 0;
  if (auto err = walk(s, s.root(), count, bodies)) return err;
  // With 5 objects registered and 4 reached, the message ends in "(1)".
  if (count != s.live_count())
    return "removed objects are still registered (" + std::to_string(s.live_count() - count) + ")";
  // One body per object with a body or colliders: none left behind by removed objects.
  if (bodies != s.physics().body_count())
    return "the physics world holds " + std::to_string(s.physics().body_count()) + " bodies for " +
           std::to_string(bodies) + " objects with bodies or colliders";
  // Owners are compared purely by address and never dereferenced, as one may already be destroyed.
  std::set<const void*> live;
  for (Controller* c : s.controllers()) live.insert(c);
  std::optional<std::string> bad;
  e.routines().for_each([&](const void* owner, const std::string& name) {
    // Later routines are still visited, but the first finding is kept.
    if (!bad && !live.count(owner)) bad = "routine " + name + " runs for a controller that is gone";
  });
  return bad;
}

}  // namespace eng

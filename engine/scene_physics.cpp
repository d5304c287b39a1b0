/*
 * Keeps scene objects and physics bodies in step, in both directions. Attaching an object creates
 * its body and colliders and records the pose last agreed between the two sides. Each sync pushes
 * to the world only the poses that differ from that record, and each advance syncs first, steps
 * the world, then writes the results back to the objects and the record. Trigger contacts reach
 * controllers separately, through deliver. The world is created on first need, so a scene without
 * bodies or colliders does no physics work.
 */
#include "engine/scene_physics.h"

#include <algorithm>
#include <cmath>

#include "engine/body.h"
#include "engine/collider.h"
#include "engine/controller.h"
#include "engine/scene.h"
#include "platform/log.h"

namespace eng {

namespace {

constexpr float kMoved = 1e-3f;  // world units or degrees: anything less is a round trip, not a move

bool moved(Vec2 a, Vec2 b, float ra, float rb) {
  return std::fabs(a.x - b.x) > kMoved || std::fabs(a.y - b.y) > kMoved || std::fabs(ra - rb) > kMoved;
}

Vec2 flat(Vec3 p) { return {p.x, p.y}; }

// Sibling indices from the top: a later path is drawn later.
std::vector<std::size_t> draw_path(const Object& o) {
  std::vector<std::size_t> path;
  // The loop stops at the object without a parent, which adds no index. A child with index 2 under
  // a child with index 0 of the top object gives {0, 2}.
  for (const Object* p = &o; p->parent(); p = p->parent()) path.push_back(p->sibling_index());
  std::reverse(path.begin(), path.end());
  return path;
}

void notify(Object& self, Object& other, physics::Contact::Phase phase) {
  if (!self.active_in_hierarchy()) return;
  // The controllers are gathered before any handler runs, since a handler that changes the
  // component list would invalidate the iteration.
  std::vector<Controller*> ctls;
  for (const auto& c : self.components())
    if (c->is_controller()) ctls.push_back(static_cast<Controller*>(c.get()));
  for (Controller* c : ctls) {
    if (!c->started()) continue;
    if (phase == physics::Contact::Phase::Begin)
      c->on_trigger_enter(other);
    else
      c->on_trigger_exit(other);
  }
}

}  // namespace

ScenePhysics::ScenePhysics() = default;
ScenePhysics::~ScenePhysics() = default;

physics::World& ScenePhysics::world() {
  if (!m_world) m_world = std::make_unique<physics::World>();
  return *m_world;
}

std::size_t ScenePhysics::body_count() const { return m_world ? m_world->body_count() : 0; }

// Can be called again for the same object: parts already attached are skipped and only new ones
// are added.
void ScenePhysics::attach(Object& o) {
  Body* body = o.get<Body>();
  std::vector<Collider*> colliders;
  for (const auto& c : o.components())
    if (auto* col = dynamic_cast<Collider*>(c.get())) colliders.push_back(col);
  if (!body && colliders.empty()) return;

  physics::World& w = world();
  const Vec2 pos = flat(o.world_position());
  const float rot = o.world_rotation();
  physics::BodyId id;
  bool fresh = false;
  if (body) {
    if (!body->attached()) {
      body->m_world = &w;
      body->m_id = w.create_body(body->def, pos, rot, o.id());
      fresh = true;
    }
    id = body->m_id;
  } else {
    // Without a Body component, a collider attached earlier leads to the body they share; only if
    // there is none is a static one made.
    for (Collider* c : colliders)
      if (c->attached()) id = w.body_of(c->m_id);
    if (!w.alive(id)) {
      physics::BodyDef still;
      still.type = physics::BodyType::Static;
      id = w.create_body(still, pos, rot, o.id());
      colliders.front()->m_world = &w;
      colliders.front()->m_own_body = id;
      fresh = true;
    }
  }
  for (Collider* c : colliders) {
    if (c->attached()) continue;
    std::string why;
    c->m_scale = o.world_scale();
    physics::ColliderDef def = physics::scaled(c->def, c->m_scale);
    def.enabled = c->def.enabled && o.active_in_hierarchy();
    c->m_world = &w;
    c->m_id = w.add_collider(id, def, o.id(), &why);
    // A refused collider is logged and the remaining ones are still added.
    if (!c->m_id.valid()) platform::log_line("physics: " + o.path() + ": " + std::string(c->kind()) + ": " + why);
  }
  // Only a newly created body gets an entry, so repeated calls add no duplicates. Static bodies
  // are marked as not moving and are never read back.
  if (fresh) m_entries.push_back({o.id(), id, pos, rot, w.type(id) != physics::BodyType::Static});
}

void ScenePhysics::sync(const Scene& s) {
  if (!m_world) return;
  // Must come first: the loops here and in advance dereference by_id without a null check.
  std::erase_if(m_entries, [&](const Entry& e) { return !m_world->alive(e.body) || !s.by_id(e.object); });
  for (Entry& e : m_entries) {
    Object& o = *s.by_id(e.object);
    const Vec2 pos = flat(o.world_position());
    const float rot = o.world_rotation();
    if (moved(pos, e.pos, rot, e.rot)) {
      m_world->set_transform(e.body, pos, rot);
      e.pos = pos;
      e.rot = rot;
    }
    const bool active = o.active_in_hierarchy();
    for (const auto& c : o.components())
      if (auto* col = dynamic_cast<Collider*>(c.get())) {
        const bool on = col->def.enabled && active;
        if (col->attached() && m_world->enabled(col->m_id) != on) m_world->set_enabled(col->m_id, on);
      }
  }
}

// The new scale is stored only when the reshape succeeds, so a refused one is tried and logged
// again on the next call.
void ScenePhysics::refit(const Scene& s) {
  if (!m_world) return;
  for (const Entry& e : m_entries) {
    const Object* o = s.by_id(e.object);
    if (!o || !m_world->alive(e.body)) continue;
    const Vec2 scale = o->world_scale();
    for (const auto& c : o->components()) {
      auto* col = dynamic_cast<Collider*>(c.get());
      if (!col || !col->attached() || scale == col->m_scale) continue;
      physics::ColliderDef def = physics::scaled(col->def, scale);
      def.enabled = col->def.enabled && o->active_in_hierarchy();
      std::string why;
      if (m_world->reshape(col->m_id, def, &why))
        col->m_scale = scale;
      else
        platform::log_line("physics: " + o->path() + ": " + std::string(col->kind()) + ": " + why);
    }
  }
}

int ScenePhysics::advance(const Scene& s, Ticks dt) {
  if (!m_world) return 0;
  sync(s);
  const int steps = m_world->advance(dt);
  if (steps == 0) return 0;
  for (Entry& e : m_entries) {
    if (!e.moves) continue;
    Object& o = *s.by_id(e.object);
    const Vec2 pos = m_world->position(e.body);
    const float rot = m_world->rotation(e.body);
    if (!moved(pos, e.pos, rot, e.rot)) continue;
    const Vec3 was = o.world_position();
    o.set_world_position({pos.x, pos.y, was.z});
    // The world angle is turned into a local one: 90 under a parent at 30 becomes 60.
    if (std::fabs(rot - e.rot) > kMoved) o.set_local_rotation(rot - (o.parent() ? o.parent()->world_rotation() : 0));
    // What the object reads back, so the next sync sees no move of its own.
    e.pos = flat(o.world_position());
    e.rot = o.world_rotation();
  }
  return steps;
}

bool ScenePhysics::pending() const { return m_world && m_world->pending() > 0; }

void ScenePhysics::deliver(const Scene& s) {
  if (!m_world) return;
  m_world->deliver([&](const physics::Contact& c) {
    // Only trigger contacts are passed on, and if either object is gone neither side is told.
    if (!c.trigger) return;
    Object* a = s.by_id(m_world->user(c.a));
    Object* b = s.by_id(m_world->user(c.b));
    if (!a || !b) return;
    notify(*a, *b, c.phase);
    // The first handler may have switched things; the second object is still there (removals wait for the frame's end).
    notify(*b, *a, c.phase);
  });
}

Object* ScenePhysics::object_at(const Scene& s, Vec2 point) {
  if (!m_world) return nullptr;
  sync(s);
  Object* best = nullptr;
  std::vector<std::size_t> best_path;
  for (physics::ColliderId id : m_world->query_point(point)) {
    Object* o = s.by_id(m_world->user(id));
    if (!o || o == best) continue;
    std::vector<std::size_t> path = draw_path(*o);
    // Paths compare lexicographically: {0, 2} beats {0, 1, 5}, and a child {0, 2} beats its parent
    // {0}.
    if (!best || path > best_path) {
      best = o;
      best_path = std::move(path);
    }
  }
  return best;
}

}  // namespace eng

#include "engine/physics/world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "engine/physics/shapes.h"
#include "engine/physics/units.h"

namespace eng::physics {

namespace {

b2Vec2 to_b2(Vec2 v) { return {to_metres(v.x), to_metres(v.y)}; }
Vec2 from_b2(b2Vec2 v) { return {to_units(v.x), to_units(v.y)}; }

b2BodyType to_b2(BodyType t) {
  switch (t) {
    case BodyType::Static:
      return b2_staticBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Dynamic:
      return b2_dynamicBody;
  }
  return b2_dynamicBody;
}

// Colliders that are switched off take part in nothing.
b2Filter filter_for(bool enabled) {
  // The default filter collides with everything. Box2D needs each side's mask to hold the other's
  // category, so zero bits match nothing.
  b2Filter f;
  if (!enabled) {
    f.categoryBits = 0;
    f.maskBits = 0;
  }
  return f;
}

// The solver cannot take infinities or NaN (they poison its broad phase):
// such values from code are ignored.
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool finite(float f) { return std::isfinite(f); }

// Skips 0 on wrap-around, because generation 0 marks an invalid handle: UINT32_MAX is followed by
// 1.
std::uint32_t next_generation(std::uint32_t g) { return g == UINT32_MAX ? 1 : g + 1; }

// Gives colliders() something to return by reference when the handle is dead.
const std::vector<ColliderId> kNoColliders;

// A shape with nothing to pass through anything with (a trigger, or none at all).
constexpr float kNoCore = std::numeric_limits<float>::infinity();

// Half the least width of a convex piece: the nearest of its edges to its centroid.
float piece_core(const b2Vec2* pts, int n) {
  b2Vec2 c{0, 0};
  for (int i = 0; i < n; ++i) c += pts[i];
  c *= 1.0f / static_cast<float>(n);
  float core = kNoCore;
  for (int i = 0; i < n; ++i) {
    const b2Vec2 a = pts[i], b = pts[(i + 1) % n];
    const b2Vec2 edge = b - a;
    const float len = edge.Length();
    if (len > 0) core = std::min(core, std::fabs(b2Cross(edge, c - a)) / len);
  }
  return core;
}

// A slot for a new body or collider: the last one freed, or a new one at the end.
template <class Slots>
std::uint32_t take_slot(std::vector<std::uint32_t>& free, Slots& slots) {
  if (free.empty()) {
    slots.emplace_back();
    return static_cast<std::uint32_t>(slots.size() - 1);
  }
  const std::uint32_t index = free.back();
  free.pop_back();
  return index;
}

}  // namespace

struct World::Impl : b2ContactListener {
  struct BodySlot {
    b2Body* body = nullptr;
    std::uint32_t generation = 1;
    std::uint64_t user = 0;
    std::vector<ColliderId> colliders;
  };
  struct ColliderSlot {
    std::vector<b2Fixture*> fixtures;  // one per convex piece; one for a circle
    std::uint32_t generation = 1;
    std::uint32_t body = 0;
    std::uint64_t user = 0;
    std::uint64_t serial = 0;  // creation order, for query results
    bool enabled = true, trigger = false, polygon = false;
    bool used = false;
    // Metres: the thinnest of its pieces (half its least width), and how far
    // they reach from the body's origin; what a step's travel is held against.
    float core = kNoCore;
    float reach = 0;
  };

  explicit Impl(const WorldDef& d) : def(d), world(to_b2(finite(d.gravity) ? d.gravity : Vec2{})) {
    // A rate of at least 1 keeps step_seconds() from dividing by zero.
    def.steps_per_second = std::clamp(def.steps_per_second, 1, 1000);
    def.max_steps_per_frame = std::max(def.max_steps_per_frame, 1);
    world.SetContactListener(this);
  }

  WorldDef def;
  b2World world;
  std::vector<BodySlot> bodies;
  std::vector<std::uint32_t> free_bodies;
  std::vector<ColliderSlot> colliders;
  std::vector<std::uint32_t> free_colliders;
  std::uint64_t serial = 0;
  std::uint64_t step_count = 0;
  bool continuous = false;       // the last step found times of impact
  bool placed = false;           // a body was placed since the last step
  int settling = 0;              // steps still to find times of impact after a placement
  // Stays below 1'000'000 between calls of advance(): the part of a step not yet run.
  std::int64_t accumulated = 0;  // microseconds times steps per second
  bool in_step = false;
  bool delivering = false;
  std::vector<Contact> pending;
  // Touching fixture pairs per collider pair: a polygon of several pieces
  // touches once however many of its pieces overlap.
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> touch_counts;

  // Null for an index out of range, a free slot or an outdated generation. The pointer lasts only
  // until create_body() grows the table.
  BodySlot* body(BodyId id) {
    if (!id.valid() || id.index >= bodies.size()) return nullptr;
    BodySlot& s = bodies[id.index];
    return s.body && s.generation == id.generation ? &s : nullptr;
  }
  const BodySlot* body(BodyId id) const { return const_cast<Impl*>(this)->body(id); }
  ColliderSlot* collider(ColliderId id) {
    if (!id.valid() || id.index >= colliders.size()) return nullptr;
    ColliderSlot& s = colliders[id.index];
    return s.used && s.generation == id.generation ? &s : nullptr;
  }
  const ColliderSlot* collider(ColliderId id) const { return const_cast<Impl*>(this)->collider(id); }
  ColliderId collider_id(std::uint32_t index) const { return {index, colliders[index].generation}; }

  // Whether the next step must find times of impact: only when some body could
  // travel, in one step, half the thinnest of its own shapes or of those it may
  // hit (the solver finds times of impact only against static and kinematic
  // bodies). Bodies slower than that (a drifting balloon moves a thirtieth of
  // its radius a step) collide correctly step by step, and finding times of
  // impact for each of their touches would cost more than all the rest of the step.
  bool needs_continuous() const {
    float fixed = kNoCore;
    for (const ColliderSlot& c : colliders)
      if (c.used && bodies[c.body].body->GetType() != b2_dynamicBody) fixed = std::min(fixed, c.core);
    if (fixed == kNoCore) return false;
    const float dt = 1.0f / static_cast<float>(def.steps_per_second);
    auto travel = [&](const BodySlot& b, float& core) {
      float reach = 0;
      core = kNoCore;
      for (ColliderId id : b.colliders) {
        core = std::min(core, colliders[id.index].core);
        reach = std::max(reach, colliders[id.index].reach);
      }
      reach += b.body->GetLocalCenter().Length();
      return (b.body->GetLinearVelocity().Length() + std::fabs(b.body->GetAngularVelocity()) * reach) * dt;
    };
    float kinematic = 0, core = 0;
    for (const BodySlot& b : bodies)
      if (b.body && b.body->GetType() == b2_kinematicBody) kinematic = std::max(kinematic, travel(b, core));
    // A sleeping body does not move, but a kinematic one may come at it.
    for (const BodySlot& b : bodies) {
      if (!b.body || b.body->GetType() != b2_dynamicBody) continue;
      const float t = travel(b, core);
      if (core != kNoCore && (b.body->IsAwake() ? t : 0) + kinematic > 0.5f * std::min(core, fixed)) return true;
    }
    return false;
  }

  // Undoes the + 1 stored by add_collider(). All fixtures of a collider carry the same value,
  // which is how its pieces lead back to one slot.
  static std::uint32_t collider_of(b2Fixture* f) { return static_cast<std::uint32_t>(f->GetUserData().pointer - 1); }

  // Turns fixture contacts into collider touches. When a polygon of two pieces lands on a circle,
  // n goes to 1 (Begin is queued) and then 2 (nothing); on leaving it goes to 1 and then 0 (End is
  // queued).
  void touch(b2Contact* c, bool begin) {
    std::uint32_t ia = collider_of(c->GetFixtureA()), ib = collider_of(c->GetFixtureB());
    if (ia == ib) return;
    // The smaller index comes first, so (5, 2) and (2, 5) share an entry. minmax returns
    // references to ia and ib, so key must not be used after the swap below.
    auto key = std::minmax(ia, ib);
    int& n = touch_counts[key];
    n += begin ? 1 : -1;
    // Has to be worked out before the erase, as n refers into the map entry.
    const bool edge = begin ? n == 1 : n == 0;
    if (n <= 0) touch_counts.erase(key);
    // Outside a step only a body being destroyed ends touches: those go quietly.
    if (!edge || !in_step) return;
    // Puts the trigger first when exactly one side is a trigger; two triggers stay in the solver's
    // order.
    const bool ta = colliders[ia].trigger, tb = colliders[ib].trigger;
    if (tb && !ta) std::swap(ia, ib);
    pending.push_back(
        {begin ? Contact::Phase::Begin : Contact::Phase::End, collider_id(ia), collider_id(ib), ta || tb});
  }
  void BeginContact(b2Contact* c) override { touch(c, true); }
  void EndContact(b2Contact* c) override { touch(c, false); }

  // The solver updates touches only for awake bodies: a collider that appears
  // or is switched on wakes its own body and those it overlaps, so a sleeping
  // body lying under it is touched at the next step.
  void wake_around(const ColliderSlot& s) {
    struct Waker : b2QueryCallback {
      bool ReportFixture(b2Fixture* f) override {
        f->GetBody()->SetAwake(true);
        return true;
      }
    } waker;
    // The query compares bounding boxes, so bodies that are merely near get woken too.
    for (b2Fixture* f : s.fixtures) {
      f->GetBody()->SetAwake(true);
      world.QueryAABB(&waker, f->GetAABB(0));  // circles and polygons have one proxy
    }
  }

  /// The solver's fixtures of a collider slot, switched and marked as the definition says.
  void make_fixtures(ColliderSlot& s, std::uint32_t index, b2Body* b, const ColliderDef& def,
                     const std::vector<Piece>& pieces);

  // Only forgets the fixture pointers; the fixtures themselves must already have gone with their
  // body.
  void free_collider(std::uint32_t index) {
    ColliderSlot& s = colliders[index];
    // Counts are keyed by index alone, so one left here would be inherited by the next collider in
    // this slot.
    for (auto it = touch_counts.begin(); it != touch_counts.end();)
      it = it->first.first == index || it->first.second == index ? touch_counts.erase(it) : std::next(it);
    s.fixtures.clear();
    s.used = false;
    s.generation = next_generation(s.generation);
    free_colliders.push_back(index);
  }
};

World::World(const WorldDef& def) : m(std::make_unique<Impl>(def)) {}
World::~World() {
  // The solver's world goes with Impl; the listener must not hear its teardown.
  m->world.SetContactListener(nullptr);
}

BodyId World::create_body(const BodyDef& def, Vec2 position, float rotation, std::uint64_t user) {
  const std::uint32_t index = take_slot(m->free_bodies, m->bodies);
  b2BodyDef bd;
  bd.type = to_b2(def.type);
  bd.position = to_b2(finite(position) ? position : Vec2{});
  bd.angle = finite(rotation) ? to_radians(rotation) : 0.0f;
  bd.linearVelocity = to_b2(finite(def.velocity) ? def.velocity : Vec2{});
  bd.angularVelocity = finite(def.spin) ? to_radians(def.spin) : 0.0f;
  bd.linearDamping = finite(def.damping) ? std::max(def.damping, 0.0f) : 0.0f;
  bd.angularDamping = finite(def.angular_damping) ? std::max(def.angular_damping, 0.0f) : 0.0f;
  bd.gravityScale = finite(def.gravity_scale) ? def.gravity_scale : 1.0f;
  bd.fixedRotation = def.fixed_rotation;
  bd.awake = def.awake;
  bd.userData.pointer = index + 1;
  Impl::BodySlot& s = m->bodies[index];
  s.body = m->world.CreateBody(&bd);
  s.user = user;
  s.colliders.clear();
  return {index, s.generation};
}

void World::destroy_body(BodyId id) {
  Impl::BodySlot* s = m->body(id);
  // A dead handle is ignored, so destroying a body twice does nothing.
  if (!s) return;
  // Touch ends reported by the solver here are outside a step and go quietly.
  const bool was_in_step = m->in_step;
  // With the flag off, touch() still lowers the counts but queues nothing.
  m->in_step = false;
  m->world.DestroyBody(s->body);
  m->in_step = was_in_step;
  for (ColliderId c : s->colliders) m->free_collider(c.index);
  s->colliders.clear();
  s->body = nullptr;
  s->user = 0;
  // From here on, old handles to this body fail the lookup.
  s->generation = next_generation(s->generation);
  m->free_bodies.push_back(id.index);
}

bool World::alive(BodyId id) const { return m->body(id) != nullptr; }
std::uint64_t World::user(BodyId id) const {
  auto* s = m->body(id);
  return s ? s->user : 0;
}
Vec2 World::position(BodyId id) const {
  auto* s = m->body(id);
  return s ? from_b2(s->body->GetPosition()) : Vec2{};
}
float World::rotation(BodyId id) const {
  auto* s = m->body(id);
  return s ? to_degrees(s->body->GetAngle()) : 0.0f;
}
void World::set_transform(BodyId id, Vec2 position, float rotation) {
  if (!finite(position) || !finite(rotation)) return;
  if (auto* s = m->body(id)) {
    s->body->SetTransform(to_b2(position), to_radians(rotation));
    s->body->SetAwake(true);
    m->placed = true;
  }
}
Vec2 World::velocity(BodyId id) const {
  auto* s = m->body(id);
  return s ? from_b2(s->body->GetLinearVelocity()) : Vec2{};
}
void World::set_velocity(BodyId id, Vec2 v) {
  if (!finite(v)) return;
  if (auto* s = m->body(id)) s->body->SetLinearVelocity(to_b2(v));  // wakes the body when non-zero
}
float World::spin(BodyId id) const {
  auto* s = m->body(id);
  return s ? to_degrees(s->body->GetAngularVelocity()) : 0.0f;
}
void World::set_spin(BodyId id, float degrees_per_second) {
  if (!finite(degrees_per_second)) return;
  if (auto* s = m->body(id)) s->body->SetAngularVelocity(to_radians(degrees_per_second));
}
BodyType World::type(BodyId id) const {
  auto* s = m->body(id);
  if (!s) return BodyType::Static;
  switch (s->body->GetType()) {
    case b2_staticBody:
      return BodyType::Static;
    case b2_kinematicBody:
      return BodyType::Kinematic;
    case b2_dynamicBody:
      return BodyType::Dynamic;
  }
  return BodyType::Static;
}
std::size_t World::body_count() const { return m->bodies.size() - m->free_bodies.size(); }

namespace {

// The convex pieces of a polygon, or a check of a circle; false and a message when the shape cannot be made.
bool shape_pieces(const ColliderDef& def, std::vector<Piece>& pieces, std::string& why) {
  if (def.shape == ShapeKind::Polygon) return split_convex(def.points, pieces, why);
  if (!(def.radius >= 0.5f) || !finite(def.radius) || !finite(def.offset)) {
    why = "a circle needs a radius of at least half a unit and a finite centre";
    return false;
  }
  return true;
}

}  // namespace

void World::Impl::make_fixtures(ColliderSlot& s, std::uint32_t index, b2Body* b, const ColliderDef& def,
                                const std::vector<Piece>& pieces) {
  s.enabled = def.enabled;
  s.trigger = def.trigger;
  s.polygon = def.shape == ShapeKind::Polygon;
  s.core = kNoCore;
  s.reach = 0;
  placed = true;
  b2FixtureDef fd;
  fd.density = finite(def.density) ? std::max(def.density, 0.0f) : 1.0f;
  fd.friction = finite(def.friction) ? std::max(def.friction, 0.0f) : 0.2f;
  fd.restitution = finite(def.bounce) ? std::clamp(def.bounce, 0.0f, 1.0f) : 0.0f;
  // A bouncing collider bounces at any speed: the solver's default lets touches
  // slower than a metre a second (100 units, a drifting balloon's pace) stick.
  if (fd.restitution > 0) fd.restitutionThreshold = 0.01f;
  fd.isSensor = def.trigger;
  fd.filter = filter_for(def.enabled);
  fd.userData.pointer = index + 1;
  if (def.shape == ShapeKind::Circle) {
    b2CircleShape c;
    c.m_p = to_b2(def.offset);
    c.m_radius = to_metres(def.radius);
    fd.shape = &c;
    s.fixtures.push_back(b->CreateFixture(&fd));
    s.core = c.m_radius;
    s.reach = c.m_p.Length() + c.m_radius;
  } else {
    for (const Piece& piece : pieces) {
      b2Vec2 pts[b2_maxPolygonVertices];
      const int n = static_cast<int>(std::min<std::size_t>(piece.size(), b2_maxPolygonVertices));
      for (int i = 0; i < n; ++i) {
        pts[i] = to_b2(piece[static_cast<std::size_t>(i)]);
        s.reach = std::max(s.reach, pts[i].Length());
      }
      b2PolygonShape p;
      p.Set(pts, n);
      fd.shape = &p;
      s.fixtures.push_back(b->CreateFixture(&fd));
      s.core = std::min(s.core, piece_core(pts, n));
    }
  }
  // Triggers push nothing and are passed through by design.
  if (def.trigger) {
    s.core = kNoCore;
    s.reach = 0;
  }
  if (def.enabled) wake_around(s);
}

ColliderId World::add_collider(BodyId body, const ColliderDef& def, std::uint64_t user, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return ColliderId{};
  };
  Impl::BodySlot* bs = m->body(body);
  if (!bs) return fail("the body is gone");

  std::vector<Piece> pieces;
  if (std::string why; !shape_pieces(def, pieces, why)) return fail(why);

  const std::uint32_t index = take_slot(m->free_colliders, m->colliders);
  Impl::ColliderSlot& s = m->colliders[index];
  s.used = true;
  s.body = body.index;
  s.user = user;
  s.serial = ++m->serial;
  m->make_fixtures(s, index, bs->body, def, pieces);
  const ColliderId id{index, s.generation};
  bs->colliders.push_back(id);
  return id;
}

bool World::reshape(ColliderId id, const ColliderDef& def, std::string* error) {
  Impl::ColliderSlot* s = m->collider(id);
  if (!s) {
    if (error) *error = "the collider is gone";
    return false;
  }
  std::vector<Piece> pieces;
  if (std::string why; !shape_pieces(def, pieces, why)) {
    if (error) *error = std::move(why);
    return false;
  }
  // The touches of the old shape end as they would in a step; the new shape's
  // begin with the next step.
  const bool was_in_step = m->in_step;
  m->in_step = true;
  b2Body* b = m->bodies[s->body].body;
  for (b2Fixture* f : s->fixtures) b->DestroyFixture(f);
  m->in_step = was_in_step;
  s->fixtures.clear();
  m->make_fixtures(*s, id.index, b, def, pieces);
  return true;
}

bool World::alive(ColliderId id) const { return m->collider(id) != nullptr; }
BodyId World::body_of(ColliderId id) const {
  auto* s = m->collider(id);
  return s ? BodyId{s->body, m->bodies[s->body].generation} : BodyId{};
}
std::uint64_t World::user(ColliderId id) const {
  auto* s = m->collider(id);
  return s ? s->user : 0;
}
const std::vector<ColliderId>& World::colliders(BodyId id) const {
  auto* s = m->body(id);
  return s ? s->colliders : kNoColliders;
}
void World::set_enabled(ColliderId id, bool on) {
  auto* s = m->collider(id);
  if (!s || s->enabled == on) return;
  s->enabled = on;
  for (b2Fixture* f : s->fixtures) f->SetFilterData(filter_for(on));
  if (!on || s->fixtures.empty()) return;
  // Placing the body where it is makes the next step look for its new pairs
  // at its start, as for a new collider, instead of at its end.
  b2Body* b = s->fixtures.front()->GetBody();
  b->SetTransform(b->GetPosition(), b->GetAngle());
  m->wake_around(*s);
  m->placed = true;
}
bool World::enabled(ColliderId id) const {
  auto* s = m->collider(id);
  return s && s->enabled;
}
bool World::is_trigger(ColliderId id) const {
  auto* s = m->collider(id);
  return s && s->trigger;
}
std::size_t World::piece_count(ColliderId id) const {
  auto* s = m->collider(id);
  return s && s->polygon ? s->fixtures.size() : 0;
}

int World::advance(std::int64_t dt_us) {
  if (dt_us <= 0) return 0;
  // Whole steps of 1/rate seconds, counted exactly in microseconds times the rate.
  constexpr std::int64_t kSecond = 1'000'000;
  // At 60 steps a second a frame of 16'667 us adds 1'000'020: one step runs and 20 is carried
  // over. Integers keep the remainder exact, so no time drifts away.
  m->accumulated += dt_us * m->def.steps_per_second;
  int n = 0;
  while (m->accumulated >= kSecond && n < m->def.max_steps_per_frame) {
    step();
    m->accumulated -= kSecond;
    ++n;
  }
  // Only whole steps are dropped. At 60 steps a second and 8 steps a frame, 210 ms adds
  // 12'600'000; 8 steps leave 4'600'000, and 600'000 is kept.
  if (m->accumulated >= kSecond) m->accumulated %= kSecond;  // a stall: drop the backlog
  return n;
}

void World::step() {
  if (m->in_step) return;
  m->in_step = true;
  // A body just placed (made, moved by code, its shape switched on or changed)
  // may lie partly in a shape it must stay out of; the time-of-impact pass
  // pushes it out within a few steps, where touches alone take many frames.
  if (m->placed) m->settling = m->def.steps_per_second / 2;
  m->placed = false;
  m->continuous = m->settling > 0 || m->needs_continuous();
  if (m->settling > 0) --m->settling;
  m->world.SetContinuousPhysics(m->continuous);
  m->world.Step(step_seconds(), m->def.velocity_iterations, m->def.position_iterations);
  m->in_step = false;
  ++m->step_count;
}
std::uint64_t World::steps() const { return m->step_count; }
bool World::continuous() const { return m->continuous; }
float World::step_seconds() const { return 1.0f / static_cast<float>(m->def.steps_per_second); }

void World::deliver(const std::function<void(const Contact&)>& handler) {
  if (m->delivering) return;  // a nested call: the outer one hands these out
  // Clears the flag even when the handler throws; otherwise later calls would return at once.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{m->delivering};
  m->delivering = true;
  std::vector<Contact> batch;
  // Emptying the queue first keeps the loop steady if the handler runs a step: the new touches go
  // to pending and wait for the next call.
  batch.swap(m->pending);
  for (const Contact& c : batch)
    if (alive(c.a) && alive(c.b)) handler(c);
}
std::size_t World::pending() const { return m->pending.size(); }

bool World::touching(ColliderId a, ColliderId b) const {
  // The counts know only indices, so without this check an old handle could answer for a newer
  // collider in its slot.
  if (!alive(a) || !alive(b)) return false;
  // An entry exists only while some pair of pieces touches, as touch() erases it at zero.
  return m->touch_counts.count(std::minmax(a.index, b.index)) != 0;
}

std::vector<ColliderId> World::query_point(Vec2 point) const {
  struct Query : b2QueryCallback {
    const Impl* impl;
    b2Vec2 p;
    std::vector<std::uint32_t> hits;
    bool ReportFixture(b2Fixture* f) override {
      const std::uint32_t index = Impl::collider_of(f);
      // The box query pays no heed to filters, so switched-off colliders must be skipped here.
      if (impl->colliders[index].enabled && f->TestPoint(p)) hits.push_back(index);
      return true;
    }
  } q;
  q.impl = m.get();
  q.p = to_b2(point);
  b2AABB box;
  // The solver searches by box, so the point is widened by 0.01 units each way; TestPoint then
  // decides.
  box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
  m->world.QueryAABB(&q, box);
  // Sorting by serial gives oldest first and also brings equal indices together, as unique needs:
  // a point on the seam of two pieces hits their collider twice.
  std::sort(q.hits.begin(), q.hits.end(),
            [&](std::uint32_t x, std::uint32_t y) { return m->colliders[x].serial < m->colliders[y].serial; });
  q.hits.erase(std::unique(q.hits.begin(), q.hits.end()), q.hits.end());
  std::vector<ColliderId> out;
  for (std::uint32_t i : q.hits) out.push_back(m->collider_id(i));
  return out;
}

}  // namespace eng::physics

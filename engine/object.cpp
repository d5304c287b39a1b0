/*
 * Works out where tree nodes stand in the world and keeps the tree's links and order. World
 * position, rotation, scale, opacity and drawn offset are computed on demand by recursing through
 * the parents, so a change to a parent shows in its descendants at the next call. Each parent owns
 * its children and components through unique pointers, while the child's link upward is a plain
 * pointer set on attaching and cleared on detaching. Edits to child or component lists here also
 * advance a shared counter that tells holders of gathered lists to gather again.
 */
#include "engine/object.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::uint64_t Object::s_next_id = 1;
std::atomic<std::uint64_t> Object::s_structure{0};

Object::~Object() {
  // Children first, so components of children never see a half-destroyed parent.
  m_children.clear();
  m_components.clear();
}

bool Object::active_in_hierarchy() const {
  for (const Object* o = this; o; o = o->m_parent)
    if (!o->m_active) return false;
  return true;
}

// Anchors run from -1 to 1 about the parent's centre, hence the half: anchor (1, -1) in a 200 x
// 100 parent gives (100, -50).
Vec2 Object::anchor_point() const {
  if (!m_parent) return {};
  Vec2 ps = m_parent->m_size;
  return {m_anchor.x * ps.x * 0.5f, m_anchor.y * ps.y * 0.5f};
}

namespace {
Vec2 rotate(Vec2 v, float deg) {
  if (deg == 0) return v;
  const float r = deg * 3.14159265f / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// Scales the local place by the parent, then turns it, then adds the parent's position. With a
// parent at (100, 0), scale 2 and rotation 90, a local (10, 0) becomes (20, 0), then (0, 20), and
// lands at (100, 20). Depth is not inherited: z stays the object's own.
Placement Object::placed_in(const Placement* parent) const {
  Vec2 a = anchor_point();
  Vec2 local{a.x + m_pos.x, a.y + m_pos.y};
  // Flipped after the anchor is added, so anchor and offset mirror together: 100 - 30 = 70 becomes
  // -70.
  if (in_mirrored_row()) local.x = -local.x;
  if (!m_parent || !parent) return {{local.x, local.y, m_pos.z}, m_scale, m_rot};
  const Vec2 s = parent->scale;
  const Vec2 v = rotate({local.x * s.x, local.y * s.y}, parent->rotation);
  return {{parent->position.x + v.x, parent->position.y + v.y, m_pos.z},
          {s.x * m_scale.x, s.y * m_scale.y},
          parent->rotation + m_rot};
}

Vec3 Object::world_position() const {
  if (!m_parent) return placed_in(nullptr).position;
  const Placement parent{m_parent->world_position(), m_parent->world_scale(), m_parent->world_rotation()};
  return placed_in(&parent).position;
}

void Object::set_world_position(Vec3 p) {
  if (!m_parent) {
    Vec2 a = anchor_point();
    m_pos = {p.x - a.x, p.y - a.y, p.z};
    return;
  }
  // With a parent, the steps of placed_in are undone in reverse: position, rotation, scale,
  // mirroring, anchor.
  Vec3 pw = m_parent->world_position();
  Vec2 s = m_parent->world_scale();
  Vec2 v = rotate({p.x - pw.x, p.y - pw.y}, -m_parent->world_rotation());
  Vec2 a = anchor_point();
  // An axis scaled to zero cannot be inverted, so its local coordinate becomes 0 instead of
  // dividing by zero.
  Vec2 local{s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0};
  if (in_mirrored_row()) local.x = -local.x;
  m_pos = {local.x - a.x, local.y - a.y, p.z};
}

float Object::world_rotation() const { return m_parent ? m_parent->world_rotation() + m_rot : m_rot; }

Vec2 Object::world_scale() const {
  if (!m_parent) return m_scale;
  Vec2 p = m_parent->world_scale();
  return {p.x * m_scale.x, p.y * m_scale.y};
}

Vec2 Object::drawn_offset() const {
  const Vec2 above = m_parent ? m_parent->drawn_offset() : Vec2{};
  return above + anim_offset;
}

float Object::world_alpha() const { return m_parent ? m_parent->world_alpha() * m_alpha : m_alpha; }

Object* Object::find_child(std::string_view name) const {
  for (const auto& c : m_children)
    if (c->m_name == name) return c.get();
  return nullptr;
}

Object* Object::add_child(std::unique_ptr<Object> child) {
  child->m_parent = this;
  m_children.push_back(std::move(child));
  structure_changed();
  return m_children.back().get();
}

std::unique_ptr<Object> Object::detach_child(Object* child) {
  auto it = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == child; });
  if (it == m_children.end()) return nullptr;
  std::unique_ptr<Object> out = std::move(*it);
  m_children.erase(it);
  out->m_parent = nullptr;
  structure_changed();
  return out;
}

std::size_t Object::sibling_index() const {
  if (!m_parent) return 0;
  const auto& sib = m_parent->m_children;
  for (std::size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return i;
  return 0;
}

void Object::set_sibling_index(std::size_t i) {
  if (!m_parent) return;
  auto& sib = m_parent->m_children;
  std::size_t cur = sibling_index();
  // The parent holds at least this object, so size() - 1 cannot wrap; too large an index means
  // last place.
  i = std::min(i, sib.size() - 1);
  if (cur == i) return;
  std::unique_ptr<Object> me = std::move(sib[cur]);
  sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(cur));
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(i), std::move(me));
  structure_changed();
}

bool drawn_over(const Object& a, const Object& b) {
  // The chains from each object up to its root, then compared from the root down.
  std::vector<const Object*> up_a, up_b;
  for (const Object* o = &a; o; o = o->parent()) up_a.push_back(o);
  for (const Object* o = &b; o; o = o->parent()) up_b.push_back(o);
  // Past this check both chains share at least the root, so where they part the two nodes are
  // siblings and their indices compare.
  if (up_a.back() != up_b.back()) return false;
  auto ia = up_a.rbegin(), ib = up_b.rbegin();
  while (ia != up_a.rend() && ib != up_b.rend() && *ia == *ib) ++ia, ++ib;
  if (ia == up_a.rend()) return false;  // a is b or one of b's parents: drawn before it
  if (ib == up_b.rend()) return true;   // a lies inside b
  return (*ia)->sibling_index() > (*ib)->sibling_index();
}

std::string Object::path() const {
  // Top-level objects hang off the scene's unnamed root and start the path.
  if (!m_parent || !m_parent->m_parent) return m_name;
  return m_parent->path() + "/" + m_name;
}

Component* Object::add_component(std::unique_ptr<Component> c) {
  c->m_owner = this;
  m_components.push_back(std::move(c));
  structure_changed();
  return m_components.back().get();
}

// The copy gets a fresh id and no parent; a pending removal and the animation offset are not
// carried over.
std::unique_ptr<Object> Object::clone() const {
  auto o = std::make_unique<Object>(m_name);
  o->m_active = m_active;
  o->m_pos = m_pos;
  o->m_rot = m_rot;
  o->m_scale = m_scale;
  o->m_anchor = m_anchor;
  o->m_size = m_size;
  o->m_alpha = m_alpha;
  o->m_reading_order = m_reading_order;
  o->m_mirrored = m_mirrored;
  o->m_in_reading_order = m_in_reading_order;
  o->m_place_mirrored = m_place_mirrored;
  for (const auto& c : m_components)
    if (auto copy = c->clone()) o->add_component(std::move(copy));
  for (const auto& ch : m_children) o->add_child(ch->clone());
  return o;
}

}  // namespace eng

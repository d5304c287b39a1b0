#include "engine/scene.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "engine/field_copy.h"

namespace eng {

Scene::Scene(std::string name) : m_name(std::move(name)), m_root(std::make_unique<Object>("")) {
  register_tree(*m_root);
}

Scene::~Scene() {
  // Objects go before templates; controllers stop their own routines as they go.
  m_root.reset();
  m_templates.clear();
}

void Scene::register_tree(Object& o) {
  m_live[o.id()] = &o;
  m_physics.attach(o);
  for (std::size_t i = 0; i < o.child_count(); ++i) register_tree(*o.child(i));
}

void Scene::unregister_tree(Object& o) {
  m_live.erase(o.id());
  for (std::size_t i = 0; i < o.child_count(); ++i) unregister_tree(*o.child(i));
}

Object* Scene::by_id(std::uint64_t id) const {
  auto it = m_live.find(id);
  return it == m_live.end() ? nullptr : it->second;
}

Object* Scene::find_in(const Object& from, std::string_view q, bool only_active) const {
  if (auto slash = q.find('/'); slash != std::string_view::npos) {
    // A path: from the top level, or else from the first object named by its first part.
    auto descend = [&](const Object* o, std::string_view rest) -> Object* {
      while (o && !rest.empty()) {
        std::size_t cut = rest.find('/');
        std::string_view part = rest.substr(0, cut);
        const Object* next = nullptr;
        for (std::size_t i = 0; i < o->child_count(); ++i) {
          const Object* c = o->child(i);
          if (c->name() == part && (!only_active || c->active_self())) {
            next = c;
            break;
          }
        }
        o = next;
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
      }
      return const_cast<Object*>(o);
    };
    if (Object* o = descend(&from, q)) return o;
    Object* first = find_in(from, q.substr(0, slash), only_active);
    return first ? descend(first, q.substr(slash + 1)) : nullptr;
  }
  // A name: depth-first in hierarchy order; inactive subtrees are skipped when asked.
  std::function<Object*(const Object&)> walk = [&](const Object& o) -> Object* {
    for (std::size_t i = 0; i < o.child_count(); ++i) {
      Object* c = o.child(i);
      if (only_active && !c->active_self()) continue;
      if (c->name() == q) return c;
      if (Object* f = walk(*c)) return f;
    }
    return nullptr;
  };
  return walk(from);
}

Object* Scene::find(std::string_view q) const { return find_in(*m_root, q, true); }
Object* Scene::find_any(std::string_view q) const { return find_in(*m_root, q, false); }

Object* Scene::template_object(std::string_view name) const {
  for (const auto& t : m_templates)
    if (t->name() == name) return t.get();
  return nullptr;
}

void Scene::add_template(std::unique_ptr<Object> t) { m_templates.push_back(std::move(t)); }

namespace {
void collect_controllers(const Object& o, std::vector<Controller*>& out) {
  for (const auto& c : o.components())
    if (c->is_controller()) out.push_back(static_cast<Controller*>(c.get()));
  for (std::size_t i = 0; i < o.child_count(); ++i) collect_controllers(*o.child(i), out);
}

// A copy's declared references that pointed into the pattern point into the copy instead.
void remap_copy(const CopyMap& map, Object& o) {
  for (const auto& c : o.components()) remap_declared_fields(*c, map);
  for (std::size_t i = 0; i < o.child_count(); ++i) remap_copy(map, *o.child(i));
}
}  // namespace

Object* Scene::instantiate(const Object& pattern, Object* parent, Vec3 world_pos, float rot_deg) {
  std::unique_ptr<Object> copy = pattern.clone();
  CopyMap map;
  map.pair(pattern, *copy);
  remap_copy(map, *copy);
  copy->set_active(true);
  Object* p = parent ? parent : m_root.get();
  Object* o = p->add_child(std::move(copy));
  o->set_world_position(world_pos);
  o->set_local_rotation(rot_deg - p->world_rotation());
  register_tree(*o);
  // Copied controllers are created at once, as the pattern's were with their scene;
  // their start step runs at the start of the next frame.
  std::vector<Controller*> copied;
  collect_controllers(*o, copied);
  for (Controller* c : copied)
    if (!c->created()) {
      c->mark_created();
      c->create();
    }
  return o;
}

void Scene::remove(Object* o, double seconds) {
  if (!o || o == m_root.get() || !by_id(o->id())) return;
  m_removals.push_back({o->id(), now + seconds_to_ticks(seconds)});
}

std::size_t Scene::apply_removals(Ticks t) {
  std::size_t removed = 0;
  std::vector<PendingRemoval> later;
  std::vector<PendingRemoval> due;
  for (const auto& r : m_removals) (r.due <= t ? due : later).push_back(r);
  m_removals = std::move(later);
  for (const auto& r : due) {
    Object* o = by_id(r.id);  // may already be gone with a removed parent
    if (!o || !o->parent()) continue;
    unregister_tree(*o);
    o->parent()->detach_child(o);  // the returned owner frees it here
    ++removed;
  }
  return removed;
}

std::vector<Controller*> Scene::controllers() const {
  const std::uint64_t now_count = Object::structure_count();
  if (!m_controllers_known || m_controllers_at != now_count) {
    m_controllers.clear();
    collect_controllers(*m_root, m_controllers);
    m_controllers_at = now_count;
    m_controllers_known = true;
  }
  // A copy: what a controller adds or removes while the list is walked changes the next one.
  return m_controllers;
}

}  // namespace eng

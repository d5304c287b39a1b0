#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/scene_loader.h"
#include "engine/ui.h"
#include "platform/log.h"

namespace eng {

Engine::Engine(const Registry& registry, std::filesystem::path scenes_dir, EngineServices services)
    : m_registry(registry), m_scenes_dir(std::move(scenes_dir)), m_services(std::move(services)) {
  AudioSystem::set_current(&m_audio);
  m_effects.set_file(m_scenes_dir.parent_path() / "effects" / "effects.json");
  set_screen_size(m_screen_w, m_screen_h);
}

Engine::~Engine() {
  destroy_scene();
  m_audio.close();
  if (AudioSystem::current() == &m_audio) AudioSystem::set_current(nullptr);
}

const std::string& Engine::scene_name() const {
  static const std::string none;
  return m_scene ? m_scene->name() : none;
}

void Engine::destroy_scene() {
  m_pressed.clear();
  m_routines.clear();
  m_effects.clear();
  m_scene.reset();
  m_services.resources.release_unused();
}

bool Engine::load_scene_now(const std::string& name) {
  if (platform::check_resource_path(name) || name.find('/') != std::string::npos) {
    platform::log_line("scene: refused scene name \"" + name + "\"");
    return false;
  }
  SceneLoadResult r = load_scene_file(m_scenes_dir / (name + ".json"), m_registry, this);
  if (!r.scene) {
    m_load_errors = r.errors;
    for (const auto& e : r.errors) platform::log_line("scene: " + e);
    return false;
  }
  if (r.scene->name() != name)
    platform::log_line("scene: file " + name + ".json names its scene \"" + r.scene->name() + "\"");
  // The old scene goes once the new one has started, so resources both use
  // (the bar, the panels, the same letters after a reload) are not read again.
  std::unique_ptr<Scene> old = std::move(m_scene);
  m_pressed.clear();
  m_routines.clear();
  m_effects.clear();
  m_load_errors.clear();
  m_scene = std::move(r.scene);
  m_scene->register_tree(m_scene->root());
  m_scene->now = m_now;
  set_screen_size(m_screen_w, m_screen_h);  // sizes the root to the view

  // Panels and letters start at rest in the state their parameters choose.
  for (Animator* a : m_scene->root().get_in_children<Animator>()) a->settle();
  for (Toggle* t : m_scene->root().get_in_children<Toggle>())
    if (t->checkmark) t->checkmark->set_active(t->is_on());
  refresh_texts();
  m_relayout = false;  // the new scene lays itself out as it starts, in its reading direction
  std::vector<Controller*> ctls = m_scene->controllers();
  for (Controller* c : ctls) {
    c->mark_created();
    c->create();
  }
  for (Controller* c : ctls) {
    c->mark_started();
    c->start();
  }
  old.reset();
  for (AudioSource* s : m_scene->root().get_in_children<AudioSource>())
    if (s->play_on_awake) s->play();
  m_services.resources.release_unused();
  return true;
}

void Engine::set_screen_size(int w, int h) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (m_scene && (w != m_screen_w || h != m_screen_h)) m_relayout = true;
  m_screen_w = w;
  m_screen_h = h;
  m_ppu = std::min(static_cast<float>(m_screen_w) / kViewW, static_cast<float>(m_screen_h) / kViewH);
  if (m_scene) m_scene->root().set_size({m_screen_w / m_ppu, m_screen_h / m_ppu});
}

Vec2 Engine::screen_to_world(Vec2 px) const {
  return {(px.x - m_screen_w * 0.5f) / m_ppu, (m_screen_h * 0.5f - px.y) / m_ppu};
}

Vec2 Engine::world_to_screen(Vec2 w) const {
  return {m_screen_w * 0.5f + w.x * m_ppu, m_screen_h * 0.5f - w.y * m_ppu};
}

namespace {

// The object's rectangle where it is drawn, turned with it about its centre, scaled with it.
bool contains(const Object& o, Vec2 world) {
  Vec2 sz = o.size();
  if (sz.x <= 0 || sz.y <= 0) return false;
  Vec3 c = o.world_position();
  Vec2 s = o.world_scale();
  const float hw = sz.x * std::abs(s.x) * 0.5f, hh = sz.y * std::abs(s.y) * 0.5f;
  const Vec2 off = o.drawn_offset();
  const float cx = c.x + off.x, cy = c.y + off.y;
  const float rot = o.world_rotation();
  if (rot == 0) return world.x >= cx - hw && world.x <= cx + hw && world.y >= cy - hh && world.y <= cy + hh;
  // Into the rectangle's own axes: turn the offset back by the rotation.
  const float r = -rot * 3.14159265f / 180.0f;
  const float cs = std::cos(r), sn = std::sin(r);
  const float dx = world.x - cx, dy = world.y - cy;
  const float lx = dx * cs - dy * sn, ly = dx * sn + dy * cs;
  return std::abs(lx) <= hw && std::abs(ly) <= hh;
}

bool blocks(const Object& o) {
  for (const auto& c : o.components())
    if (c->catches_taps()) return true;
  return false;
}

// Topmost (last drawn) active object under the point that catches taps.
Object* topmost(Object& o, Vec2 world) {
  if (!o.active_self()) return nullptr;
  for (std::size_t i = o.child_count(); i-- > 0;)
    if (Object* hit = topmost(*o.child(i), world)) return hit;
  if (o.parent() && blocks(o) && contains(o, world)) return &o;
  return nullptr;
}

Pressable* control_of(Object* o) {
  for (; o; o = o->parent())
    if (auto* p = o->get<Pressable>()) return p->interactable ? p : nullptr;
  return nullptr;
}

}  // namespace

Object* Engine::object_at(Vec2 px) const {
  if (!m_scene) return nullptr;
  return topmost(m_scene->root(), screen_to_world(px));
}

Object* Engine::collider_object_at(Vec2 world) {
  return m_scene ? m_scene->physics().object_at(*m_scene, world) : nullptr;
}

Pressable* Engine::control_at(Vec2 px) const { return control_of(object_at(px)); }

void Engine::handle_pointer(const PointerEvent& e) {
  if (!m_scene) return;
  if (e.type == PointerEvent::Down) {
    // An open list takes the tap: an entry is chosen, anywhere else closes it.
    for (Dropdown* d : m_scene->root().get_in_children<Dropdown>()) {
      if (!d->open || !d->owner()->active_in_hierarchy()) continue;
      const int index = d->layout(*this).row_at(e.screen);
      if (index >= 0) {
        d->set_value(index);
      } else {
        d->open = false;
      }
      m_pressed[e.id] = Press{0};
      return;
    }
    Pressable* p = control_at(e.screen);
    m_pressed[e.id] = Press{p ? p->owner()->id() : 0};
    if (p) invoke_all(p->on_down);
    return;
  }
  if (e.type == PointerEvent::Move) return;
  // Up: the control that got the press gets the release; over it, that is a click.
  auto it = m_pressed.find(e.id);
  if (it == m_pressed.end()) return;
  const std::uint64_t pressed_id = it->second.object;
  m_pressed.erase(it);
  Object* o = pressed_id ? m_scene->by_id(pressed_id) : nullptr;
  if (!o) return;
  Pressable* p = o->get<Pressable>();
  if (!p) return;
  invoke_all(p->on_up);
  // The release handler may have changed the scene's objects: look the control up again.
  o = m_scene->by_id(pressed_id);
  if (o && o->active_in_hierarchy() && control_at(e.screen) == p) p->click();
}

const DrawList& Engine::build_draw_list() {
  // Never over the presented list: it is what the next list is compared with.
  if (m_built == m_presented) m_built ^= 1;
  m_lists[m_built].build(*this);
  return m_lists[m_built];
}

bool Engine::visual_changed() const {
  if (m_presented < 0) return true;
  return m_presented != m_built && !m_lists[m_built].same_picture(m_lists[m_presented]);
}

void Engine::mark_presented() { m_presented = m_built; }

void Engine::start_new_controllers() {
  for (Controller* c : m_scene->controllers()) {
    if (c->started() || !c->owner()->active_in_hierarchy()) continue;
    if (!c->created()) {
      c->mark_created();
      c->create();
    }
    c->mark_started();
    c->start();
  }
}

namespace {
// Mirrors the rows and the controls in reading order; true when a control in
// reading order changed its side.
bool mirror_rows(Object& o, bool right_to_left) {
  o.set_mirrored(o.reading_order() && right_to_left);
  const bool place = o.in_reading_order() && right_to_left;
  bool moved = place != o.place_mirrored();
  o.set_place_mirrored(place);
  for (std::size_t i = 0; i < o.child_count(); ++i) moved = mirror_rows(*o.child(i), right_to_left) || moved;
  return moved;
}
}  // namespace

void Engine::refresh_texts() {
  if (!m_scene) return;
  for (Text* t : m_scene->root().get_in_children<Text>()) t->refresh();
  for (Dropdown* d : m_scene->root().get_in_children<Dropdown>()) d->refresh();
  // A control in reading order is mirrored across its parent's centre, which is
  // not the centre of the content it stands beside once the screen's layout has
  // moved that: the scene is laid out again for the new reading direction.
  if (mirror_rows(m_scene->root(), platform::messages().right_to_left())) m_relayout = true;
}

std::optional<Vec2> Engine::drawn_text_size(const Object& o) const {
  const Text* t = o.get<Text>();
  if (!t || !m_text_measure) return std::nullopt;
  if (!t->shown || t->text.empty() || !o.active_in_hierarchy()) return Vec2{};
  const Vec2 ws = o.world_scale();
  const ScreenRect box{0, 0, o.size().x * std::abs(ws.x) * m_ppu, o.size().y * std::abs(ws.y) * m_ppu};
  DrawItem it = DrawList::text_item(box, t->px, std::abs(ws.y), m_ppu, t->align, t->direction());
  it.bold = t->bold;
  const Vec2 px = m_text_measure(t->text, it);
  return Vec2{px.x / m_ppu, px.y / m_ppu};
}

void Engine::relayout() {
  m_relayout = false;
  // Presses in progress began on the old layout: they reach no control now.
  m_pressed.clear();
  for (Controller* c : m_scene->controllers())
    if (c->started()) c->relayout();
}

void Engine::frame(Ticks dt) {
  m_now += std::max<Ticks>(0, dt);
  ++m_frames;
  m_routines.set_now(m_now);
  m_audio.advance(m_now, dt);
  m_services.device.advance(static_cast<double>(dt) / 1e6);
  if (!m_scene) return;
  m_scene->now = m_now;

  if (m_relayout) relayout();
  start_new_controllers();

  // Input: every event counts for the touches and the primary pointer; once
  // the scene is about to change, the rest of the taps reach no control.
  m_pointers.begin_frame();
  std::vector<PointerEvent> events;
  events.swap(m_events);
  for (const PointerEvent& e : events) {
    m_pointers.record(e);
    if (!m_pending_scene) handle_pointer(e);
  }
  m_pointers.end_frame();

  for (Controller* c : m_scene->controllers())
    if (c->owner()->active_in_hierarchy()) c->update();

  m_routines.tick(m_now);

  const float fdt = static_cast<float>(dt) / 1e6f;
  for (Animator* a : m_scene->all<Animator>())
    if (a->owner()->active_in_hierarchy()) a->advance(fdt);
  m_effects.step(m_scene->all<ParticleEffect>(), fdt);

  // Physics after everything that moves objects this frame, so the steps see
  // where controllers, routines and animations put them; its trigger touches
  // reach controllers once the steps are done (started first, so none is told
  // before its start step).
  ScenePhysics& physics = m_scene->physics();
  physics.advance(*m_scene, dt);
  if (physics.pending()) {
    start_new_controllers();
    physics.deliver(*m_scene);
  }

  m_scene->apply_removals(m_now);

  if (m_pending_scene) {
    std::string next = std::move(*m_pending_scene);
    m_pending_scene.reset();
    if (!load_scene_now(next)) platform::log_line("scene: staying on \"" + scene_name() + "\"");
  }
}

}  // namespace eng

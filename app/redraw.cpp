#include "app/redraw.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/ui.h"

namespace talvesh {

namespace {

// FNV-1a, 64 bits.
class Hash {
 public:
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) m_h = (m_h ^ b[i]) * 0x100000001b3ull;
  }
  template <class T>
  void add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(&v, sizeof v);
  }
  void add(const std::string& s) {
    add(s.size());
    bytes(s.data(), s.size());
  }
  std::uint64_t value() const { return m_h; }

 private:
  std::uint64_t m_h = 0xcbf29ce484222325ull;
};

void add_color(Hash& h, eng::Color c) {
  h.add(c.r);
  h.add(c.g);
  h.add(c.b);
  h.add(c.a);
}

void add_object(Hash& h, const eng::Object& o) {
  h.add(o.id());
  h.add(o.active_self());
  if (!o.active_self()) return;
  const eng::Vec3 p = o.local_position();
  h.add(p.x);
  h.add(p.y);
  h.add(p.z);
  h.add(o.local_rotation());
  h.add(o.local_scale().x);
  h.add(o.local_scale().y);
  h.add(o.anchor().x);
  h.add(o.anchor().y);
  h.add(o.size().x);
  h.add(o.size().y);
  h.add(o.alpha());
  h.add(o.anim_offset.x);
  h.add(o.anim_offset.y);
  for (const auto& c : o.components()) {
    if (const auto* img = dynamic_cast<const eng::Image*>(c.get())) {
      h.add(img->sprite.get());
      add_color(h, img->color);
      h.add(img->shown);
      h.add(img->fill);
      h.add(img->corner_radius);
      h.add(img->preserve_aspect);
      h.add(img->cover);
    } else if (const auto* t = dynamic_cast<const eng::Text*>(c.get())) {
      h.add(t->text);
      add_color(h, t->color);
      h.add(t->px);
      h.add(t->align);
      h.add(t->bold);
      h.add(t->shown);
    } else if (const auto* d = dynamic_cast<const eng::Dropdown*>(c.get())) {
      h.add(d->open);
      h.add(d->value());
      h.add(d->item_px);
      h.add(d->options.size());
      for (const auto& s : d->options) h.add(s);
    }
  }
  h.add(o.child_count());
  for (std::size_t i = 0; i < o.child_count(); ++i) add_object(h, *o.child(i));
}

}  // namespace

std::uint64_t picture_signature(eng::Engine& e) {
  Hash h;
  h.add(e.screen_w());
  h.add(e.screen_h());
  h.add(e.has_scene());
  // While the window shakes or particles fly every frame differs.
  if (e.device().shake_left() > 0 || e.effects().system().live_particles() > 0) h.add(e.now());
  if (e.has_scene()) add_object(h, e.scene().root());
  return h.value();
}

Activity activity(eng::Engine& e) {
  Activity a;
  a.next_due = e.routines().next_wake();
  if (!e.has_scene()) return a;
  a.moving = e.device().shake_left() > 0 || e.scene().removals_pending() || e.effects().system().live_particles() > 0;
  for (const eng::Animator* an : e.scene().root().get_in_children<eng::Animator>())
    if (an->owner()->active_in_hierarchy() && an->moving()) {
      a.moving = true;
      break;
    }
  // A sound that ends may be what a controller waits for.
  for (const eng::AudioSource* s : e.scene().root().get_in_children<eng::AudioSource>()) {
    if (!s->clip || s->loop || !s->is_playing()) continue;
    const eng::Ticks left = eng::seconds_to_ticks(std::max(0.0, s->clip->length - s->time()));
    a.next_due = std::min(a.next_due, e.now() + left);
  }
  return a;
}

}  // namespace talvesh

/*
 * Drives properties of an object and its children from keyframed clips, with boolean parameters
 * choosing which clip runs. Each advance first asks pick_state for the fitting state. A change
 * goes through enter, which resets the clock, records each track's starting value and poses the
 * object; otherwise the clock moves on, the tracks are sampled and then the events passed are
 * fired. m_index and m_time carry this between frames, and m_start_values must stay in step with
 * the current clip's tracks. Setting a parameter just stores it, so its effect shows at the next
 * advance or settle.
 */
#include "engine/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/fields.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace eng {

// Names match exactly, case included; on an unknown name the result is false and out keeps its
// earlier value.
bool parse_anim_prop(std::string_view n, AnimProp& out) {
  static const std::pair<std::string_view, AnimProp> table[] = {
      {"x", AnimProp::X},         {"y", AnimProp::Y},       {"dx", AnimProp::OffsetX}, {"dy", AnimProp::OffsetY},
      {"scale", AnimProp::Scale}, {"sx", AnimProp::ScaleX}, {"sy", AnimProp::ScaleY},  {"rot", AnimProp::Rotation},
      {"alpha", AnimProp::Alpha}, {"r", AnimProp::ColorR},  {"g", AnimProp::ColorG},   {"b", AnimProp::ColorB},
      {"a", AnimProp::ColorA},
  };
  for (auto& [name, p] : table)
    if (name == n) {
      out = p;
      return true;
    }
  return false;
}

// Every member is plain data, so a copy is the whole copy; the new owner is set on attach.
std::unique_ptr<Component> Animator::clone() const { return std::make_unique<Animator>(*this); }

void Animator::fields(FieldVisitor& f) {
  f.flags("params", m_params);
  f.value("state", m_state);
  for (auto& entry : clips)
    for (auto& ev : entry.second.events) f.binding("events", ev.call);
}

bool Animator::drives_own_scale() const {
  for (const auto& [name, clip] : clips)
    for (const AnimTrack& t : clip.tracks)
      if (t.target.empty() && (t.prop == AnimProp::Scale || t.prop == AnimProp::ScaleX || t.prop == AnimProp::ScaleY))
        return true;
  return false;
}

void Animator::set_bool(std::string_view name, bool v) {
  auto it = m_params.find(name);
  if (it == m_params.end())
    m_params.emplace(std::string(name), v);
  else
    it->second = v;
}

bool Animator::get_bool(std::string_view name) const {
  auto it = m_params.find(name);
  return it != m_params.end() && it->second;
}

// The first state in list order whose conditions hold wins, so one with an empty "when" hides
// everything after it. A parameter never set reads as false: {"open": false} fits even before
// "open" exists. The result is -1 when nothing fits.
int Animator::pick_state() const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    bool ok = true;
    for (const auto& [p, v] : states[i].when)
      if (get_bool(p) != v) {
        ok = false;
        break;
      }
    if (ok) return static_cast<int>(i);
  }
  return -1;
}

// Walks the path one child at a time: "panel/icon" finds "panel", then "icon" below it. A missing
// step gives null, on which read returns 0 and write does nothing.
Object* Animator::target_of(const AnimTrack& tr) const {
  Object* o = owner();
  if (!o || tr.target.empty()) return o;
  std::string_view rest = tr.target;
  while (o && !rest.empty()) {
    std::size_t slash = rest.find('/');
    o = o->find_child(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  return o;
}

float Animator::read(const AnimTrack& tr) const {
  Object* o = target_of(tr);
  if (!o) return 0;
  Image* img = o->get<Image>();
  switch (tr.prop) {
    case AnimProp::X:
      return o->local_position().x;
    case AnimProp::Y:
      return o->local_position().y;
    case AnimProp::OffsetX:
      return o->anim_offset.x;
    case AnimProp::OffsetY:
      return o->anim_offset.y;
    case AnimProp::Scale:
    case AnimProp::ScaleX:
      return o->local_scale().x;
    case AnimProp::ScaleY:
      return o->local_scale().y;
    case AnimProp::Rotation:
      return o->local_rotation();
    case AnimProp::Alpha:
      return o->alpha();
    case AnimProp::ColorR:
      return img ? img->color.r : 0;
    case AnimProp::ColorG:
      return img ? img->color.g : 0;
    case AnimProp::ColorB:
      return img ? img->color.b : 0;
    case AnimProp::ColorA:
      return img ? img->color.a : 0;
  }
  return 0;
}

void Animator::write(const AnimTrack& tr, float v) {
  Object* o = target_of(tr);
  if (!o) return;
  // Clamping comes before the half is added, so 255 becomes 255.5 and is cut back to 255 rather
  // than overflowing; 127.6 gives 128.
  auto byte = [](float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 255.0f) + 0.5f); };
  Vec3 p = o->local_position();
  Vec2 s = o->local_scale();
  Image* img = o->get<Image>();
  switch (tr.prop) {
    case AnimProp::X:
      o->set_local_position({v, p.y, p.z});
      break;
    case AnimProp::Y:
      o->set_local_position({p.x, v, p.z});
      break;
    case AnimProp::OffsetX:
      o->anim_offset.x = v;
      break;
    case AnimProp::OffsetY:
      o->anim_offset.y = v;
      break;
    case AnimProp::Scale:
      o->set_local_scale({v, v});
      break;
    case AnimProp::ScaleX:
      o->set_local_scale({v, s.y});
      break;
    case AnimProp::ScaleY:
      o->set_local_scale({s.x, v});
      break;
    case AnimProp::Rotation:
      o->set_local_rotation(v);
      break;
    case AnimProp::Alpha:
      o->set_alpha(std::clamp(v, 0.0f, 1.0f));
      break;
    case AnimProp::ColorR:
      if (img) img->color.r = byte(v);
      break;
    case AnimProp::ColorG:
      if (img) img->color.g = byte(v);
      break;
    case AnimProp::ColorB:
      if (img) img->color.b = byte(v);
      break;
    case AnimProp::ColorA:
      if (img) img->color.a = byte(v);
      break;
  }
}

namespace {
float sample_track(const AnimTrack& tr, float t, float first) {
  const auto& k = tr.keys;
  if (k.empty()) return first;
  auto value = [&](std::size_t i) { return (i == 0 && tr.from_current) ? first : k[i].second; };
  if (t <= k.front().first) return value(0);
  if (t >= k.back().first) return value(k.size() - 1);
  for (std::size_t i = 1; i < k.size(); ++i) {
    // Eased example: keys (0, 0) and (2, 10) at t = 0.5 give u = 0.25, eased to 0.0625 * 2.5 =
    // 0.15625, and so the value 1.5625.
    if (t <= k[i].first) {
      float span = k[i].first - k[i - 1].first;
      float u = span > 0 ? (t - k[i - 1].first) / span : 1.0f;
      if (tr.ease) u = u * u * (3 - 2 * u);
      return value(i - 1) + (value(i) - value(i - 1)) * u;
    }
  }
  return value(k.size() - 1);
}
}  // namespace

void Animator::sample(const AnimClip& clip, float t) {
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const float first = i < m_start_values.size() ? m_start_values[i] : 0;
    write(clip.tracks[i], sample_track(clip.tracks[i], t, first));
  }
}

void Animator::enter(int index, bool settled) {
  m_index = index;
  m_state = index >= 0 ? states[static_cast<std::size_t>(index)].name : std::string();
  m_time = 0;
  m_start_values.clear();
  if (index < 0) return;
  auto it = clips.find(states[static_cast<std::size_t>(index)].clip);
  if (it == clips.end()) return;
  // Every track gets an entry, from_current or not, so the indexes match those used in sample. All
  // are read before the first write, or a track could pick up a pose already set by this clip.
  for (const auto& tr : it->second.tracks) m_start_values.push_back(read(tr));
  // A settled clip that doesn't loop goes straight to its last pose with no events fired, and a
  // clock at the full duration makes advance and moving treat it as finished. A looping clip
  // starts at 0 either way.
  if (settled && !it->second.loop) {
    m_time = it->second.duration;
    sample(it->second, m_time);
  } else {
    sample(it->second, 0);
    // Events at time 0 fire on entry.
    for (const auto& ev : it->second.events)
      if (ev.time <= 0) ev.call.invoke();
  }
}

void Animator::settle() { enter(pick_state(), true); }

void Animator::advance(float dt) {
  int want = pick_state();
  // This check also guards the lookup below: past it m_index equals a fresh pick, so it is -1 or a
  // valid position in states.
  if (want != m_index) {
    enter(want, false);
    return;  // the entered clip starts counting from the next frame
  }
  if (m_index < 0) return;
  auto it = clips.find(states[static_cast<std::size_t>(m_index)].clip);
  if (it == clips.end()) return;
  const AnimClip& clip = it->second;
  const float before = m_time;
  float after = m_time + dt;
  if (!clip.loop && before >= clip.duration) return;  // finished, holding the last pose
  // With duration 1, a step from 0.5 to 3.5 queues the events after 0.5, then two whole cycles,
  // then those up to 0.5, where the clock ends.
  if (clip.loop && clip.duration > 0 && after > clip.duration) {
    // The rest of this cycle, every whole cycle the step ran over, then the new
    // cycle's events from time 0 on. A long stall runs at most a few cycles.
    std::vector<AnimEvent> due;
    for (const auto& ev : clip.events)
      if (ev.time > before) due.push_back(ev);
    after -= clip.duration;
    for (int cycles = 0; after > clip.duration; ++cycles) {
      // Beyond eight whole cycles the leftover time is folded into one cycle and the events of the
      // skipped cycles are dropped.
      if (cycles == 8) {
        after = std::fmod(after, clip.duration);
        break;
      }
      due.insert(due.end(), clip.events.begin(), clip.events.end());
      after -= clip.duration;
    }
    for (const auto& ev : clip.events)
      if (ev.time <= after) due.push_back(ev);
    m_time = after;
    sample(clip, after);
    for (const auto& ev : due) ev.call.invoke();
    return;
  }
  if (!clip.loop) after = std::min(after, clip.duration);
  m_time = after;
  sample(clip, after);
  // Copy: an event may change this animator's state (reset its parameter).
  std::vector<AnimEvent> due;
  // The window leaves out its start and takes in its end, so an event lying exactly on a frame's
  // time isn't fired again by the next frame; time 0 belongs to enter.
  for (const auto& ev : clip.events)
    if (ev.time > before && ev.time <= after) due.push_back(ev);
  for (const auto& ev : due) ev.call.invoke();
}

bool Animator::moving() const {
  if (pick_state() != m_index) return true;
  if (m_index < 0) return false;
  auto it = clips.find(states[static_cast<std::size_t>(m_index)].clip);
  if (it == clips.end()) return false;
  return it->second.loop || m_time < it->second.duration;
}

}  // namespace eng

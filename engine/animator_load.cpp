// The animator's part of a scene object: parameters, clips of keyframed
// tracks and timed calls, and the states that choose a clip.
#include <nlohmann/json.hpp>

#include "engine/animator.h"
#include "engine/component_kind.h"
#include "engine/component_reader.h"
#include "engine/object.h"

namespace eng {

namespace {

using nlohmann::json;

// Reads one clip into c. Most faults are reported through r and reading goes on with the defaults
// or whatever could be read. "tracks" or "events" of the wrong type ends it, so a bad "tracks"
// also leaves "events" unread.
void read_clip(ComponentReader& r, const json& j, AnimClip& c, const std::string& where, Object* owner) {
  if (!j.is_object()) return r.fail(where, "must be an object");
  r.check_keys(j, where, {"duration", "loop", "tracks", "events"});
  if (j.contains("duration") && !r.number(j["duration"], kAtLeastZero, c.duration))
    r.fail(where, "\"duration\" must be seconds, at least 0");
  if (j.contains("loop")) c.loop = r.boolean(j["loop"], where, "loop", false);
  if (j.contains("tracks")) {
    if (!j["tracks"].is_array()) return r.fail(where, "\"tracks\" must be a list");
    for (const auto& t : j["tracks"]) {
      r.check_keys(t, where, {"target", "prop", "keys", "ease", "from_current"});
      AnimTrack tr;
      if (t.contains("target")) tr.target = r.text(t["target"], where, "target");
      // The contains test comes first because the const operator[] of this json type must not be
      // given a missing key. On a bad name the track is still kept, with prop left at X.
      if (!t.contains("prop") || !t["prop"].is_string() || !parse_anim_prop(t["prop"].get<std::string>(), tr.prop))
        r.fail(where, "a track needs \"prop\": x, y, dx, dy, scale, sx, sy, rot, alpha, r, g, b or a");
      if (t.contains("ease")) tr.ease = r.boolean(t["ease"], where, "ease", true);
      if (t.contains("from_current")) tr.from_current = r.boolean(t["from_current"], where, "from_current", false);
      if (t.contains("keys") && t["keys"].is_array()) {
        // Starts below any allowed time so that a first key at 0 passes. Equal times pass too and
        // make a jump in value. Each time is compared with the key just before it: 0, 2, 1, 1.5 is
        // reported once, at 1, and all four are kept.
        float last = -1;
        for (const auto& k : t["keys"]) {
          float kt = 0, kv = 0;
          if (!k.is_array() || k.size() != 2 || !r.number(k[0], kAtLeastZero, kt) ||
              !r.number(k[1], FloatRange{}, kv)) {
            r.fail(where, "a key must be [time, value], the time at least 0");
            continue;
          }
          if (kt < last) r.fail(where, "key times must rise");
          last = kt;
          tr.keys.emplace_back(kt, kv);
        }
      } else {
        r.fail(where, "a track needs \"keys\": [[time, value], ...]");
      }
      c.tracks.push_back(std::move(tr));
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) return r.fail(where, "\"events\" must be a list");
    // Reserved: the bindings are resolved later into these places.
    c.events.reserve(j["events"].size());
    for (const auto& e : j["events"]) {
      r.check_keys(e, where, {"t", "call"});
      AnimEvent ev;
      if (!e.contains("t") || !r.number(e["t"], kAtLeastZero, ev.time))
        r.fail(where, "an event needs \"t\" in seconds, at least 0");
      // Stored first, bound second: r.bind must receive the element inside the vector, since ev is
      // a local that ends with this pass. Each entry adds one element, so the reserved room
      // suffices and no element moves.
      c.events.push_back(ev);
      if (e.contains("call") && e["call"].is_string())
        r.bind(c.events.back().call, e["call"].get<std::string>(), where, owner);
      else
        r.fail(where, "an event needs \"call\": \"controller.operation\"");
    }
  }
}

void load_animator(ComponentReader& r, const json& j, Component& c, const std::string& where) {
  auto& an = static_cast<Animator&>(c);
  if (!j.is_object()) return r.fail(where, "must be an object");
  r.check_keys(j, where, {"params", "states", "clips"});
  if (j.contains("params")) {
    if (!j["params"].is_object())
      r.fail(where, "\"params\" must map names to true/false");
    else
      for (auto it = j["params"].begin(); it != j["params"].end(); ++it)
        an.declare(it.key(), r.boolean(it.value(), where, "params", false));
  }
  // Clips come before states, whose clip names are checked against this map. operator[] adds the
  // entry even if read_clip then rejects the clip, so a state naming it isn't reported as well.
  // Map nodes stay put as more are added, so the events' bindings keep their addresses.
  if (j.contains("clips")) {
    if (!j["clips"].is_object())
      r.fail(where, "\"clips\" must map names to clips");
    else
      for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it)
        read_clip(r, it.value(), an.clips[it.key()], where + ": clip " + it.key(), c.owner());
  }
  if (j.contains("states")) {
    if (!j["states"].is_array())
      r.fail(where, "\"states\" must be a list");
    else
      for (const auto& s : j["states"]) {
        if (!s.is_object()) {
          r.fail(where, "a state must be an object");
          continue;
        }
        r.check_keys(s, where, {"name", "when", "clip"});
        AnimState st;
        st.name = s.contains("name") ? r.text(s["name"], where, "name") : "";
        if (s.contains("clip")) {
          st.clip = r.text(s["clip"], where, "clip");
          if (!st.clip.empty() && !an.clips.count(st.clip))
            r.fail(where, "state " + st.name + " names the unknown clip \"" + st.clip + "\"");
        }
        if (s.contains("when")) {
          if (!s["when"].is_object())
            r.fail(where, "\"when\" must map parameters to true/false");
          else
            for (auto it = s["when"].begin(); it != s["when"].end(); ++it) {
              st.when[it.key()] = r.boolean(it.value(), where, "when", false);
              // declare overwrites, so a parameter that already has an initial value from "params"
              // is left alone. Others start as false, the value get_bool gives for an unknown
              // name, and so show up in params().
              if (!an.params().count(it.key())) an.declare(it.key(), false);
            }
        }
        // List order must be kept, because pick_state takes the first state that fits.
        an.states.push_back(std::move(st));
      }
  }
}

constexpr std::string_view kAnimatorSummary[] = {"params"};

}  // namespace

const ComponentKind Animator::description{"Animator",     "animator",      false, &make_component<Animator>,
                                          &load_animator, kAnimatorSummary};

}  // namespace eng

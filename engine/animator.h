#pragma once
// Animation controllers: boolean parameters choose a state; each state plays a
// clip of keyframed properties and may call operations at set times.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/binding.h"
#include "engine/component.h"

namespace eng {

/// Properties a track can drive, on the animator's object or a named child.
enum class AnimProp { X, Y, OffsetX, OffsetY, Scale, ScaleX, ScaleY, Rotation, Alpha, ColorR, ColorG, ColorB, ColorA };
bool parse_anim_prop(std::string_view name, AnimProp& out);

struct AnimTrack {
  std::string target;  // child path below the animator's object; "" = the object itself
  AnimProp prop = AnimProp::X;
  std::vector<std::pair<float, float>> keys;  // (time in seconds, value), rising times
  bool ease = true;                           // smooth in and out between keys
  bool from_current = false;                  // the first key starts from the value found on entry
};

struct AnimEvent {
  float time = 0;
  Binding call;
};

struct AnimClip {
  float duration = 0;
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;
};

struct AnimState {
  std::string name;
  std::map<std::string, bool, std::less<>> when;  // all must hold; empty = always
  std::string clip;                               // "" = no clip (rest pose)
};

class Animator final : public Component {
 public:
  static constexpr std::string_view kind_name = "Animator";
  /// Its entry in the kind list: scene-file key, factory, dump summary.
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override;
  /// The parameters, the state and the calls of the clips' events (clips and states are read by their own loader).
  void fields(FieldVisitor& f) override;

  void set_bool(std::string_view name, bool v);
  bool get_bool(std::string_view name) const;
  const std::map<std::string, bool, std::less<>>& params() const { return m_params; }
  void declare(std::string name, bool initial) { m_params[std::move(name)] = initial; }

  std::map<std::string, AnimClip, std::less<>> clips;
  std::vector<AnimState> states;

  /// Enters the state that fits the parameters, settled at the end of its clip
  /// (a scene starts at rest, without playing its panels' slides).
  void settle();
  /// Advances by dt seconds: switches state when the parameters ask for it,
  /// samples the clip and fires its events.
  void advance(float dt);

  /// Whether the next advance would change anything: a clip still playing (or
  /// looping), or parameters that ask for another state.
  bool moving() const;
  /// Whether a clip sets the scale of the animator's own object (so that only its size may grow it).
  bool drives_own_scale() const;
  const std::string& state() const { return m_state; }
  float state_time() const { return m_time; }

 private:
  int pick_state() const;
  void enter(int index, bool settled);
  void sample(const AnimClip& clip, float t);
  float read(const AnimTrack& tr) const;
  void write(const AnimTrack& tr, float v);
  Object* target_of(const AnimTrack& tr) const;

  std::map<std::string, bool, std::less<>> m_params;
  std::string m_state;
  int m_index = -1;
  float m_time = 0;
  std::vector<float> m_start_values;  // per track, for from_current
};

}  // namespace eng

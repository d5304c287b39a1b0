#pragma once
// Audio sources on scene objects, mixed through SDL_mixer. Whether a source is
// playing is worked out on the frame clock, not read back from the mixer, so a
// headless run behaves exactly like a run with sound.
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/fields.h"
#include "engine/routine.h"
#include "platform/resources.h"

namespace eng {

class AudioSystem {
 public:
  /// Opens the mixer. Returns false (and logs) when no audio device can be had;
  /// everything then runs silently, clip lengths stay 0.
  bool open();
  void close();
  bool is_open() const { return m_open; }

  /// Pauses or resumes all audio output (sources keep their place).
  void set_paused(bool paused);
  bool paused() const { return m_paused; }

  /// Called once per frame with the frame clock.
  void advance(Ticks now, Ticks dt);
  Ticks now() const { return m_now; }
  /// Playback clock: advances only while audio is not paused.
  Ticks play_clock() const { return m_play_clock; }

  struct Event {
    double time;
    std::string source, clip, action;
    float volume;
  };
  const std::vector<Event>& events() const { return m_events; }
  void record(std::string source, std::string clip, std::string action, float volume);

  int take_channel();
  void give_back_channel(int ch);
  /// The one source playing a streamed clip (SDL_mixer streams one at a time).
  const void* music_owner = nullptr;

  static AudioSystem* current();
  static void set_current(AudioSystem* a);

 private:
  bool m_open = false;
  bool m_paused = false;
  Ticks m_now = 0, m_play_clock = 0;
  std::vector<int> m_free;
  int m_channels = 0;
  std::vector<Event> m_events;
};

class AudioSource final : public Component {
 public:
  static constexpr std::string_view kind_name = "AudioSource";
  /// Its entry in the kind list: scene-file key, factory, dump summary.
  static const ComponentKind description;
  std::string_view kind() const override { return kind_name; }
  std::unique_ptr<Component> clone() const override;
  ~AudioSource() override;

  std::shared_ptr<platform::Clip> clip;
  bool loop = false;
  bool play_on_awake = false;

  float volume() const { return m_volume; }
  void set_volume(float v);
  bool mute() const { return m_mute; }
  void set_mute(bool m);

  void fields(FieldVisitor& f) override;
  void loaded() override { apply_volume(); }

  /// Plays the clip from its start, cutting off what this source played.
  void play();
  void stop();
  bool is_playing() const;
  /// Seconds since the current clip started (paused time excluded).
  double time() const;

 private:
  void apply_volume();
  int m_channel = -1;
  float m_volume = 1;
  bool m_mute = false;
  bool m_playing = false;
  Ticks m_started = 0;
};

}  // namespace eng

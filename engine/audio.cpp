#include "engine/audio.h"

#include <SDL.h>

#include <algorithm>

#include "engine/component_kind.h"
#include "engine/field_copy.h"
#include "engine/object.h"
#include "platform/log.h"
#include "platform/mixer.h"

namespace eng {

namespace {
// One channel: the pack's clips are all mono, and each short clip is held
// decoded in the mixer's format, which with two channels would take twice
// the memory for the same sound.
constexpr int kMixChannels = 1;
// Samples the mixer fills at a time: 46 ms of sound, heard within a few frames
// of the touch that plays it. The mixer wakes for each, and while the app rests
// waking to decode the melody is most of what it does: smaller would wake it
// twice as often for no gain a child could hear.
constexpr int kMixSamples = 2048;
AudioSystem* g_current = nullptr;
// Called only once audio has been opened (or a channel taken), so the mixer is loaded.
const platform::Mixer& mix() { return *platform::mixer(); }
}  // namespace
AudioSystem* AudioSystem::current() { return g_current; }
void AudioSystem::set_current(AudioSystem* a) { g_current = a; }

bool AudioSystem::open() {
  if (m_open) return true;
  if (!platform::mixer()) return false;  // logged where it failed to load
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || mix().OpenAudio(44100, AUDIO_S16SYS, kMixChannels, kMixSamples) != 0) {
    platform::log_line(std::string("audio: no audio output (") + SDL_GetError() + "), running silently");
    return false;
  }
  mix().Init(MIX_INIT_OGG);
  m_channels = 16;
  mix().AllocateChannels(m_channels);
  m_free.clear();
  for (int i = m_channels - 1; i >= 0; --i) m_free.push_back(i);
  m_open = true;
  return true;
}

void AudioSystem::close() {
  if (!m_open) return;
  mix().HaltChannel(-1);
  mix().HaltMusic();
  mix().CloseAudio();
  m_open = false;
}

void AudioSystem::set_paused(bool paused) {
  m_paused = paused;
  if (!m_open) return;
  if (paused) {
    mix().Pause(-1);
    mix().PauseMusic();
  } else {
    mix().Resume(-1);
    mix().ResumeMusic();
  }
}

void AudioSystem::advance(Ticks now, Ticks dt) {
  m_now = now;
  if (!m_paused) m_play_clock += dt;
}

void AudioSystem::record(std::string source, std::string clip, std::string action, float volume) {
  constexpr std::size_t kMax = 20000;  // bounded for long soaks
  if (m_events.size() >= kMax) m_events.erase(m_events.begin(), m_events.begin() + kMax / 2);
  m_events.push_back({static_cast<double>(m_now) / 1e6, std::move(source), std::move(clip), std::move(action), volume});
}

int AudioSystem::take_channel() {
  if (!m_open) return -1;
  if (m_free.empty()) {
    const int more = m_channels;
    m_channels += more;
    mix().AllocateChannels(m_channels);
    for (int i = m_channels - 1; i >= m_channels - more; --i) m_free.push_back(i);
  }
  int ch = m_free.back();
  m_free.pop_back();
  return ch;
}

void AudioSystem::give_back_channel(int ch) {
  if (ch < 0 || !m_open) return;
  mix().HaltChannel(ch);
  m_free.push_back(ch);
}

const ComponentKind AudioSource::description{"AudioSource", "audio", true, &make_component<AudioSource>, nullptr, {}};

void AudioSource::fields(FieldVisitor& f) {
  f.value("loop", loop);
  // Read after "loop": a looping source plays the background melody, which
  // streams; any other plays a voice or an effect, decoded.
  f.clip("clip", clip, loop ? platform::ClipRole::melody : platform::ClipRole::sound);
  f.value("volume", m_volume, kZeroToOne);
  f.value("play_on_awake", play_on_awake);
  f.value("mute", m_mute);
}

// A copy plays nothing yet: a fresh source with the declared fields, no channel.
std::unique_ptr<Component> AudioSource::clone() const { return clone_declared(*this); }

AudioSource::~AudioSource() {
  if (AudioSystem* sys = AudioSystem::current()) {
    sys->give_back_channel(m_channel);
    if (sys->music_owner == this) {
      if (sys->is_open()) mix().HaltMusic();
      sys->music_owner = nullptr;
    }
  }
}

void AudioSource::apply_volume() {
  const int v = m_mute ? 0 : static_cast<int>(std::clamp(m_volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
  if (m_channel >= 0) mix().Volume(m_channel, v);
  AudioSystem* sys = AudioSystem::current();
  if (sys && sys->is_open() && sys->music_owner == this) mix().VolumeMusic(v);
}

void AudioSource::set_volume(float v) {
  m_volume = std::clamp(v, 0.0f, 1.0f);
  apply_volume();
}

void AudioSource::set_mute(bool m) {
  m_mute = m;
  apply_volume();
}

void AudioSource::play() {
  AudioSystem* sys = AudioSystem::current();
  const std::string who = owner() ? owner()->path() : std::string();
  if (sys) sys->record(who, clip ? clip->path : std::string(), "play", m_volume);
  m_playing = clip && !clip->empty();
  if (sys) m_started = sys->play_clock();
  if (!sys || !sys->is_open() || !m_playing) {
    if (m_channel >= 0) mix().HaltChannel(m_channel);
    if (sys && sys->music_owner == this && sys->is_open()) mix().HaltMusic();
    return;
  }
  if (clip->music) {
    if (m_channel >= 0) mix().HaltChannel(m_channel);
    sys->music_owner = this;
    apply_volume();
    mix().PlayMusic(clip->music, loop ? -1 : 0);
    if (sys->paused()) mix().PauseMusic();
    return;
  }
  if (sys->music_owner == this) {
    mix().HaltMusic();
    sys->music_owner = nullptr;
  }
  if (m_channel < 0) m_channel = sys->take_channel();
  if (m_channel < 0) return;
  apply_volume();
  mix().PlayChannelTimed(m_channel, clip->chunk, loop ? -1 : 0, -1);
  if (sys->paused()) mix().Pause(m_channel);
}

void AudioSource::stop() {
  AudioSystem* sys = AudioSystem::current();
  if (sys && m_playing)
    sys->record(owner() ? owner()->path() : std::string(), clip ? clip->path : std::string(), "stop", m_volume);
  m_playing = false;
  if (m_channel >= 0) mix().HaltChannel(m_channel);
  if (sys && sys->music_owner == this) {
    if (sys->is_open()) mix().HaltMusic();
    sys->music_owner = nullptr;
  }
}

double AudioSource::time() const {
  AudioSystem* sys = AudioSystem::current();
  if (!sys || !m_playing) return 0;
  return static_cast<double>(sys->play_clock() - m_started) / 1e6;
}

bool AudioSource::is_playing() const {
  if (!m_playing || !clip || clip->empty()) return false;
  return loop || time() < clip->length;
}

}  // namespace eng

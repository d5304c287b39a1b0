/*
 * Resolves the SDL_mixer functions into one Mixer table that lives until the program ends, and
 * shares it through mixer(). The browser build points the entries at linked functions; elsewhere
 * load() opens the library, fills the entries by name and gives the table out only when none is
 * missing. The outcome of the first call stands for the whole run, so a null stays null.
 */
#include "platform/mixer.h"

#include <string>

#include "platform/library.h"
#include "platform/log.h"

namespace platform {

namespace {

#ifdef __EMSCRIPTEN__
const Mixer* load() {
  // Filled by position in the order of Mixer's members. Pairs such as Pause and Resume have the
  // same type, so the compiler would not notice them swapped.
  static const Mixer linked{
      &Mix_OpenAudio,        &Mix_CloseAudio, &Mix_Init,        &Mix_QuerySpec, &Mix_AllocateChannels,
      &Mix_LoadWAV_RW,       &Mix_FreeChunk,  &Mix_LoadMUS,     &Mix_FreeMusic, &Mix_MusicDuration,
      &Mix_PlayChannelTimed, &Mix_PlayMusic,  &Mix_HaltChannel, &Mix_HaltMusic, &Mix_Pause,
      &Mix_Resume,           &Mix_PauseMusic, &Mix_ResumeMusic, &Mix_Volume,    &Mix_VolumeMusic};
  return &linked;
}
#else
const Mixer* load() {
  constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
  constexpr const char* kWithout = "running silently";
  void* lib = open_library(kLibrary, kWithout);
  if (!lib) return nullptr;
  static Mixer m{};
  std::string missing;
  // The address is cast to the member's type unchecked: the name and the signature written in
  // Mixer must both agree with the library.
  find_function(lib, "Mix_OpenAudio", m.OpenAudio, missing);
  find_function(lib, "Mix_CloseAudio", m.CloseAudio, missing);
  find_function(lib, "Mix_Init", m.Init, missing);
  find_function(lib, "Mix_QuerySpec", m.QuerySpec, missing);
  find_function(lib, "Mix_AllocateChannels", m.AllocateChannels, missing);
  find_function(lib, "Mix_LoadWAV_RW", m.LoadWAV_RW, missing);
  find_function(lib, "Mix_FreeChunk", m.FreeChunk, missing);
  find_function(lib, "Mix_LoadMUS", m.LoadMUS, missing);
  find_function(lib, "Mix_FreeMusic", m.FreeMusic, missing);
  find_function(lib, "Mix_MusicDuration", m.MusicDuration, missing);
  find_function(lib, "Mix_PlayChannelTimed", m.PlayChannelTimed, missing);
  find_function(lib, "Mix_PlayMusic", m.PlayMusic, missing);
  find_function(lib, "Mix_HaltChannel", m.HaltChannel, missing);
  find_function(lib, "Mix_HaltMusic", m.HaltMusic, missing);
  find_function(lib, "Mix_Pause", m.Pause, missing);
  find_function(lib, "Mix_Resume", m.Resume, missing);
  find_function(lib, "Mix_PauseMusic", m.PauseMusic, missing);
  find_function(lib, "Mix_ResumeMusic", m.ResumeMusic, missing);
  find_function(lib, "Mix_Volume", m.Volume, missing);
  find_function(lib, "Mix_VolumeMusic", m.VolumeMusic, missing);
  return found_all(kLibrary, missing, kWithout) ? &m : nullptr;
}
#endif

}  // namespace

const Mixer* mixer() {
  static const Mixer* const loaded = load();  // the first caller loads, any others wait for it
  return loaded;
}

}  // namespace platform

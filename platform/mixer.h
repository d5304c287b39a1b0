#pragma once
// The sound mixer (SDL_mixer) as a table of its functions, loaded the first
// time sound is needed (see library.h), with the codec libraries it brings. The
// browser build links it and the table points at it directly.
#include <SDL.h>
#include <SDL_mixer.h>

namespace platform {

struct Mixer {
  int(SDLCALL* OpenAudio)(int frequency, Uint16 format, int channels, int chunksize);
  void(SDLCALL* CloseAudio)();
  int(SDLCALL* Init)(int flags);
  int(SDLCALL* QuerySpec)(int* frequency, Uint16* format, int* channels);
  int(SDLCALL* AllocateChannels)(int numchans);
  Mix_Chunk*(SDLCALL* LoadWAV_RW)(SDL_RWops* src, int freesrc);
  void(SDLCALL* FreeChunk)(Mix_Chunk* chunk);
  Mix_Music*(SDLCALL* LoadMUS)(const char* file);
  void(SDLCALL* FreeMusic)(Mix_Music* music);
  double(SDLCALL* MusicDuration)(Mix_Music* music);
  int(SDLCALL* PlayChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks);
  int(SDLCALL* PlayMusic)(Mix_Music* music, int loops);
  int(SDLCALL* HaltChannel)(int channel);
  int(SDLCALL* HaltMusic)();
  void(SDLCALL* Pause)(int channel);
  void(SDLCALL* Resume)(int channel);
  void(SDLCALL* PauseMusic)();
  void(SDLCALL* ResumeMusic)();
  int(SDLCALL* Volume)(int channel, int volume);
  int(SDLCALL* VolumeMusic)(int volume);
};

/// The mixer, loaded at the first call (from any thread; later calls wait for
/// the first). Null when it cannot be loaded (one log line): the app then runs
/// silently, as without an audio device.
const Mixer* mixer();

}  // namespace platform

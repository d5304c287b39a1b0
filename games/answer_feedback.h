#pragma once
// The feedback the games give an answer, through the game's one audio source:
// a right one a praise clip drawn from the language's ten, a wrong one the
// error sound at the game's volume, a vibration unless the parents switched it
// off, and the shake of the touched object.
#include <array>
#include <memory>

#include "engine/animator.h"
#include "engine/audio.h"
#include "platform/resources.h"

namespace eng {
class Engine;
}

namespace talvesh {

using praise_clips = std::array<std::shared_ptr<platform::Clip>, 10>;

/// Plays the clip from its start on the source, cutting off what it played (nothing
/// without a source); the first form keeps the source's volume.
void play_clip(eng::AudioSource* source, const std::shared_ptr<platform::Clip>& clip);
void play_clip(eng::AudioSource* source, const std::shared_ptr<platform::Clip>& clip, float volume);
/// Seconds the clip on the source lasts (0 without a source or clip).
double clip_length(const eng::AudioSource* source);

/// A right answer's praise at full volume, one of the ten drawn at random; returns its number.
int praise(eng::Engine& e, eng::AudioSource* source, const praise_clips& clips);
/// Vibrates the device unless vibration is switched off.
void vibrate_unless_off(eng::Engine& e);
/// A wrong answer: the error sound at `volume`, a vibration unless switched off, and
/// the shake ("tryaska") of `shake` when there is one.
void wrong_answer(eng::Engine& e, eng::AudioSource* source, const std::shared_ptr<platform::Clip>& error, float volume,
                  eng::Animator* shake);

}  // namespace talvesh

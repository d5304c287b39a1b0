/*
 * Sets clips on an audio source and plays them, adding vibration and an animator's shake for wrong
 * answers. praise() and wrong_answer() both go through play_clip(), so without a source they are
 * silent, but the draw, the vibration and the shake still happen.
 */
#include "games/answer_feedback.h"

#include "engine/engine.h"
#include "shell/dlya_save.h"

namespace talvesh {

void play_clip(eng::AudioSource* source, const std::shared_ptr<platform::Clip>& clip) {
  if (!source) return;
  source->clip = clip;
  source->play();
}

void play_clip(eng::AudioSource* source, const std::shared_ptr<platform::Clip>& clip, float volume) {
  if (!source) return;
  source->clip = clip;
  source->set_volume(volume);
  source->play();
}

double clip_length(const eng::AudioSource* source) { return source && source->clip ? source->clip->length : 0; }

int praise(eng::Engine& e, eng::AudioSource* source, const praise_clips& clips) {
  // Indexes the ten clips directly, so the draw must stay within 0 to 9.
  const int n = e.random().range(0, 9);
  play_clip(source, clips[static_cast<std::size_t>(n)], 1);
  return n;
}

void vibrate_unless_off(eng::Engine& e) {
  if (!dlya_save::vkluchatel_vibratora) e.device().vibrate();
}

void wrong_answer(eng::Engine& e, eng::AudioSource* source, const std::shared_ptr<platform::Clip>& error, float volume,
                  eng::Animator* shake) {
  play_clip(source, error, volume);
  vibrate_unless_off(e);
  if (shake) shake->set_bool("tryaska", true);
}

}  // namespace talvesh

// Audio sources on the frame clock: how long they play, pausing, volume, and
// the events they record.
#include "engine/audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/engine.h"
#include "engine/object.h"
#include "platform/log.h"
#include "tests/engine/engine_rig.h"
#include "tests/platform/media_files.h"

namespace eng::test {
namespace {

// Runs a real AudioSystem on SDL's dummy driver with one source playing a half-second clip written
// to a scratch directory. Time moves only when frames() passes a new clock value to advance(), so
// the tests count frames and do not wait for real playback. The system must be open and current
// before a test plays anything, and the sources and clips must go before it closes.
class Audio : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::log_set_quiet(true);
    // Must be set before open(), since SDL reads the variable when it starts its audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(sys.open());
    AudioSystem::set_current(&sys);
    dir.write("beep.wav", platform::test::wav_bytes(0.5));
    res.set_roots({dir.path()});
    speaker = root.add_child(std::make_unique<Object>("Speaker"));
    src = speaker->add<AudioSource>();
    src->clip = res.clip("beep");
    // Stops here if the clip did not load: an empty clip never plays, and the timing tests would
    // then fail for a misleading reason.
    ASSERT_FALSE(src->clip->empty());
  }
  void TearDown() override {
    // Destroys the object tree, and the source with it, while the clips and the audio system still
    // exist. root, speaker and src dangle from here on.
    root_holder.reset();
    res.set_roots({});  // free the clips while the mixer is still open
    AudioSystem::set_current(nullptr);
    sys.close();
  }
  /// Advances the audio clock by whole 60 fps frames.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      now += kFrame;
      sys.advance(now, kFrame);
    }
  }
  /// Frames until the source stops, at most `limit`.
  int frames_until_silent(int limit = 1000) {
    int n = 0;
    // The limit ends the loop for a source that never stops by itself, such as a looping one.
    while (src->is_playing() && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }

  AudioSystem sys;
  ScratchDir dir;
  platform::Resources res;
  std::unique_ptr<Object> root_holder = std::make_unique<Object>("");
  // Bound to the object in root_holder, so root_holder has to be declared first.
  Object& root = *root_holder;
  Object* speaker = nullptr;
  AudioSource* src = nullptr;
  // In microseconds: the tests divide by 1e6 to compare with seconds.
  Ticks now = 0;
};

TEST_F(Audio, IsPlayingFollowsTheClipLengthOnTheFrameClock) {
  // Rounded up, because a source whose clip ends partway through a frame is still playing when
  // that frame begins.
  const int expected = static_cast<int>(std::ceil(src->clip->length * 1e6 / kFrame));
  EXPECT_FALSE(src->is_playing());
  src->play();
  EXPECT_TRUE(src->is_playing());
  EXPECT_EQ(frames_until_silent(), expected);
  EXPECT_NEAR(expected, 30, 1);  // a 0.5 s clip
  // Playing again starts from the beginning.
  src->play();
  frames(10);
  EXPECT_NEAR(src->time(), 10 * kFrame / 1e6, 1e-9);
  EXPECT_EQ(frames_until_silent(), expected - 10);
}

TEST_F(Audio, PausedTimeDoesNotCount) {
  const int expected = static_cast<int>(std::ceil(src->clip->length * 1e6 / kFrame));
  src->play();
  frames(10);
  sys.set_paused(true);
  frames(100);
  // A paused source still counts as playing. Its time stays at the 10 frames heard before the
  // pause, and the remaining expected - 10 follow afterwards.
  EXPECT_TRUE(src->is_playing());
  EXPECT_NEAR(src->time(), 10 * kFrame / 1e6, 1e-9);
  sys.set_paused(false);
  EXPECT_EQ(frames_until_silent(), expected - 10);
}

TEST_F(Audio, LoopingSourcesPlayUntilStopped) {
  src->loop = true;
  src->play();
  // About 3.3 s, more than six times the clip's length.
  frames(200);
  EXPECT_TRUE(src->is_playing());
  src->stop();
  EXPECT_FALSE(src->is_playing());
}

TEST_F(Audio, SetVolumeClamps) {
  struct Row {
    float set, got;
  };
  // Values outside 0 to 1 are pulled to the nearer end: -1 gives 0 and 7 gives 1.
  for (const Row r : {Row{-1, 0}, Row{0, 0}, Row{0.25f, 0.25f}, Row{1, 1}, Row{7, 1}}) {
    src->set_volume(r.set);
    EXPECT_FLOAT_EQ(src->volume(), r.got) << r.set;
  }
}

TEST_F(Audio, PlayAndStopRecordEvents) {
  // Moves the clock off zero, so the event's time shows that it was taken from the clock.
  frames(3);
  src->set_volume(0.5f);
  src->play();
  ASSERT_FALSE(sys.events().empty());
  // Every check on e comes before stop() adds another event, so the reference need not survive the
  // list growing.
  const AudioSystem::Event& e = sys.events().back();
  EXPECT_EQ(e.action, "play");
  EXPECT_EQ(e.source, "Speaker");
  EXPECT_EQ(e.clip, "beep");
  EXPECT_FLOAT_EQ(e.volume, 0.5f);
  EXPECT_NEAR(e.time, 3 * kFrame / 1e6, 1e-9);
  src->stop();
  EXPECT_EQ(sys.events().back().action, "stop");
  const std::size_t n = sys.events().size();
  src->stop();  // stopping a silent source records nothing
  EXPECT_EQ(sys.events().size(), n);
}

TEST_F(Audio, AnEmptyClipRecordsThePlayButIsNeverPlaying) {
  // A name with no file still gives a clip that carries the name, which is how the event can
  // report it.
  src->clip = res.clip("missing");
  src->play();
  EXPECT_FALSE(src->is_playing());
  EXPECT_EQ(sys.events().back().action, "play");
  EXPECT_EQ(sys.events().back().clip, "missing");
}

// A scene's looping background melody streams; a voice a controller plays
// beside it is decoded, however long: a teacher's 3 s recording plays on its
// own channel and the melody goes on, as the engine believes it does.
TEST(AudioRoles, ALongVoicePlaysBesideTheMelodyAndTheMixerAgreesWithTheEngine) {
  platform::log_set_quiet(true);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ScratchDir dir;
  dir.write("fon.ogg", platform::test::ogg_bytes());       // a short melody streams all the same
  dir.write("voice.wav", platform::test::wav_bytes(3.0));  // 529 kB
  dir.write("s.json", R"({"format": 1, "scene": "s", "objects": [
      {"name": "Music", "audio": [{"clip": "fon", "loop": true, "volume": 0.35, "play_on_awake": true}]},
      {"name": "Camera", "audio": [{}]}]})");
  EngineServices services;
  services.resources.set_roots({dir.path()});
  Engine e(test_registry(), dir.path(), std::move(services));
  ASSERT_TRUE(e.audio().open());
  ASSERT_TRUE(e.load_scene_now("s"));
  e.frame(kFrame);
  auto* melody = e.scene().find("Music")->get<AudioSource>();
  auto* camera = e.scene().find("Camera")->get<AudioSource>();
  ASSERT_TRUE(melody->is_playing());
  EXPECT_NE(melody->clip->music, nullptr) << "the melody streams";
  EXPECT_EQ(e.audio().music_owner, melody);
  EXPECT_EQ(Mix_PlayingMusic(), 1);

  camera->clip = e.resources().clip("voice");
  EXPECT_NE(camera->clip->chunk, nullptr) << "the voice is decoded";
  EXPECT_EQ(camera->clip->music, nullptr);
  EXPECT_NEAR(camera->clip->length, 3.0, 0.01);
  camera->play();
  EXPECT_EQ(Mix_Playing(-1), 1) << "the voice plays on a channel";
  for (int i = 0; i < 60; ++i) e.frame(kFrame);
  EXPECT_TRUE(camera->is_playing());
  EXPECT_TRUE(melody->is_playing());
  EXPECT_EQ(e.audio().music_owner, melody);
  EXPECT_EQ(Mix_PlayingMusic(), 1) << "the melody still streams";
  EXPECT_EQ(Mix_PausedMusic(), 0);
}

}  // namespace
}  // namespace eng::test

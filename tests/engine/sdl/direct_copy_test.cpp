// A software renderer that copies pictures and texts straight into a window's
// own pixels shows exactly what SDL shows drawing them all itself: two windows,
// one drawn each way, frame after frame of the busiest screens, every pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/renderer.h"
#include "games/balloons/sal.h"
#include "platform/text_raster.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

// One running app is stepped a frame at a time and drawn into two hidden windows by two renderers,
// one of them with direct drawing turned off. The pixels of both are read back after each frame
// and compared exactly. A test calls start once the fixture has made the windows, then check for
// each stretch of frames.
constexpr int kW = 480, kH = 270;

class DirectCopies : public ::testing::Test {
 protected:
  struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<eng::sdl::Renderer> renderer;
  };

  void SetUp() override {
    // SDL picks its video driver during initialisation, so this has to be set first.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (Screen* s : {&direct, &by_sdl}) {
      s->window = SDL_CreateWindow("direct", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
      ASSERT_NE(s->window, nullptr) << SDL_GetError();
      s->sdl = SDL_CreateRenderer(s->window, -1, SDL_RENDERER_SOFTWARE);
      ASSERT_NE(s->sdl, nullptr) << SDL_GetError();
    }
    fonts.load(data_dir() + "/fonts");
  }
  void TearDown() override {
    run.reset();  // its pictures hold textures of the renderers
    // Each renderer goes before the SDL renderer it was built on, and that before its window. The
    // null checks matter because gtest runs this even when an ASSERT in SetUp failed halfway.
    for (Screen* s : {&direct, &by_sdl}) {
      s->renderer.reset();
      if (s->sdl) SDL_DestroyRenderer(s->sdl);
      if (s->window) SDL_DestroyWindow(s->window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Needs the SDL renderers and fonts from SetUp. Both renderers share the one font set, so text
  // can differ only by the way it is drawn.
  void start(const std::string& scene) {
    run = std::make_unique<AppRun>();
    run->engine().set_screen_size(kW, kH);
    run->load(scene);
    for (Screen* s : {&direct, &by_sdl}) s->renderer = std::make_unique<eng::sdl::Renderer>(s->sdl, fonts);
    by_sdl.renderer->draw_direct(false);
  }

  static std::vector<Uint32> pixels(SDL_Renderer* r) {
    std::vector<Uint32> p(static_cast<std::size_t>(kW) * kH);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, p.data(), kW * 4);
    return p;
  }

  // Draws `frames` frames both ways, `before` ahead of each; the windows must match.
  void check(const char* what, int frames, const std::function<void(int)>& before = {}) {
    for (int f = 0; f < frames; ++f) {
      if (before) before(f);
      // The app advances once for both drawings; a step between them would compare two different
      // moments.
      run->frames(1);
      direct.renderer->draw(run->engine());
      by_sdl.renderer->draw(run->engine());
      const std::vector<Uint32> a = pixels(direct.sdl), b = pixels(by_sdl.sdl);
      std::size_t wrong = 0, first = 0;
      // The index is kept only while the count is still 0. Index 1000 is reported as 40,2, since
      // 1000 = 2 * 480 + 40.
      for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && wrong++ == 0) first = i;
      EXPECT_EQ(wrong, 0u) << what << ", frame " << f << ": first at " << first % kW << "," << first / kW;
      if (wrong) break;
    }
  }

  Screen direct, by_sdl;
  platform::FontSet fonts;
  std::unique_ptr<AppRun> run;
};

TEST_F(DirectCopies, TheStartScreenWithItsHelpAndTurningRing) {
  start("zastavka");
  check("help shown", 4);
  run->tap("Canvas/Panel_spravki/OK");
  check("ring turning", 24);
}

TEST_F(DirectCopies, BalloonsDriftingTurningBurstingAndFireworks) {
  start("shariki");
  eng::Engine& e = run->engine();
  eng::Object* group = e.scene().find("Groop_Sharik");
  ASSERT_NE(group, nullptr);
  check("drifting and turning", 20);
  check("bursts and fireworks", 40, [&](int f) {
    if (f == 0) group->get<sal>()->salutik();
    // Frames 0, 15 and 30 of the 40 each add a burst, at x 0, 100 and 200.
    if (f % 15 == 0)
      if (eng::Object* burst = e.scene().template_object("Vzriv"))
        e.scene().instantiate(*burst, nullptr, {100.0f * static_cast<float>(f / 15), 0, -50}, 0);
  });
}

TEST_F(DirectCopies, TheCardsAndTheGuessingGame) {
  start("obuchalka");
  check("cards", 12);
  // The renderers are kept across the change of scene, so anything they hold from the cards is
  // still there when the next scene is drawn.
  run->engine().load_scene("ugadaika");
  check("guessing", 12);
}

}  // namespace
}  // namespace talvesh::test

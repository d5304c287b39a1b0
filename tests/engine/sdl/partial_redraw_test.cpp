// A software renderer drawing into a window's own pixels draws again only what
// changed: after every frame of the app's busiest screens the window holds
// exactly the frame drawn whole, and the start screen's turning ring draws
// again only around its buttons.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/body.h"
#include "engine/sdl/renderer.h"
#include "games/balloons/sal.h"
#include "platform/text_raster.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

constexpr int kW = 640, kH = 360;

class PartialRedraw : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("partial", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    fonts.load(data_dir() + "/fonts");
  }
  void TearDown() override {
    run.reset();  // its pictures hold textures of the renderer
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void start(const std::string& scene) {
    run = std::make_unique<AppRun>();
    run->engine().set_screen_size(kW, kH);
    run->load(scene);
    renderer = std::make_unique<eng::sdl::Renderer>(sdl, fonts);
  }

  std::vector<Uint32> pixels() const {
    std::vector<Uint32> p(static_cast<std::size_t>(kW) * kH);
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, p.data(), kW * 4);
    return p;
  }

  // Draws `frames` frames, `step` frames of the game apart, `before` ahead of
  // each; after each, what the window shows must be what drawing the frame
  // whole shows. Returns the frames drawn in part.
  int check(const char* what, int frames, const std::function<void(int)>& before = {}, int step = 1) {
    int partial = 0;
    for (int f = 0; f < frames; ++f) {
      if (before) before(f);
      run->frames(step);
      renderer->draw(run->engine());
      const std::vector<Uint32> shown = pixels();
      if (!renderer->damage().whole) ++partial;
      renderer->redraw_whole();
      renderer->draw(run->engine());
      const std::vector<Uint32> whole = pixels();
      std::size_t wrong = 0, first = 0;
      for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != whole[i] && wrong++ == 0) first = i;
      EXPECT_EQ(wrong, 0u) << what << ", frame " << f << ": first at " << first % kW << "," << first / kW;
      if (wrong) break;
    }
    return partial;
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  platform::FontSet fonts;
  std::unique_ptr<AppRun> run;
  std::unique_ptr<eng::sdl::Renderer> renderer;
};

TEST_F(PartialRedraw, TheStartScreenTurningAndItsHelpClosing) {
  start("zastavka");
  check("help shown", 20);
  run->tap("Canvas/Panel_spravki/OK");
  check("help closing", 60);
  EXPECT_GT(check("ring turning", 40), 15);
  // Far from where they were: the pixels they left are drawn again too.
  EXPECT_GT(check("ring turning fast", 20, {}, 12), 10);
}

TEST_F(PartialRedraw, BalloonsDriftingBurstingAndFireworks) {
  start("shariki");
  eng::Engine& e = run->engine();
  eng::Object* group = e.scene().find("Groop_Sharik");
  ASSERT_NE(group, nullptr);
  // Upright: a turned picture kept while one frame was drawn and the other not
  // differs from the one drawn directly by its rounding, whatever was drawn again.
  const auto upright = [&] {
    for (std::size_t i = 0; i < group->child_count(); ++i) {
      eng::Object* o = group->child(i);
      o->set_local_rotation(0);
      if (auto* b = o->get<eng::Body>()) b->set_spin(0);
    }
  };
  for (int f = 0; f < 60; ++f) {
    upright();
    run->frames(1);
  }
  EXPECT_GT(check("drifting", 30, [&](int) { upright(); }), 10);
  check(
      "drifting far", 10, [&](int) { upright(); }, 30);
  check("bursts and fireworks", 90, [&](int f) {
    upright();
    if (f == 0) group->get<sal>()->salutik();
    if (f % 30 == 0)
      if (eng::Object* burst = e.scene().template_object("Vzriv"))
        e.scene().instantiate(*burst, nullptr, {100.0f * static_cast<float>(f / 30), 0, -50}, 0);
  });
}

TEST_F(PartialRedraw, TheParentsGateOpeningAndAnotherSceneStarting) {
  start("zastavka");
  run->tap("Canvas/Panel_spravki/OK");
  run->seconds(1.5);
  run->press("Nastroiki");
  check("the gear held", 200);
  run->release();
  check("the gate opening", 60);
  run->engine().load_scene("obuchalka");
  check("the cards starting", 40);
}

TEST_F(PartialRedraw, TheRingDrawsAgainOnlyAroundItsButtons) {
  start("zastavka");
  run->tap("Canvas/Panel_spravki/OK");
  run->seconds(1.5);
  // Its pictures kept from their second frame on; from then on only the buttons' surroundings.
  for (int f = 0; f < 3; ++f) {
    run->frames(1);
    renderer->draw(run->engine());
  }
  for (int f = 0; f < 30; ++f) {
    run->frames(1);
    renderer->draw(run->engine());
    const eng::sdl::Damage& d = renderer->damage();
    ASSERT_FALSE(d.whole) << f;
    // The ring's own pixels: its six buttons and the label under each.
    const std::vector<eng::DrawItem>& items = run->engine().draw_list().items();
    float ring = 0;
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
      if (items[i].sprite && items[i].sprite->path.rfind("ui/go", 0) == 0)
        for (const eng::DrawItem* it : {&items[i], &items[i + 1]}) ring += it->rect.w * it->rect.h;
    ASSERT_GT(ring, 0);
    EXPECT_LE(static_cast<float>(d.area(kW, kH)), 2 * ring) << f;
    // The language panel in the middle stays as it was.
    const SDL_Point middle{kW / 2, kH / 2};
    for (const SDL_Rect& r : d.rects) EXPECT_FALSE(SDL_PointInRect(&middle, &r)) << f;
  }
}

}  // namespace
}  // namespace talvesh::test

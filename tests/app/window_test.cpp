// The window adapter with a real (offscreen) SDL window: the keys, and a
// window resized while a scene is shown, which lays the scene out again for
// its new shape, with touches landing where they are drawn.
#include "app/window.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/animator.h"
#include "engine/sdl/renderer.h"
#include "platform/text_raster.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Software drawing without GL: the offscreen driver's GL surface keeps its
    // first size, and its libraries keep allocations the leak checker reports.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  void TearDown() override {
    window.reset();  // before SDL's video goes
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  void key(SDL_Keycode k, bool repeat = false) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.windowID = SDL_GetWindowID(window->sdl_window());
    ev.key.state = SDL_PRESSED;
    ev.key.repeat = repeat ? 1 : 0;
    ev.key.keysym.sym = k;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }
  void mouse(Uint32 type, int x, int y) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.windowID = SDL_GetWindowID(window->sdl_window());
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = x;
    ev.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }
  void open_window(int w, int h) {
    std::string error;
    ASSERT_TRUE(window->open(false, w, h, false, error)) << error;
  }

  std::unique_ptr<Window> window = std::make_unique<Window>();
};

TEST_F(WindowTest, EscapeClosesThePanelAndNeverQuitsF11SwitchesFullScreen) {
  AppRun app;
  app.load("zastavka");
  app.seconds(0.5);
  open_window(640, 360);
  window->pump(app.engine());
  auto& help = app.get<eng::Animator>("Canvas/Panel_spravki");
  ASSERT_TRUE(help.get_bool("Esti"));

  key(SDLK_ESCAPE, /*repeat=*/true);  // a key held from before: not a new press
  EXPECT_FALSE(window->pump(app.engine()).quit);
  EXPECT_TRUE(help.get_bool("Esti"));
  key(SDLK_ESCAPE);
  Window::Pumped got = window->pump(app.engine());
  EXPECT_FALSE(help.get_bool("Esti"));
  EXPECT_TRUE(got.input) << "the loop wakes to draw the panel going";
  EXPECT_FALSE(got.quit);
  for (int i = 0; i < 3; ++i) {  // nothing left to close
    key(SDLK_ESCAPE);
    EXPECT_FALSE(window->pump(app.engine()).quit);
  }
  app.frames(2);
  EXPECT_FALSE(app.engine().device().quit_requested());
  EXPECT_EQ(app.engine().scene_name(), "zastavka");

  ASSERT_FALSE(window->fullscreen());
  key(SDLK_F11);
  window->pump(app.engine());
  EXPECT_TRUE(window->fullscreen());
  key(SDLK_F11);
  window->pump(app.engine());
  EXPECT_FALSE(window->fullscreen());
}

TEST_F(WindowTest, SaysWhetherItDrawsInSoftware) {
  std::string error;
  ASSERT_TRUE(window->open(false, 320, 200, false, error, {}, RendererChoice::software)) << error;
  SDL_RendererInfo info{};
  ASSERT_EQ(SDL_GetRendererInfo(window->renderer(), &info), 0);
  EXPECT_TRUE(window->software());
  EXPECT_NE(info.flags & SDL_RENDERER_SOFTWARE, 0u);
}

TEST_F(WindowTest, AResizedWindowLaysTheSceneOutAgainForItsNewShape) {
  AppRun app;
  app.engine().set_screen_size(1280, 720);
  app.load("obuchalka");
  open_window(1280, 720);
  platform::FontSet fonts;
  eng::sdl::Renderer renderer(window->renderer(), fonts);
  window->pump(app.engine());
  renderer.draw(app.engine());
  int lw = -1, lh = -1;
  SDL_RenderGetLogicalSize(window->renderer(), &lw, &lh);
  EXPECT_EQ(lw, 0) << "a window of the scene's size is drawn as it is";
  const eng::Vec3 bar_sideways = app.obj("Canvas/Bar").world_position();

  // Twice as tall: the scene takes the new size at once and its upright layout
  // with the next frame, drawn over the whole window without bars.
  SDL_SetWindowSize(window->sdl_window(), 720, 1440);
  EXPECT_TRUE(window->pump(app.engine()).exposed);
  EXPECT_EQ(app.engine().screen_w(), 720);
  EXPECT_EQ(app.engine().screen_h(), 1440);
  app.frames(1);
  renderer.draw(app.engine());
  SDL_RenderGetLogicalSize(window->renderer(), &lw, &lh);
  EXPECT_EQ(lw, 0);
  const eng::Vec3 bar_upright = app.obj("Canvas/Bar").world_position();
  EXPECT_LT(bar_upright.y, bar_sideways.y) << "the bar stands at the foot of the taller screen";
  const eng::Vec2 foot = app.engine().world_to_screen({0, bar_upright.y});
  EXPECT_GT(foot.y, 1440 * 0.85f);

  // A click is where it is drawn: on the right arrow, which turns the card.
  const eng::Vec3 arrow = app.obj("Canvas/Strelka_prav").world_position();
  const eng::Vec2 at = app.engine().world_to_screen({arrow.x, arrow.y});
  const int before = dlya_save::obuchalka_tsifra;
  mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(at.x), static_cast<int>(at.y));
  window->pump(app.engine());
  app.frames(1);
  ASSERT_TRUE(app.engine().input().primary_held);
  EXPECT_NEAR(app.engine().input().primary_pos.x, at.x, 1);
  EXPECT_NEAR(app.engine().input().primary_pos.y, at.y, 1);
  mouse(SDL_MOUSEBUTTONUP, static_cast<int>(at.x), static_cast<int>(at.y));
  window->pump(app.engine());
  app.frames(1);
  EXPECT_NE(dlya_save::obuchalka_tsifra, before);
}

}  // namespace
}  // namespace talvesh::test

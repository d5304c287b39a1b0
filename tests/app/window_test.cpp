// The window adapter with a real (offscreen) SDL window: the keys, and a
// window resized while a scene is shown, which shows the scene whole between
// bars with touches landing where they are drawn, until the next scene fits
// the new size.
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

TEST_F(WindowTest, AResizedWindowLetterboxesTheSceneUntilTheNextOneStarts) {
  AppRun app;
  app.engine().set_screen_size(1280, 720);
  app.load("zastavka");
  open_window(1280, 720);
  platform::FontSet fonts;
  eng::sdl::Renderer renderer(window->renderer(), fonts);
  window->pump(app.engine());
  renderer.draw(app.engine());
  const eng::Vec2 canvas = app.obj("Canvas").size();
  int lw = -1, lh = -1;
  SDL_RenderGetLogicalSize(window->renderer(), &lw, &lh);
  EXPECT_EQ(lw, 0) << "a window of the scene's size is drawn as it is";

  // Twice as tall: the 1280x720 picture sits in the middle, 360 pixels of bar above and below.
  SDL_SetWindowSize(window->sdl_window(), 1280, 1440);
  EXPECT_TRUE(window->pump(app.engine()).exposed);
  EXPECT_EQ(app.engine().screen_w(), 1280);
  EXPECT_EQ(app.engine().screen_h(), 720);
  renderer.draw(app.engine());
  SDL_RenderGetLogicalSize(window->renderer(), &lw, &lh);
  EXPECT_EQ(lw, 1280);
  EXPECT_EQ(lh, 720);
  // The scene's background is larger than its screen; none of it shows on the bars.
  // (The whole drawing is read back with the letterbox taken off for the read.)
  SDL_RenderSetLogicalSize(window->renderer(), 0, 0);
  std::vector<Uint32> pixels(1280 * 1440);
  ASSERT_EQ(SDL_RenderReadPixels(window->renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), 1280 * 4), 0)
      << SDL_GetError();
  const auto colour = [&](int x, int y) {
    Uint8 rgba[4];
    std::memcpy(rgba, &pixels[static_cast<std::size_t>(y) * 1280 + x], 4);
    return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
  };
  const std::array<int, 3> bar{250, 244, 228};
  for (int y : {0, 200, 359, 1081, 1439}) EXPECT_EQ(colour(640, y), bar) << "row " << y;
  int picture = 0;  // rows of the picture's box that show the scene
  for (int y = 360; y < 1080; y += 40) picture += colour(20, y) != bar && colour(20, y) != std::array<int, 3>{0, 0, 0};
  EXPECT_GT(picture, 10) << "the picture fills its box";
  renderer.draw(app.engine());  // letterboxed again
  app.frames(1);
  EXPECT_EQ(app.obj("Canvas").size().x, canvas.x) << "the scene keeps the layout it started with";
  EXPECT_EQ(app.obj("Canvas").size().y, canvas.y);

  // A click is where it is drawn: window (640, 460) is the picture's (640, 100).
  mouse(SDL_MOUSEBUTTONDOWN, 640, 460);
  window->pump(app.engine());
  app.frames(1);
  ASSERT_TRUE(app.engine().input().primary_held);
  EXPECT_NEAR(app.engine().input().primary_pos.x, 640, 1);
  EXPECT_NEAR(app.engine().input().primary_pos.y, 100, 1);
  mouse(SDL_MOUSEBUTTONUP, 640, 460);
  window->pump(app.engine());
  app.frames(1);

  // The next scene starts at the window's size and fills it.
  app.load("shariki");
  EXPECT_EQ(app.engine().screen_w(), 1280);
  EXPECT_EQ(app.engine().screen_h(), 1440);
  renderer.draw(app.engine());
  SDL_RenderGetLogicalSize(window->renderer(), &lw, &lh);
  EXPECT_EQ(lw, 0);
  mouse(SDL_MOUSEBUTTONDOWN, 640, 460);
  window->pump(app.engine());
  app.frames(1);
  EXPECT_NEAR(app.engine().input().primary_pos.y, 460, 1);
}

}  // namespace
}  // namespace talvesh::test

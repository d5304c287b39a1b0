// Scene switches keep the pictures and sounds scenes share: going back to a
// scene, or on to one with the same bar and background, decodes nothing again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/sdl/renderer.h"
#include "engine/ui.h"
#include "games/cards/obuchalka_start.h"
#include "platform/text_raster.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

std::vector<std::weak_ptr<platform::Sprite>> sprites_of(eng::Scene& s) {
  std::vector<std::weak_ptr<platform::Sprite>> out;
  for (eng::Image* img : s.root().get_in_children<eng::Image>())
    if (img->sprite && !img->sprite->empty()) out.push_back(img->sprite);
  return out;
}

void switch_to(AppRun& app, const std::string& scene) {
  app.engine().load_scene(scene);
  app.frames(2);
  ASSERT_EQ(app.engine().scene_name(), scene);
}

TEST(SceneResources, ASceneSwitchDoesNotDecodeASharedPictureAgain) {
  const std::vector<std::string> rounds[] = {
      {"zastavka", "obuchalka", "zastavka"},
      {"obuchalka", "shariki", "zastavka", "obuchalka"},
  };
  for (const auto& scenes : rounds) {
    SCOPED_TRACE(scenes.front() + " and back after " + std::to_string(scenes.size() - 2) + " scenes");
    AppRun app;
    app.engine().resources().set_kept_budget(Runtime::kKeptResourceBytes);
    app.load(scenes.front());
    app.frames(2);
    const auto first = sprites_of(app.scene());
    ASSERT_FALSE(first.empty());
    for (std::size_t i = 1; i + 1 < scenes.size(); ++i) switch_to(app, scenes[i]);
    const std::size_t before = app.engine().resources().decoded();
    switch_to(app, scenes.back());
    if (scenes.back() == scenes.front()) {
      EXPECT_EQ(app.engine().resources().decoded(), before) << "the scene came back without decoding";
      const auto again = sprites_of(app.scene());
      ASSERT_EQ(again.size(), first.size());
      for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(again[i].lock()->path);
        EXPECT_EQ(again[i].lock(), first[i].lock());
      }
    }
  }
}

// The cards scene holds every picture of its letters but shows one card at a
// time: the others are measured, and decoded only when a frame draws them.
TEST(SceneResources, APictureIsDecodedWhenAFrameFirstShowsIt) {
  // The canvas outlives the run, whose pictures hold textures made for its renderer.
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(canvas);
  ASSERT_NE(sdl, nullptr);
  {
    AppRun app;
    app.engine().resources().set_decode_when_drawn(true);  // as the app reads its pictures
    app.engine().set_screen_size(640, 360);
    app.load("obuchalka");
    app.frames(2);
    auto& cards = app.controller<obuchalka_start>();
    ASSERT_LT(cards.diapazon_nachalo, cards.diapazon_kones) << "the level has several letters";
    const auto& shown = cards.kartinka[static_cast<std::size_t>(cards.diapazon_nachalo)];
    const auto& next = cards.kartinka[static_cast<std::size_t>(cards.diapazon_nachalo + 1)];
    ASSERT_TRUE(shown && next);
    EXPECT_GT(next->w, 0) << "measured without its pixels";
    EXPECT_TRUE(shown->pixels_pending() && next->pixels_pending()) << "nothing drawn yet";
    platform::FontSet fonts;
    eng::sdl::Renderer renderer(sdl, fonts);
    const std::size_t before = app.engine().resources().decoded();
    renderer.draw(app.engine());
    EXPECT_GT(app.engine().resources().decoded(), before);
    EXPECT_FALSE(shown->pixels_pending()) << "the card on show was decoded to be drawn";
    EXPECT_TRUE(next->pixels_pending()) << "the next card waits until it shows";
    const std::size_t drawn = app.engine().resources().decoded();
    renderer.draw(app.engine());
    EXPECT_EQ(app.engine().resources().decoded(), drawn) << "a picture is decoded once";
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(canvas);
}

}  // namespace
}  // namespace talvesh::test

// Scene switches keep the pictures and sounds scenes share: going back to a
// scene, or on to one with the same bar and background, decodes nothing again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/ui.h"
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

}  // namespace
}  // namespace talvesh::test

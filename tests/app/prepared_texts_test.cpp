// Labels rasterised ahead of the renderer (while the window is being made)
// draw the same picture as labels the renderer rasterises itself; a prepared
// label that no longer matches what the frame shows is never drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/sdl/renderer.h"
#include "engine/ui.h"
#include "platform/text_raster.h"
#include "tests/support/app_fixture.h"
#include "tests/support/soft_canvas.h"

namespace talvesh::test {
namespace {

struct Row {
  const char* what;
  // Changes the scene between preparing the labels and drawing them.
  std::function<void(AppRun&)> change;
  std::size_t rasterised;  // labels the renderer must rasterise itself
};

class PreparedTexts : public ::testing::TestWithParam<Row> {};

TEST_P(PreparedTexts, TheFrameIsTheSameAsWithoutThemAndOnlyMatchingLabelsAreTaken) {
  const Row& row = GetParam();
  // The canvases outlive the run, whose pictures hold textures made for their renderers.
  SoftCanvas ahead(1280, 720), fresh(1280, 720);
  AppRun app;
  app.engine().set_screen_size(1280, 720);
  app.load("zastavka");
  platform::FontSet fonts;
  ASSERT_TRUE(fonts.load(data_dir() + "/fonts"));

  eng::sdl::PreparedTexts prepared;
  {
    eng::DrawList list;
    list.build(app.engine());
    prepared.add(list, fonts);
  }
  ASSERT_GE(prepared.size(), 5u) << "the start screen shows its title and game names";
  eng::Text& title = app.get<eng::Text>("Title");
  const std::string text = title.text;
  const eng::Color color = title.color;
  row.change(app);

  eng::sdl::Renderer with(ahead.sdl(), fonts), without(fresh.sdl(), fonts);
  with.adopt(std::move(prepared));
  with.draw(app.engine());
  without.draw(app.engine());
  EXPECT_EQ(with.rasterised_texts(), row.rasterised);
  EXPECT_GE(without.rasterised_texts(), 5u);
  EXPECT_TRUE(ahead.pixels() == fresh.pixels()) << "the frames differ";

  // Labels prepared but not shown by that frame are let go: the title as it was prepared is rasterised again.
  title.text = text;
  title.color = color;
  with.draw(app.engine());
  EXPECT_EQ(with.rasterised_texts(), 2 * row.rasterised);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PreparedTexts,
    ::testing::Values(Row{"unchanged", [](AppRun&) {}, 0},
                      Row{"title changed", [](AppRun& a) { a.get<eng::Text>("Title").text = "Changed"; }, 1},
                      Row{"title recoloured", [](AppRun& a) { a.get<eng::Text>("Title").color.g ^= 0x40; }, 1}),
    [](const ::testing::TestParamInfo<Row>& i) {
      std::string n = i.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

}  // namespace
}  // namespace talvesh::test

// Texts by message name and rows in reading order: a scene's messages follow the
// catalogue's language, and while it reads right to left the rows marked
// "reading_order" mirror their children's places, are drawn and touched there,
// and align their captions to the side they start from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "platform/messages.h"
#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

// A row with a box on its left, an anchored caption and a button; a nested row inside it.
const char* const kScene = R"({"format": 1, "scene": "rows", "objects": [
  {"name": "Ctl", "controllers": [{"kind": "spy", "fields": {"label": "c"}}]},
  {"name": "Row", "reading_order": true, "pos": [100, 200], "size": [600, 100], "children": [
    {"name": "Box", "pos": [-250, 0], "size": [80, 80], "image": {"fill": true},
     "button": {"on_click": "spy.ping"}},
    {"name": "Caption", "anchor": "left", "pos": [350, 10], "size": [400, 80],
     "text": {"message": "t.caption", "align": "left"}},
    {"name": "Inner", "reading_order": true, "pos": [200, -20], "size": [100, 50], "children": [
      {"name": "Dot", "pos": [-30, 0], "size": [10, 10]}]}
  ]},
  {"name": "Plain", "pos": [-300, -200], "size": [400, 80], "text": {"message": "t.caption", "align": "left"}},
  {"name": "Canvas", "pos": [50, -420], "size": [1200, 200], "children": [
    {"name": "Content", "pos": [-100, 0], "size": [300, 150], "image": {"fill": true}},
    {"name": "Back", "in_reading_order": true, "anchor": "left", "pos": [100, 0], "size": [100, 100],
     "image": {"fill": true, "directional": true}, "button": {"on_click": "spy.pong"}},
    {"name": "Erase", "in_reading_order": true, "pos": [200, 0], "size": [80, 80],
     "image": {"fill": true}}]},
  {"name": "Dd", "pos": [0, -300], "size": [300, 60],
   "dropdown": {"options": ["", "Русский", "2"], "messages": ["t.system", "", "t.level"], "caption": "Cap"},
   "children": [{"name": "Cap", "text": {"text": ""}}]}
]})";

class ReadingOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = platform::messages();
    platform::Messages m;
    m.set(platform::Language::en, {{"t.caption", "Sound off"}, {"t.system", "System"}, {"t.level", "Level {option}"}});
    m.set(platform::Language::ar, {{"t.caption", "كتم الصوت"}, {"t.level", "المستوى {option}"}});
    platform::messages() = m;
    language(platform::Language::en);
    rig.load("rows", kScene);
  }
  void TearDown() override { platform::messages() = saved; }
  void language(platform::Language l) {
    platform::messages().set_language(l);
    if (rig.engine().has_scene()) rig.engine().refresh_texts();
  }
  Object& obj(const std::string& path) { return *rig.scene().find_any(path); }
  const DrawItem* text_item(const std::string& text) {
    const DrawList& l = rig.engine().build_draw_list();
    for (const DrawItem& it : l.items())
      if (it.type == DrawItem::Type::Text && l.text_of(it) == text) return &it;
    return nullptr;
  }
  EngineRig rig;
  platform::Messages saved;
};

TEST_F(ReadingOrder, RightToLeftMirrorsEachRowAboutItsCentre) {
  const Vec3 box = obj("Row/Box").world_position();
  const Vec3 caption = obj("Row/Caption").world_position();
  const Vec3 dot = obj("Row/Inner/Dot").world_position();
  const Vec3 row = obj("Row").world_position();
  language(platform::Language::ar);
  EXPECT_TRUE(obj("Row").mirrored());
  EXPECT_FALSE(obj("Plain").mirrored());
  // Each place crosses to the other side of its row's centre, anchors included; the row stays.
  EXPECT_FLOAT_EQ(obj("Row").world_position().x, row.x);
  EXPECT_FLOAT_EQ(obj("Row/Box").world_position().x, 2 * row.x - box.x);
  EXPECT_FLOAT_EQ(obj("Row/Box").world_position().y, box.y);
  EXPECT_FLOAT_EQ(obj("Row/Caption").world_position().x, 2 * row.x - caption.x);
  // The nested row is mirrored in its mirrored parent: its dot keeps its side of the inner row.
  const Vec3 inner = obj("Row/Inner").world_position();
  EXPECT_FLOAT_EQ(inner.x, row.x - 200);
  EXPECT_FLOAT_EQ(obj("Row/Inner/Dot").world_position().x, inner.x + 30);
  // Placing an object by its world position gives back the local place that puts it there.
  const Vec3 local = obj("Row/Box").local_position();
  obj("Row/Box").set_world_position(obj("Row/Box").world_position());
  EXPECT_FLOAT_EQ(obj("Row/Box").local_position().x, local.x);
  language(platform::Language::en);
  EXPECT_FLOAT_EQ(obj("Row/Box").world_position().x, box.x);
  EXPECT_FLOAT_EQ(obj("Row/Inner/Dot").world_position().x, dot.x);
}

TEST_F(ReadingOrder, TheMirroredRowIsDrawnAndTouchedWhereItNowIs) {
  language(platform::Language::ar);
  const Vec3 box = obj("Row/Box").world_position();
  const Vec2 at = rig.engine().world_to_screen({box.x, box.y});
  EXPECT_EQ(rig.engine().control_at(at), obj("Row/Box").get<Button>());
  const Vec2 before = rig.engine().world_to_screen({2 * obj("Row").world_position().x - box.x, box.y});
  EXPECT_NE(rig.engine().control_at(before), obj("Row/Box").get<Button>());
}

// A control in reading order among content that keeps its place (a game's arrows
// on its canvas) crosses its parent's centre line alone; an arrow's picture
// points the other way there, a picture without a way does not; the scene is
// laid out again for the new direction, once.
TEST_F(ReadingOrder, AControlInReadingOrderCrossesItsParentAloneAndItsArrowTurns) {
  for (const char* name : {"back", "erase"}) {
    auto picture = std::make_shared<platform::Sprite>();
    picture->name = name;
    picture->w = picture->h = 10;
    obj(std::string("Canvas/") + (name[0] == 'b' ? "Back" : "Erase")).get<Image>()->sprite = picture;
  }
  const auto flip_of = [&](const std::string& sprite) {
    const DrawList& l = rig.engine().build_draw_list();
    for (const DrawItem& it : l.items())
      if (it.type == DrawItem::Type::Sprite && it.sprite && it.sprite->name == sprite) return int{it.flip};
    ADD_FAILURE() << sprite << " is not drawn";
    return -1;
  };
  const float centre = obj("Canvas").world_position().x;
  const Vec3 back = obj("Canvas/Back").world_position(), erase = obj("Canvas/Erase").world_position();
  const float content = obj("Canvas/Content").world_position().x;
  EXPECT_FLOAT_EQ(back.x, centre - 600 + 100);
  rig.frames();
  spy_calls().clear();
  language(platform::Language::ar);
  EXPECT_FALSE(obj("Canvas").mirrored());
  EXPECT_TRUE(obj("Canvas/Back").in_mirrored_row());
  EXPECT_FLOAT_EQ(obj("Canvas/Back").world_position().x, 2 * centre - back.x);
  EXPECT_FLOAT_EQ(obj("Canvas/Back").world_position().y, back.y);
  EXPECT_FLOAT_EQ(obj("Canvas/Erase").world_position().x, 2 * centre - erase.x);
  EXPECT_FLOAT_EQ(obj("Canvas/Content").world_position().x, content);
  EXPECT_EQ(flip_of("back"), 1);
  EXPECT_EQ(flip_of("erase"), 0);
  const Vec2 at = rig.engine().world_to_screen({2 * centre - back.x, back.y});
  EXPECT_EQ(rig.engine().control_at(at), obj("Canvas/Back").get<Button>());
  // Placing it by its world position keeps it where it is.
  obj("Canvas/Back").set_world_position(obj("Canvas/Back").world_position());
  EXPECT_FLOAT_EQ(obj("Canvas/Back").world_position().x, 2 * centre - back.x);
  rig.frames(2);
  EXPECT_EQ(calls_of("relayout"), std::vector<std::string>{"c.relayout"});
  // The same direction again moves nothing and lays nothing out.
  spy_calls().clear();
  language(platform::Language::ar);
  rig.frames();
  EXPECT_TRUE(calls_of("relayout").empty());
  language(platform::Language::en);
  EXPECT_FLOAT_EQ(obj("Canvas/Back").world_position().x, back.x);
  EXPECT_EQ(flip_of("back"), 0);
  rig.frames();
  EXPECT_EQ(calls_of("relayout"), std::vector<std::string>{"c.relayout"});
}

// A scene loaded while the texts read right to left starts mirrored and is laid
// out once, as it starts, not again at its first frame.
TEST_F(ReadingOrder, ASceneLoadedRightToLeftStartsMirrored) {
  language(platform::Language::ar);
  rig.load("rows", kScene);
  spy_calls().clear();
  rig.frames(2);
  EXPECT_TRUE(obj("Canvas/Back").in_mirrored_row());
  EXPECT_TRUE(calls_of("relayout").empty());
}

TEST_F(ReadingOrder, MessagesFollowTheLanguageAndCaptionsAlignToTheRowsStart) {
  struct Row {
    platform::Language language;
    const char* caption;
    int row_align, plain_align, direction;
  };
  for (const Row row :
       {Row{platform::Language::en, "Sound off", -1, -1, -1}, Row{platform::Language::ar, "كتم الصوت", 1, -1, 1}}) {
    language(row.language);
    EXPECT_EQ(obj("Row/Caption").get<Text>()->text, row.caption);
    // Drawn in the row's direction: "left" is the start of a mirrored row, its right side.
    const DrawList& l = rig.engine().build_draw_list();
    int seen = 0;
    for (const DrawItem& it : l.items()) {
      if (it.type != DrawItem::Type::Text || l.text_of(it) != row.caption) continue;
      const bool in_row = it.rect.y < 540;  // the row is above the screen's centre, Plain below
      EXPECT_EQ(it.align, in_row ? row.row_align : row.plain_align);
      EXPECT_EQ(it.direction, row.direction);
      ++seen;
    }
    EXPECT_EQ(seen, 2);
  }
}

// A drop-down's options and its caption show their messages, filled with the option's own
// text, in the language of the moment; plain options show as written; a message missing in
// a language shows in English.
TEST_F(ReadingOrder, DropdownOptionsShowTheirMessages) {
  auto& dd = *obj("Dd").get<Dropdown>();
  EXPECT_EQ(dd.shown_option(0), "System");
  EXPECT_EQ(dd.shown_option(1), "Русский");
  EXPECT_EQ(dd.shown_option(2), "Level 2");
  EXPECT_EQ(obj("Dd/Cap").get<Text>()->text, "System");
  dd.set_value(2);
  EXPECT_EQ(obj("Dd/Cap").get<Text>()->text, "Level 2");
  language(platform::Language::ar);
  EXPECT_EQ(dd.shown_option(2), "المستوى 2");
  EXPECT_EQ(dd.shown_option(0), "System");
  EXPECT_EQ(obj("Dd/Cap").get<Text>()->text, "المستوى 2");
  dd.set_value(1);
  EXPECT_EQ(obj("Dd/Cap").get<Text>()->text, "Русский");
  EXPECT_EQ(obj("Dd/Cap").get<Text>()->direction(), 0);  // as written: from its own letters
}

// Code that shows a text as it is takes the label out of the catalogue's hands.
TEST_F(ReadingOrder, ATextSetByCodeStaysAsGiven) {
  Text& t = *obj("Plain").get<Text>();
  t.set_message("t.level", {{"option", "5"}});
  EXPECT_EQ(t.text, "Level 5");
  language(platform::Language::ar);
  EXPECT_EQ(t.text, "المستوى 5");
  t.set_text("ا ب ت");
  language(platform::Language::en);
  EXPECT_EQ(t.text, "ا ب ت");
  EXPECT_TRUE(t.message.empty());
}

}  // namespace
}  // namespace eng::test

// Buttons, toggles and drop-downs, driven by taps through the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui.h"
#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

// Btn and Under sit apart; Panel covers Under; Hidden is inactive; Locked is not interactable.
const char* const kScene = R"({"format": 1, "scene": "ui", "objects": [
  {"name": "Ctl", "controllers": [{"kind": "spy", "fields": {"label": "c"}}]},
  {"name": "Btn", "pos": [-400, 0], "size": [200, 100], "image": {"fill": true},
   "button": {"on_click": "spy.ping", "on_down": "spy.down", "on_up": "spy.up"}},
  {"name": "Tgl", "pos": [0, 300], "size": [100, 100], "toggle": {"on_change": "spy.ping", "checkmark": "Mark"},
   "children": [{"name": "Mark"}]},
  {"name": "Dd", "pos": [400, 300], "size": [200, 60], "dropdown": {"options": ["a", "b", "c"], "on_change": "spy.ping", "caption": "Cap"},
   "children": [{"name": "Cap", "text": {"text": "a"}}]},
  {"name": "Under", "pos": [0, -300], "size": [200, 100], "button": {"on_click": "spy.pong"}},
  {"name": "Panel", "pos": [0, -300], "size": [400, 200], "image": {"fill": true}},
  {"name": "Hidden", "active": false, "pos": [400, -300], "size": [200, 100], "button": {"on_click": "spy.pong"}},
  {"name": "Locked", "pos": [-400, -300], "size": [200, 100], "button": {"on_click": "spy.pong", "interactable": false}}
]})";

// Each test loads kScene into an EngineRig and plays the user by pressing and releasing at points
// in the world, or calls a control's setters directly. The controls answer through their bindings
// to the spy controller, so the tests read what happened from its log as well as from the
// controls' own state.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.load("ui", kScene);
    // Cleared after loading, so that anything the controller logged while the scene started is not
    // counted.
    spy_calls().clear();
  }
  // The name may be a path such as "Dd/Cap" and has to exist in the scene, because the object
  // found is used at once.
  template <class T>
  T& get(const std::string& name) {
    T* c = rig.scene().find_any(name)->get<T>();
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
  EngineRig rig;
};

TEST_F(Controls, ToggleReportsOnlyChangesAndNeverWhenSetSilently) {
  struct Row {
    bool from;
    bool to;
    bool silently;
    int reports;
  };
  const Row rows[] = {{false, true, false, 1},  {true, false, false, 1}, {true, true, false, 0},
                      {false, false, false, 0}, {false, true, true, 0},  {true, false, true, 0}};
  Toggle& t = get<Toggle>("Tgl");
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.from) + " -> " + std::to_string(r.to) + (r.silently ? " silently" : ""));
    // Sets the starting value without a report, and the log is cleared after it, so only the
    // change under test can be counted.
    t.set_on_silently(r.from);
    spy_calls().clear();
    if (r.silently)
      t.set_on_silently(r.to);
    else
      t.set_on(r.to);
    EXPECT_EQ(t.is_on(), r.to);
    EXPECT_EQ(calls_of("ping").size(), static_cast<std::size_t>(r.reports));
  }
}

TEST_F(Controls, TappingAToggleFlipsItAndItsCheckmark) {
  // The lookup has to reach inactive objects: the toggle starts off, so its checkmark is inactive
  // here.
  Object& mark = *rig.scene().find_any("Tgl/Mark");
  EXPECT_FALSE(mark.active_self());  // set from the value when the scene loads
  rig.tap(rig.centre_of("Tgl"));
  EXPECT_TRUE(get<Toggle>("Tgl").is_on());
  EXPECT_TRUE(mark.active_self());
  rig.tap(rig.centre_of("Tgl"));
  EXPECT_FALSE(get<Toggle>("Tgl").is_on());
  EXPECT_FALSE(mark.active_self());
  EXPECT_EQ(calls_of("ping").size(), 2u);
}

TEST_F(Controls, DropdownReportsOnlyChangesAndNeverWhenSetSilently) {
  Dropdown& d = get<Dropdown>("Dd");
  // The value starts at 0, so this is a change and is reported. Setting 2 again is not a change,
  // and the silent return to 0 leaves the count at 1.
  d.set_value(2);
  EXPECT_EQ(calls_of("ping").size(), 1u);
  // The caption shows the chosen option, and options[2] is "c".
  EXPECT_EQ(get<Text>("Dd/Cap").text, "c");
  d.set_value(2);
  d.set_value_silently(0);
  EXPECT_EQ(calls_of("ping").size(), 1u);
  EXPECT_EQ(d.value(), 0);
}

struct TapCase {
  const char* name;
  Vec2 press, release;  // world units
  // The expected log in order, without the controller's update calls.
  std::vector<std::string> calls;
};

class ControlTaps : public Controls, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ControlTaps, ClickIsPressAndReleaseOverTheSameControl) {
  const TapCase& c = GetParam();
  rig.press(c.press);
  // Gives the engine frames to handle the press before the release arrives.
  rig.frames();
  rig.release(c.release);
  rig.frames();
  std::vector<std::string> got;
  // Updates are logged as frames pass, so their number says nothing about the tap.
  for (const auto& s : spy_calls())
    if (s != "c.update") got.push_back(s);
  EXPECT_EQ(got, c.calls);
}

// Btn is 200 x 100 around (-400, 0), so it covers x -500 to -300 and y -50 to 50. The points
// (-490, 40) and (-310, -40) are therefore both inside, and a finger that slides within the button
// still clicks. Sliding off to (0, 0) gives the up without the click.
INSTANTIATE_TEST_SUITE_P(
    Rows, ControlTaps,
    ::testing::Values(TapCase{"press_and_release_on_button", {-400, 0}, {-400, 0}, {"c.down", "c.up", "c.ping"}},
                      TapCase{"release_elsewhere_in_the_button", {-490, 40}, {-310, -40}, {"c.down", "c.up", "c.ping"}},
                      TapCase{"release_off_the_button", {-400, 0}, {0, 0}, {"c.down", "c.up"}},
                      TapCase{"press_off_release_on_button", {0, 0}, {-400, 0}, {}},
                      TapCase{"panel_image_blocks_the_button_beneath", {0, -300}, {0, -300}, {}},
                      TapCase{"inactive_button_is_not_hit", {400, -300}, {400, -300}, {}},
                      TapCase{"button_that_is_not_interactable", {-400, -300}, {-400, -300}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controls, AControlOnlyTurnedInactiveBeforeTheReleaseIsNotClicked) {
  rig.press(rig.centre_of("Btn"));
  rig.frames();
  rig.scene().find_any("Btn")->set_active(false);
  rig.release(rig.centre_of("Btn"));
  rig.frames();
  // The control that took the press still gets its up, so whatever it began on down can end, but
  // being inactive it gets no click.
  EXPECT_EQ(calls_of("up").size(), 1u);
  EXPECT_TRUE(calls_of("ping").empty());
}

TEST_F(Controls, AnOpenDropdownTakesTheNextTap) {
  Dropdown& d = get<Dropdown>("Dd");
  rig.tap(rig.centre_of("Dd"));
  ASSERT_TRUE(d.open);
  // Entries hang below the control, item_px * 1.6 high each: the third one's centre.
  const float item_h = static_cast<float>(d.item_px) * 1.6f;
  // The control's lower edge is at 300 - 30 = 270, and the third entry's centre lies two and a
  // half entries below it. With item_px at 30, for instance, an entry is 48 high and the centre is
  // at 270 - 120 = 150.
  const Vec2 third{400, 300 - 30 - 2.5f * item_h};
  rig.tap(third);
  EXPECT_FALSE(d.open);
  EXPECT_EQ(d.value(), 2);
  EXPECT_EQ(get<Text>("Dd/Cap").text, "c");
  EXPECT_EQ(calls_of("ping").size(), 1u);

  // Open again and tap the button: the tap only closes the list.
  rig.tap(rig.centre_of("Dd"));
  ASSERT_TRUE(d.open);
  // Btn lies outside the list, yet its down must not be logged: the open list takes the tap first.
  rig.tap(rig.centre_of("Btn"));
  EXPECT_FALSE(d.open);
  EXPECT_EQ(d.value(), 2);
  EXPECT_TRUE(calls_of("down").empty());
  EXPECT_EQ(calls_of("ping").size(), 1u);
}

TEST_F(Controls, ControlAtFindsTheTopmostActiveControl) {
  struct Row {
    Vec2 at;
    const char* control;  // object of the control, nullptr for none
  };
  const Row rows[] = {
      {{-400, 0}, "Btn"}, {{0, -300}, nullptr}, {{400, -300}, nullptr}, {{700, -500}, nullptr}, {{0, 300}, "Tgl"}};
  for (const Row& r : rows) {
    // Three rows expect nothing: Panel's image covers Under, Hidden is inactive, and (700, -500)
    // is empty space.
    Pressable* p = rig.engine().control_at(rig.screen_of(r.at));
    if (!r.control)
      EXPECT_EQ(p, nullptr) << r.at.x << "," << r.at.y;
    else
      EXPECT_EQ(p ? p->owner()->name() : "none", r.control);
  }
}

}  // namespace
}  // namespace eng::test

// Escape closes what is open, one thing a press, the way the parents' area
// closes its panels, and never ends the run, opens an address or answers the
// rating request for good.
#include "app/keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/ui.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

bool param(AppRun& app, const std::string& object, const std::string& name) {
  return app.get<eng::Animator>(object).get_bool(name);
}
void open(AppRun& app, const std::string& object, const std::string& name) {
  app.get<eng::Animator>(object).set_bool(name, true);
}

const char* kHelp = "Canvas/Panel_spravki";
const char* kRating = "Canvas/Panel_osenki";
const char* kMenu = "Canvas/Panel_menu";
const char* kGate = "Canvas/PanelProverkiDetei";

struct Case {
  const char* what;
  const char* scene;
  int launches;                       // kolich_zapuskov before the run (50 on: the rating request)
  bool help_off;                      // eto_vajno: help switched off for good
  std::function<void(AppRun&)> more;  // what a parent opened on top
  // The open panels (object, parameter) in the order Escape closes them.
  std::vector<std::pair<const char*, const char*>> closes;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

class Escape : public ::testing::TestWithParam<Case> {};

TEST_P(Escape, ClosesTheTopPanelAPressUntilNoneIsLeft) {
  const Case& c = GetParam();
  platform::SettingsStore store = platform::SettingsStore::in_memory();
  store.set_int("kolich_zapuskov", c.launches);
  if (c.help_off) store.set_int("eto_vajno", 1);
  AppRun app(std::move(store));
  app.load(c.scene);
  app.seconds(0.5);
  if (c.more) c.more(app);
  const int launches = app.store().get_int("kolich_zapuskov");
  for (const auto& [object, name] : c.closes) {
    SCOPED_TRACE(std::string(c.what) + ": " + object);
    ASSERT_TRUE(param(app, object, name)) << "not open";
    EXPECT_TRUE(close_open_panel(app.engine()));
    EXPECT_FALSE(param(app, object, name));
    for (const auto& [other, other_name] : c.closes)
      if (other == object)
        break;
      else
        EXPECT_FALSE(param(app, other, other_name)) << other << " should have closed before";
    app.seconds(1.0);  // the panel slides away
  }
  // Nothing open: Escape does nothing at all, and the run goes on in the same scene.
  EXPECT_FALSE(close_open_panel(app.engine())) << c.what;
  EXPECT_FALSE(close_open_panel(app.engine())) << c.what;
  app.frames(2);
  EXPECT_EQ(app.engine().scene_name(), c.scene);
  EXPECT_FALSE(app.engine().device().quit_requested());
  EXPECT_TRUE(app.engine().device().opened_urls().empty()) << "Escape is never the rating's Rate";
  EXPECT_EQ(app.store().get_int("kolich_zapuskov"), launches) << "Escape is the rating's Later, not Never";
}

INSTANTIATE_TEST_SUITE_P(
    Panels, Escape,
    ::testing::Values(
        Case{"help at the first launch", "zastavka", 1, false, {}, {{kHelp, "Esti"}}},
        Case{"nothing open", "zastavka", 1, true, {}, {}},
        // Both come up at the start: help first, the rating request after it.
        Case{"rating and help", "zastavka", 50, false, {}, {{kHelp, "Esti"}, {kRating, "vihod"}}},
        Case{"rating", "zastavka", 50, true, {}, {{kRating, "vihod"}}},
        Case{"the gate",
             "zastavka",
             1,
             true,
             [](AppRun& a) { open(a, kGate, "vihodPanelProverkiDetei"); },
             {{kGate, "vihodPanelProverkiDetei"}}},
        Case{"the menu", "zastavka", 1, true, [](AppRun& a) { open(a, kMenu, "vihod_menu"); }, {{kMenu, "vihod_menu"}}},
        // The topmost first, as they are drawn: the gate lies over help, the menu over the rating request.
        Case{"the gate over help",
             "zastavka",
             1,
             false,
             [](AppRun& a) { open(a, kGate, "vihodPanelProverkiDetei"); },
             {{kGate, "vihodPanelProverkiDetei"}, {kHelp, "Esti"}}},
        Case{"the menu over the rating request",
             "zastavka",
             50,
             true,
             [](AppRun& a) { open(a, kMenu, "vihod_menu"); },
             {{kMenu, "vihod_menu"}, {kRating, "vihod"}}},
        Case{"everything at once",
             "zastavka",
             50,
             false,
             [](AppRun& a) {
               open(a, kMenu, "vihod_menu");
               open(a, kGate, "vihodPanelProverkiDetei");
               open(a, "Canvas/Panel_otkluch_knopok", "esti");
               open(a, "Canvas/Panel_podelitsya", "esti");
             },
             {{"Canvas/Panel_podelitsya", "esti"},
              {kGate, "vihodPanelProverkiDetei"},
              {kHelp, "Esti"},
              {"Canvas/Panel_otkluch_knopok", "esti"},
              {kMenu, "vihod_menu"},
              {kRating, "vihod"}}},
        Case{"the menu in a game",
             "shariki",
             1,
             true,
             [](AppRun& a) { open(a, kMenu, "vihod_menu"); },
             {{kMenu, "vihod_menu"}}}));

TEST(EscapeKey, AnOpenListClosesBeforeItsMenu) {
  platform::SettingsStore store = platform::SettingsStore::in_memory();
  store.set_int("eto_vajno", 1);
  AppRun app(std::move(store));
  app.load("zastavka");
  open(app, kMenu, "vihod_menu");
  app.seconds(1.0);
  auto& list = app.get<eng::Dropdown>("Canvas/Panel_menu/Uroven/myDropdown_uroven");
  const int level = list.value();
  list.open = true;
  ASSERT_TRUE(close_open_panel(app.engine()));
  EXPECT_FALSE(list.open);
  EXPECT_EQ(list.value(), level) << "closing the list chooses nothing";
  EXPECT_TRUE(param(app, kMenu, "vihod_menu"));
  ASSERT_TRUE(close_open_panel(app.engine()));
  EXPECT_FALSE(param(app, kMenu, "vihod_menu"));
}

}  // namespace
}  // namespace talvesh::test

// The settings menu through the real scenes: the 111/100 option keys restored
// at creation (running the handlers), changes stored at once, the level
// drop-down, and the reload on closing only after a change.
#include "parents/dlya_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/ui.h"
#include "shell/dlya_save.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

using d = dlya_save;

// One row of the option test: what the store and the shared field hold before the scene is
// created, and the one state that toggle and field must then agree on.
struct OptionCase {
  const char* key;
  const char* toggle;
  int stored;         // 0 = absent
  bool field_before;  // shared field before the scene
  bool on_after;      // toggle and field after creation
};

// Returns a reference, so the test can both preset the shared field and read it back. A key that
// matches neither comparison falls through to flag_izmenit_diapazon_tsifr, so a new option needs
// its own line here or its rows would check the wrong field.
bool& field_of(const std::string& key) {
  if (key == "peremennaya_zvuka_fon") return d::peremennaya_zvuka_fon;
  if (key == "vkluchatel_vibratora") return d::vkluchatel_vibratora;
  return d::flag_izmenit_diapazon_tsifr;
}

class MenuOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(MenuOptions, RestoresFromTheStoreOnlyOn111Or100AndStoresEachChange) {
  const OptionCase c = GetParam();
  AppRun run;
  if (c.stored) run.store().set_int(c.key, c.stored);
  // Set before the load, because a row with nothing usable in the store expects this value to
  // survive creation and show on the toggle.
  field_of(c.key) = c.field_before;
  run.store().set_int("Uroven_igri", 1);
  run.load("obuchalka");
  auto& t = run.get<eng::Toggle>(std::string("Panel_menu/") + c.toggle);
  EXPECT_EQ(t.is_on(), c.on_after);
  EXPECT_EQ(field_of(c.key), c.on_after);
  // A parent's tap flips it and stores the new state in the 111/100 encoding.
  t.set_on(!t.is_on());
  EXPECT_EQ(field_of(c.key), !c.on_after);
  // The flip inverts on_after, so a row that came up on now stores 100 and one that came up off
  // stores 111. The row that began with 5 in the store thus ends with 111.
  EXPECT_EQ(run.store().get_int(c.key), c.on_after ? 100 : 111);
}

// Each option gets 111 with the field off, plus a value that is neither 111 nor 100 (0, 5, 1 or
// 11), where the field must keep what it had.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuOptions,
    ::testing::Values(OptionCase{"peremennaya_zvuka_fon", "vkl_zvuk_fon", 111, false, true},
                      OptionCase{"peremennaya_zvuka_fon", "vkl_zvuk_fon", 100, true, false},
                      OptionCase{"peremennaya_zvuka_fon", "vkl_zvuk_fon", 0, true, true},
                      OptionCase{"vkluchatel_vibratora", "vikl_vibrator", 111, false, true},
                      OptionCase{"vkluchatel_vibratora", "vikl_vibrator", 5, false, false},
                      OptionCase{"vkluchatel_vibratora", "vikl_vibrator", 1, true, true},
                      OptionCase{"flag_izmenit_diapazon_tsifr", "izmenit_diapazon_tsifr", 111, false, true},
                      OptionCase{"flag_izmenit_diapazon_tsifr", "izmenit_diapazon_tsifr", 100, true, false},
                      OptionCase{"flag_izmenit_diapazon_tsifr", "izmenit_diapazon_tsifr", 11, false, false}),
    [](const auto& info) {
      // Builds names such as vikl_vibrator_5_was_off. GoogleTest wants them unique and made of
      // letters, digits and underscores, so a negative stored value would not fit here.
      return std::string(info.param.toggle) + "_" + std::to_string(info.param.stored) +
             (info.param.field_before ? "_was_on" : "_was_off");
    });

TEST(MenuSound, BackgroundToggleMutesTheSecondSourceAndSoundTogglePausesAllForTheRun) {
  AppRun run;
  run.store().set_int("Uroven_igri", 1);
  run.load("obuchalka");
  eng::AudioSource* fon = nullptr;
  int k = 0;
  // k advances only on components that are audio sources, since the cast is tested first; the
  // source that meets k at 1 is the second one.
  for (const auto& c : run.obj("Canvas").components())
    if (auto* a = dynamic_cast<eng::AudioSource*>(c.get()); a && k++ == 1) fon = a;
  ASSERT_NE(fon, nullptr);
  run.get<eng::Toggle>("Panel_menu/vkl_zvuk_fon").set_on(true);
  // The switch works in reverse: on means silent.
  EXPECT_TRUE(fon->mute());
  run.get<eng::Toggle>("Panel_menu/vkl_zvuk").set_on(true);
  EXPECT_TRUE(run.engine().audio().paused());
  EXPECT_TRUE(d::peremennaya_zvuka);
  // The sound switch lives only in the shared field, so it carries over between scenes of one run
  // but leaves nothing in the store.
  EXPECT_FALSE(run.store().has_key("peremennaya_zvuka"));
  // The next scene of the same run restores both.
  run.call("knopki.start_shariki");
  run.frames(1);
  ASSERT_EQ(run.engine().scene_name(), "shariki");
  EXPECT_TRUE(run.get<eng::Toggle>("Panel_menu/vkl_zvuk").is_on());
  EXPECT_TRUE(run.engine().audio().paused());
  run.get<eng::Toggle>("Panel_menu/vkl_zvuk").set_on(false);
  EXPECT_FALSE(run.engine().audio().paused());
}

TEST(MenuLevel, TheDropDownStoresAtOnceAndTheSceneReloadsOnlyOnClosing) {
  AppRun run;
  run.store().set_int("Uroven_igri", 1);
  d::Uroven_igri = 1;
  run.load("obuchalka");
  EXPECT_EQ(run.get<eng::Dropdown>("myDropdown_uroven").value(), 0);
  // A reload brings back a scene of the same name, so the canvas id is what tells the new instance
  // from the old one.
  const auto first_canvas = run.obj("Canvas").id();
  run.get<eng::Dropdown>("myDropdown_uroven").set_value(2);
  EXPECT_EQ(run.store().get_int("Uroven_igri"), 3);
  EXPECT_EQ(d::Uroven_igri, 3);
  run.frames(2);
  EXPECT_EQ(run.obj("Canvas").id(), first_canvas);  // no reload yet
  // A value that differs from the expected one, so the "_rus" found below must have been written
  // by the closing and reload.
  d::yazik = "_eng";
  run.call("dlya_menu.zakrit_menu");
  run.frames(1);
  EXPECT_NE(run.obj("Canvas").id(), first_canvas);
  EXPECT_EQ(run.engine().scene_name(), "obuchalka");
  EXPECT_EQ(d::yazik, "_rus");
  EXPECT_EQ(run.store().get_text("yazik"), "_rus");
  EXPECT_EQ(std::stoi(run.get<eng::Image>("Tsifra").sprite_name()), 8);  // level 3 begins at letter 8
  EXPECT_EQ(run.get<eng::Dropdown>("myDropdown_uroven").value(), 2);
  // The new scene's drop-down was moved by code from the scene's entry to level 3,
  // which runs the handler like a parent's choice and marks a reload again.
  EXPECT_TRUE(run.controller<dlya_menu>().flag_perezagruzit);
}

TEST(MenuClose, WithoutAChangeOnlySlidesTheMenuOut) {
  AppRun run;
  run.store().set_int("Uroven_igri", 1);  // the drop-down's scene entry: the start step changes nothing
  run.load("obuchalka");
  const auto canvas = run.obj("Canvas").id();
  auto& anim = run.get<eng::Animator>("Panel_menu");
  // Puts the animator in the state that closing has to clear; otherwise the last check could pass
  // without closing doing anything.
  anim.set_bool("vihod_menu", true);
  run.call("dlya_menu.zakrit_menu");
  run.frames(1);
  EXPECT_EQ(run.obj("Canvas").id(), canvas);
  EXPECT_FALSE(run.get<eng::Animator>("Panel_menu").get_bool("vihod_menu"));
}

// Level 2 is index 1 while the scene's entry is index 0, so restoring it moves the drop-down and
// runs its handler, which sets the mark.
TEST(MenuClose, ALevelDifferentFromTheScenesEntryMarksTheReloadAtStart) {
  AppRun run;
  run.store().set_int("Uroven_igri", 2);
  run.load("obuchalka");
  EXPECT_EQ(run.get<eng::Dropdown>("myDropdown_uroven").value(), 1);
  EXPECT_TRUE(run.controller<dlya_menu>().flag_perezagruzit);
}

TEST(MenuClose, ASavedRangeOptionDifferentFromTheSceneMarksTheReload) {
  AppRun run;
  run.store().set_int("Uroven_igri", 1);
  // Level 1 leaves the drop-down where it is, so the mark can come only from this option switching
  // its toggle on.
  run.store().set_int("flag_izmenit_diapazon_tsifr", 111);
  run.load("obuchalka");
  EXPECT_TRUE(run.controller<dlya_menu>().flag_perezagruzit);
}

TEST(MenuClose, OnTheStartScreenTheFirstClosingAfterAChangeRunsTheRussianHandlerOnce) {
  AppRun run;
  run.store().set_int("eto_vajno", 1);
  run.load("zastavka");
  const auto canvas = run.obj("Canvas").id();
  run.get<eng::Dropdown>("myDropdown_uroven").set_value(4);
  EXPECT_EQ(run.store().get_int("Uroven_igri"), 5);
  run.get<eng::Animator>("Panel_menu").set_bool("vihod_menu", true);
  // The language and the title are both spoiled first, so their return to "_rus" and "Zorvani"
  // shows that the handler ran.
  d::yazik = "_eng";
  run.get<eng::Text>("Title").text = "x";
  run.call("dlya_menu.zakrit_menu");
  run.frames(1);
  EXPECT_EQ(d::yazik, "_rus");
  EXPECT_EQ(run.get<eng::Text>("Title").text, "Zorvani");
  EXPECT_FALSE(run.get<eng::Animator>("Panel_menu").get_bool("vihod_menu"));
  EXPECT_EQ(run.obj("Canvas").id(), canvas);  // nothing reloaded
  d::yazik = "_eng";
  run.call("dlya_menu.zakrit_menu");
  EXPECT_EQ(d::yazik, "_eng");  // the mark was cleared by the first closing
}

struct IndexCase {
  int index;
  int stored;  // "Uroven_igri" afterwards
};
class MenuIndex : public ::testing::TestWithParam<IndexCase> {};

// Calls the handler directly after a silent move, so it runs once on exactly the row's index,
// including values just outside the list.
TEST_P(MenuIndex, StoresIndexPlusOneOnlyForTheSevenEntries) {
  AppRun run;
  run.store().set_int("Uroven_igri", 2);
  run.load("obuchalka");
  auto& menu = run.controller<dlya_menu>();
  // Loading with level 2 has already set the mark, so it is cleared to show that this one handler
  // call sets it.
  menu.flag_perezagruzit = false;
  run.get<eng::Dropdown>("myDropdown_uroven").set_value_silently(GetParam().index);
  menu.myDropdown_uroven_ValueChangedHandler();
  EXPECT_EQ(run.store().get_int("Uroven_igri"), GetParam().stored);
  EXPECT_TRUE(menu.flag_perezagruzit);  // marked even when nothing is stored
}

// Indices 0 and 6 are the ends of the valid range and store 1 and 7; 7 and -1 lie just past them,
// so the store keeps the 2 it began with.
INSTANTIATE_TEST_SUITE_P(Rows, MenuIndex,
                         ::testing::Values(IndexCase{0, 1}, IndexCase{3, 4}, IndexCase{6, 7}, IndexCase{7, 2},
                                           IndexCase{-1, 2}));

// A level above 7 is played as 7: the drop-down shows level 7 with no report
// of a change, so nothing is stored and no reload is due until a parent
// chooses a level.
TEST(MenuLevel, ALevelAboveSevenShowsLevelSevenAndKeepsTheStoredValue) {
  AppRun run;
  run.store().set_int("Uroven_igri", 9);
  run.load("obuchalka");
  auto& levels = run.get<eng::Dropdown>("myDropdown_uroven");
  EXPECT_EQ(levels.value(), 6);
  ASSERT_NE(levels.caption, nullptr);
  EXPECT_EQ(levels.caption->text, levels.shown_option(6));
  EXPECT_FALSE(run.controller<dlya_menu>().flag_perezagruzit);
  EXPECT_EQ(run.store().get_int("Uroven_igri"), 9);
  levels.set_value(2);
  EXPECT_EQ(run.store().get_int("Uroven_igri"), 3);
  EXPECT_TRUE(run.controller<dlya_menu>().flag_perezagruzit);
}

}  // namespace
}  // namespace talvesh::test

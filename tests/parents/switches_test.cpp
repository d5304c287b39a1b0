// The switches panel, help, exit and closing the open panel: what applying the
// six switches stores, shows and lays out in every scene, what the next launch
// sees, help with and without its switch-off toggle, and the language kept by exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "parents/obrab_knopok.h"
#include "shell/dlya_save.h"
#include "shell/navigatsiya.h"
#include "tests/platform/scratch_dir.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

// By game number (go1 .. go6): the switches panel's toggle and the store key.
const char* const kToggle[] = {"",
                               "vkl_vikl_polet",
                               "vkl_vikl_shariki",
                               "vkl_vikl_obuchalku",
                               "vkl_vikl_ugadaika",
                               "vkl_vikl_zapominalka",
                               "vkl_vikl_pishem"};
const char* const kKey[] = {"",
                            "flag_vikl_polet",
                            "flag_vikl_shariki",
                            "flag_vikl_obuchalki",
                            "flag_vikl_ugadaika",
                            "flag_vikl_zapominalka",
                            "flag_vikl_pishem"};

bool has(const std::vector<int>& v, int g) { return std::find(v.begin(), v.end(), g) != v.end(); }

eng::Toggle& toggle(AppRun& run, int game) {
  return run.get<eng::Toggle>(std::string("Canvas/Panel_otkluch_knopok/") + kToggle[game]);
}
bool shown(AppRun& run, const char* panel, const char* param) { return run.get<eng::Animator>(panel).get_bool(param); }

// The bar's slots of a game scene, slot 1 first: where its buttons stand with no game switched off.
std::vector<eng::Vec3> slots_of(const std::string& scene) {
  AppRun fresh;
  fresh.load(scene);
  std::vector<eng::Vec3> slots;
  for (int g : bar_row_of(scene)->placement)
    slots.push_back(fresh.obj("Canvas/go" + std::to_string(g)).local_position());
  return slots;
}

// Opens the menu as the gate's right answer does, then the switches panel from its Games button.
void open_switches(AppRun& run) {
  run.get<eng::Animator>("Canvas/Panel_menu").set_bool("vihod_menu", true);
  run.seconds(0.6);
  run.tap("Canvas/Panel_menu/Knopki_igr");
  run.seconds(0.6);
}

struct ApplyCase {
  const char* scene;
  std::vector<int> off_before;  // stored as switched off before the scene starts
  std::vector<int> off_after;   // ticked in the panel when Apply is pressed
};
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.scene; }

class Apply : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(Apply, StoresTheSwitchesShowsTheGamesAndClosesThePanel) {
  const ApplyCase& c = GetParam();
  const bool start_screen = std::string(c.scene) == "zastavka";
  const std::vector<eng::Vec3> slots = start_screen ? std::vector<eng::Vec3>{} : slots_of(c.scene);
  auto store = platform::SettingsStore::in_memory();
  store.set_int("eto_vajno", 1);
  for (int g : c.off_before) store.set_int(kKey[g], 1);
  AppRun run(std::move(store));
  if (!start_screen) run.load("zastavka");  // the start screen loads the switches
  run.load(c.scene);
  run.frames(2);
  open_switches(run);
  ASSERT_TRUE(shown(run, "Canvas/Panel_otkluch_knopok", "esti"));
  for (int g = 1; g <= 6; ++g) EXPECT_EQ(toggle(run, g).is_on(), has(c.off_before, g)) << "toggle " << g;

  for (int g = 1; g <= 6; ++g) toggle(run, g).set_on(has(c.off_after, g));
  run.tap("Canvas/Panel_otkluch_knopok/Primenit");
  run.seconds(0.6);

  EXPECT_FALSE(shown(run, "Canvas/Panel_otkluch_knopok", "esti"));
  EXPECT_TRUE(shown(run, "Canvas/Panel_menu", "vihod_menu")) << "the menu stays open beneath";
  for (int g = 1; g <= 6; ++g) {
    EXPECT_EQ(run.store().get_int(kKey[g]), has(c.off_after, g) ? 1 : 0) << kKey[g];
    EXPECT_EQ(switch_flag(g), has(c.off_after, g)) << kKey[g];
  }
  if (start_screen) {
    for (int g = 1; g <= 6; ++g)
      EXPECT_EQ(run.obj("Canvas/Ring/go" + std::to_string(g)).active_self(), !has(c.off_after, g)) << "go" << g;
    // An empty ring says how to switch the games on again, and only then.
    EXPECT_EQ(run.obj("Canvas/Vse_igri_vikl").active_self(), c.off_after.size() == 6);
    return;
  }
  // The bar: the games left on fill slots 1, 2, ... in placement order, the rest are hidden.
  std::size_t slot = 0;
  for (int g : bar_row_of(c.scene)->placement) {
    const eng::Object& b = run.obj("Canvas/go" + std::to_string(g));
    EXPECT_EQ(b.active_self(), !has(c.off_after, g)) << c.scene << " go" << g;
    if (has(c.off_after, g)) continue;
    EXPECT_FLOAT_EQ(b.local_position().x, slots[slot].x) << c.scene << " go" << g;
    EXPECT_FLOAT_EQ(b.local_position().y, slots[slot].y) << c.scene << " go" << g;
    ++slot;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Apply,
    ::testing::Values(
        // The balloon game switched off in the learning cards: the buttons after it close up.
        ApplyCase{"obuchalka", {}, {kGameShariki}},
        // A game switched back on at the start screen comes back at once.
        ApplyCase{"zastavka", {kGameUgadaika, kGamePishem}, {kGamePishem}},
        ApplyCase{
            "zastavka", {}, {kGamePolet, kGameShariki, kGameObuchalka, kGameUgadaika, kGameZapominalka, kGamePishem}},
        ApplyCase{"zastavka",
                  {kGamePolet, kGameShariki, kGameObuchalka, kGameUgadaika, kGameZapominalka, kGamePishem},
                  {kGamePolet, kGameShariki, kGameUgadaika, kGameZapominalka, kGamePishem}},
        // Switched back on in a game: the button returns to its place in the placement order.
        ApplyCase{"shariki", {kGamePolet, kGameObuchalka}, {kGameObuchalka}},
        ApplyCase{"polet", {}, {kGameObuchalka, kGameShariki, kGameUgadaika, kGameZapominalka, kGamePishem}},
        ApplyCase{"ugadaika", {kGameZapominalka}, {}}, ApplyCase{"zapominalka", {}, {kGameUgadaika, kGameObuchalka}},
        // The tracing bar's cards toggle is bound to the panel's cards toggle.
        ApplyCase{"pishem", {}, {kGameObuchalka, kGameZapominalka}}),
    [](const auto& info) { return std::string(info.param.scene) + "_" + std::to_string(info.index); });

TEST(Apply, ABalloonSwitchAppliedInTheCardsIsSeenAtTheNextLaunch) {
  platform::test::ScratchDir dir;
  {
    AppRun run(platform::SettingsStore::open(dir.path()));
    run.load("zastavka");
    run.call("obrab_knopok.knopka_horosho");
    run.load("obuchalka");
    open_switches(run);
    toggle(run, kGameShariki).set_on(true);
    run.call("vkl_vikl_knopki.primenit_izmeneniya_knopok");
    EXPECT_FALSE(run.obj("Canvas/go2").active_self());
  }
  AppRun next(platform::SettingsStore::open(dir.path()));
  next.load("zastavka");
  EXPECT_EQ(next.store().get_int("flag_vikl_shariki"), 1);
  EXPECT_TRUE(dlya_save::flag_vikl_shariki);
  EXPECT_FALSE(next.obj("Canvas/Ring/go2").active_self());
  EXPECT_TRUE(next.obj("Canvas/Ring/go1").active_self());
  next.load("polet");
  EXPECT_FALSE(next.obj("Canvas/go2").active_self());
}

TEST(Apply, ASceneOutsideTheSevenStoresAndClosesOnly) {
  // A copy of the balloon scene under another name: its bar is not laid out again.
  platform::test::ScratchDir dir;
  std::filesystem::copy(data_dir() + "/scenes/parts", dir.path() / "parts");
  std::ifstream in(data_dir() + "/scenes/shariki.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "\"scene\": \"shariki\"";
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), "\"scene\": \"probnaya\"");
  dir.write("probnaya.json", text);

  AppRun run(platform::SettingsStore::in_memory(), "en", 1, dir.path().string());
  run.load("probnaya");
  run.frames(2);
  const eng::Vec3 before = run.obj("Canvas/go3").local_position();
  open_switches(run);
  toggle(run, kGamePolet).set_on(true);
  run.call("vkl_vikl_knopki.primenit_izmeneniya_knopok");
  run.seconds(0.6);
  EXPECT_EQ(run.store().get_int("flag_vikl_polet"), 1);
  EXPECT_TRUE(dlya_save::flag_vikl_polet);
  EXPECT_TRUE(run.obj("Canvas/go1").active_self()) << "the buttons stay as they were";
  EXPECT_FLOAT_EQ(run.obj("Canvas/go3").local_position().x, before.x);
  EXPECT_FALSE(shown(run, "Canvas/Panel_otkluch_knopok", "esti"));
}

TEST(Apply, ClosingWithoutApplyingKeepsTheSwitches) {
  auto store = platform::SettingsStore::in_memory();
  store.set_int("eto_vajno", 1);
  AppRun run(std::move(store));
  run.load("zastavka");
  open_switches(run);
  toggle(run, kGamePolet).set_on(true);
  run.tap("Canvas/Panel_otkluch_knopok/Zakrit");
  run.seconds(0.6);
  EXPECT_FALSE(shown(run, "Canvas/Panel_otkluch_knopok", "esti"));
  EXPECT_FALSE(run.store().has_key("flag_vikl_polet"));
  EXPECT_FALSE(dlya_save::flag_vikl_polet);
  EXPECT_TRUE(run.obj("Canvas/Ring/go1").active_self());
  open_switches(run);
  EXPECT_FALSE(toggle(run, kGamePolet).is_on()) << "opening fills the toggles from the switches again";
}

struct HelpCase {
  const char* scene;
  int eto_vajno;      // stored before the launch
  bool tick;          // the switch-off toggle ticked before OK
  bool toggle_shown;  // the help panel offers its switch-off toggle
  int stored_after;
};
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.scene << " eto_vajno=" << c.eto_vajno; }
class Help : public ::testing::TestWithParam<HelpCase> {};

TEST_P(Help, OpensFromTheMenuAndOffersTheSwitchOffUntilItIsStored) {
  const HelpCase& c = GetParam();
  auto store = platform::SettingsStore::in_memory();
  store.set_int("eto_vajno", c.eto_vajno);
  AppRun run(std::move(store));
  run.load("zastavka");
  // On the start screen help opens by itself until it is switched off.
  EXPECT_EQ(shown(run, "Canvas/Panel_spravki", "Esti"), c.eto_vajno != 1);
  run.call("obrab_knopok.zakrit_spravku");
  if (std::string(c.scene) != "zastavka") run.load(c.scene);
  run.frames(1);
  EXPECT_FALSE(shown(run, "Canvas/Panel_spravki", "Esti"));
  run.get<eng::Animator>("Canvas/Panel_menu").set_bool("vihod_menu", true);
  run.seconds(0.6);
  run.tap("Canvas/Panel_menu/Spravka");
  run.seconds(0.6);
  EXPECT_TRUE(shown(run, "Canvas/Panel_spravki", "Esti"));
  EXPECT_EQ(run.obj("Canvas/Panel_spravki/Toggle").active_self(), c.toggle_shown);
  if (c.tick) run.tap("Canvas/Panel_spravki/Toggle");
  run.tap("Canvas/Panel_spravki/OK");
  EXPECT_FALSE(shown(run, "Canvas/Panel_spravki", "Esti"));
  EXPECT_EQ(run.store().get_int("eto_vajno"), c.stored_after);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Help,
    ::testing::Values(HelpCase{"zastavka", 0, false, true, 0}, HelpCase{"zastavka", 0, true, true, 1},
                      HelpCase{"zastavka", 1, false, false, 1}, HelpCase{"obuchalka", 0, true, true, 1},
                      HelpCase{"obuchalka", 1, false, false, 1}, HelpCase{"pishem", 1, false, false, 1}),
    [](const auto& info) { return std::string(info.param.scene) + "_" + std::to_string(info.index); });

TEST(Exit, StoresTheLanguageCodeAndQuits) {
  auto store = platform::SettingsStore::in_memory();
  store.set_int("eto_vajno", 1);
  AppRun run(std::move(store));
  run.load("zastavka");
  EXPECT_EQ(run.store().get_text("yazik"), "_rus");
  dlya_save::yazik = "_arab";  // the code of the run, not yet stored
  run.get<eng::Animator>("Canvas/Panel_menu").set_bool("vihod_menu", true);
  run.seconds(0.6);
  run.tap("Canvas/Panel_menu/Vihod");
  EXPECT_EQ(run.store().get_text("yazik"), "_arab");
  EXPECT_TRUE(run.engine().device().quit_requested());
}

TEST(ClosingThePanelOnTop, GoesFromTheTopPanelDownAndSaysWhenNoneIsOpen) {
  auto store = platform::SettingsStore::in_memory();
  store.set_int("kolich_zapuskov", 70);
  AppRun run(std::move(store));
  run.load("zastavka");  // help and the rating panel open by themselves
  run.get<eng::Animator>("Canvas/Panel_menu").set_bool("vihod_menu", true);
  run.call("obrab_knopok.otkluch_knopok");
  run.seconds(0.6);
  auto& o = run.controller<obrab_knopok>();
  // As they are drawn, the topmost first: help over the switches over the menu, all
  // of the parents' area over the start screen's rating panel.
  const std::vector<std::pair<const char*, const char*>> order = {{"Canvas/Panel_spravki", "Esti"},
                                                                  {"Canvas/Panel_otkluch_knopok", "esti"},
                                                                  {"Canvas/Panel_menu", "vihod_menu"},
                                                                  {"Canvas/Panel_osenki", "vihod"}};
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::size_t j = i; j < order.size(); ++j)
      ASSERT_TRUE(shown(run, order[j].first, order[j].second)) << order[j].first << " before step " << i;
    EXPECT_TRUE(o.zakrit_otkrituyu_panel());
    EXPECT_FALSE(shown(run, order[i].first, order[i].second)) << order[i].first;
  }
  EXPECT_FALSE(o.zakrit_otkrituyu_panel());
  EXPECT_EQ(run.store().get_int("kolich_zapuskov"), 71) << "the rating panel closes as Later";
  EXPECT_EQ(run.store().get_int("eto_vajno"), 0) << "help closes without storing its switch-off";
}

}  // namespace
}  // namespace talvesh::test

// The learning cards through the real scene: the first card and label of the
// level, arrows that wrap with the notice panel, OK with the switch-off toggle,
// letter then word spoken, and touching the letter or the picture.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "alphabet/bukvi.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "games/cards/obuchalka_start.h"
#include "shell/dlya_save.h"
#include "tests/support/app_fixture.h"
#include "tests/support/game_run.h"

namespace talvesh::test {
namespace {

using d = dlya_save;

struct Cards {
  AppRun run;
  explicit Cards(int level, bool cumulative = false, bool notice_off = false,
                 platform::SettingsStore store = platform::SettingsStore::in_memory(), int w = 0, int h = 0)
      : run(std::move(store)) {
    if (w > 0) run.engine().set_screen_size(w, h);
    run.store().set_int("Uroven_igri", level);
    d::Uroven_igri = level;
    if (cumulative) run.store().set_int("flag_izmenit_diapazon_tsifr", 111);
    d::flag_dlya_otkl_Vnimanie = notice_off;
    run.load("obuchalka");
    run.frames(1);
  }
  int card() { return std::stoi(run.get<eng::Image>("Tsifra").sprite_name()); }
  bool notice() { return run.get<eng::Animator>("PanelVnimanie").get_bool("Vihod"); }
  std::string clip() {
    auto& a = run.get<eng::AudioSource>("Camera");
    return a.clip ? a.clip->path : std::string();
  }
  bool speaking() {
    auto& c = run.controller<obuchalka_start>();
    return run.engine().routines().running(&c, "okonchanie_audio");
  }
  // Lets the letter's name play out (its length, with or without a pack), bounded.
  void let_speak() {
    for (int i = 0; i < 600 && speaking(); ++i) run.frames(1);
  }
};

TEST(Cards, FirstCardShowsLetterPictureWordAndLevelLabelAndSpeaksLetterThenWord) {
  Cards c(2);
  EXPECT_EQ(c.card(), 4);
  EXPECT_EQ(d::obuchalka_tsifra, 4);
  EXPECT_EQ(c.run.get<eng::Image>("Image_kartinka").sprite->path, "kartinki/4");
  EXPECT_EQ(c.run.get<eng::Text>("Canvas/Kartochka/Nazvanie").text, std::string("ثعلب"));
  EXPECT_EQ(c.run.get<eng::Text>("Canvas/Uchim").text, std::string("ث ج ح خ"));
  // The letter's name first; the word follows once the name has played.
  EXPECT_EQ(c.clip(), "zvuki_tsifr_rus/4");
  c.let_speak();
  EXPECT_EQ(c.clip(), "nazvaniya_kartinok/4");
  EXPECT_FALSE(c.speaking());
}

struct WrapCase {
  const char* name;
  int level;
  bool cumulative;
  bool notice_off;
  const char* presses;       // R right, L left, O OK on the notice
  std::vector<int> cards;    // card after each press
  std::vector<bool> notice;  // notice shown after each press
};

class CardsWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(CardsWrap, StepsThroughTheRangeAndWraps) {
  const WrapCase& w = GetParam();
  Cards c(w.level, w.cumulative, w.notice_off);
  const std::string presses = w.presses;
  std::array<int, 29> shown{};  // cards shown, for the record of play
  ++shown[static_cast<std::size_t>(c.card())];
  for (std::size_t i = 0; i < presses.size(); ++i) {
    const char p = presses[i];
    if (p != 'O') ++shown[static_cast<std::size_t>(w.cards[i])];
    c.run.tap(p == 'R' ? "Strelka_prav" : p == 'L' ? "Strelka_lev" : "PanelVnimanie/OK");
    c.run.seconds(0.5);  // let the panel slide so a later tap reaches it
    EXPECT_EQ(c.card(), w.cards[i]) << "press " << i + 1;
    EXPECT_EQ(c.notice(), w.notice[i]) << "press " << i + 1;
    if (c.notice()) {
      // While the notice is shown the new card stays silent.
      EXPECT_FALSE(c.speaking());
      EXPECT_FALSE(c.run.get<eng::AudioSource>("Camera").is_playing());
    } else if (p != 'O') {
      c.let_speak();
      EXPECT_EQ(c.clip(), "nazvaniya_kartinok/" + std::to_string(w.cards[i])) << "press " << i + 1;
    }
  }
  EXPECT_EQ(recorded(platform::Tally::cards_shown), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CardsWrap,
    ::testing::Values(
        WrapCase{"level1_right_wraps_with_notice", 1, false, false, "RRR", {2, 3, 1}, {false, false, true}},
        WrapCase{"level1_left_wraps_with_notice", 1, false, false, "L", {3}, {true}},
        WrapCase{"notice_off_wraps_and_speaks", 1, false, true, "RRRL", {2, 3, 1, 3}, {false, false, false, false}},
        WrapCase{"arrow_while_notice_changes_card_silently",
                 1,
                 false,
                 false,
                 "RRRRO",
                 {2, 3, 1, 2, 2},
                 {false, false, true, true, false}},
        WrapCase{"cumulative_level3_down_to_1_then_wraps_to_11",
                 3,
                 true,
                 true,
                 "LLLLLLLL",
                 {7, 6, 5, 4, 3, 2, 1, 11},
                 {false, false, false, false, false, false, false, false}},
        WrapCase{
            "level7_right_wrap", 7, false, false, "RRRRR", {25, 26, 27, 28, 24}, {false, false, false, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardsNotice, OkWithTheToggleOnSavesTheSwitchOffForGood) {
  Cards c(1);
  c.run.tap("Strelka_lev");
  c.run.seconds(0.6);
  ASSERT_TRUE(c.notice());
  c.run.tap("PanelVnimanie/Toggle");
  c.run.tap("PanelVnimanie/OK");
  c.run.seconds(0.6);
  EXPECT_EQ(c.run.store().get_int("otkl_Vnimanie"), 1);
  EXPECT_TRUE(d::flag_dlya_otkl_Vnimanie);
  EXPECT_FALSE(c.notice());
  c.let_speak();
  EXPECT_EQ(c.clip(), "nazvaniya_kartinok/3");  // OK speaks the card
  c.run.tap("Strelka_prav");                    // 3 -> 1: a wrap without the notice
  EXPECT_EQ(c.card(), 1);
  EXPECT_FALSE(c.notice());
}

TEST(CardsNotice, OkWithTheToggleOffKeepsTheNotice) {
  Cards c(1);
  c.run.tap("Strelka_lev");
  c.run.seconds(0.6);
  c.run.tap("PanelVnimanie/OK");
  EXPECT_EQ(c.run.store().get_int("otkl_Vnimanie"), 0);
  EXPECT_FALSE(d::flag_dlya_otkl_Vnimanie);
}

TEST(CardsTouch, TouchingTheLetterOrThePictureSpeaksIt) {
  Cards c(3);
  c.run.seconds(0.2);
  c.run.tap("Tsifra");
  EXPECT_EQ(c.clip(), "zvuki_tsifr_rus/8");
  c.run.tap("Image_kartinka");
  EXPECT_EQ(c.clip(), "nazvaniya_kartinok/8");
}

// On every screen shape, and after a turn while the cards run, a finger near
// the edge of an arrow, of the letter, of the picture and of the notice's
// buttons reaches it: each is where it is drawn.
TEST(CardsShapes, AFingerNearTheEdgeOfEachControlReachesIt) {
  const TurnCase cases[] = {
      {1071, 2379, 0, 0}, {768, 1024, 0, 0}, {2379, 1071, 0, 0}, {1024, 768, 0, 0}, {2379, 1071, 1071, 2379}};
  for (const TurnCase& k : cases) {
    SCOPED_TRACE(k.name());
    Cards c(1, false, false, platform::SettingsStore::in_memory(), k.w, k.h);
    if (k.turned_w) {
      c.run.engine().set_screen_size(k.turned_w, k.turned_h);
      c.run.frames(1);
    }
    c.run.tap_in("Strelka_prav", 0.8f, -0.8f);
    EXPECT_EQ(c.card(), 2);
    c.run.tap_in("Strelka_lev", -0.8f, 0.8f);
    EXPECT_EQ(c.card(), 1);
    c.run.tap_in("Tsifra", -0.9f, 0.9f);
    EXPECT_EQ(c.clip(), "zvuki_tsifr_rus/1");
    c.run.tap_in("Image_kartinka", 0.9f, -0.9f);
    EXPECT_EQ(c.clip(), "nazvaniya_kartinok/1");
    c.run.tap_in("Strelka_lev", 0, 0);  // 1 -> 3: the notice
    c.run.seconds(0.6);
    ASSERT_TRUE(c.notice());
    c.run.tap_in("PanelVnimanie/Toggle", -0.9f, 0.8f);
    c.run.tap_in("PanelVnimanie/OK", 0.9f, -0.8f);
    c.run.seconds(0.6);
    EXPECT_FALSE(c.notice());
    EXPECT_EQ(c.run.store().get_int("otkl_Vnimanie"), 1);
  }
}

TEST(CardsRange, OnlyTheRangeIsLoaded) {
  Cards c(4);
  auto& ctl = c.run.controller<obuchalka_start>();
  EXPECT_EQ(ctl.diapazon_nachalo, 12);
  EXPECT_EQ(ctl.diapazon_kones, 15);
  for (int n = 0; n <= 28; ++n) {
    const bool in = n >= 12 && n <= 15;
    EXPECT_EQ(ctl.Bukvi[static_cast<std::size_t>(n)] != nullptr, in) << n;
    EXPECT_EQ(ctl.zvuk_kartinki[static_cast<std::size_t>(n)] != nullptr, in) << n;
  }
  // The picture words are there for all 28 letters whatever the range.
  EXPECT_FALSE(ctl.nazvanie_kartinki[1].empty());
  EXPECT_FALSE(ctl.nazvanie_kartinki[28].empty());
}

}  // namespace
}  // namespace talvesh::test

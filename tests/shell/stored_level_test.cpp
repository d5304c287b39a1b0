// A level in the settings file that no run of the app writes (below 1, above
// 7, not a whole number): the start screen and every game read it as a level
// 1 to 7, and the guessing game still finishes a round and raises it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "alphabet/bukvi.h"
#include "engine/animator.h"
#include "engine/ui.h"
#include "games/balloons/shariki_start.h"
#include "games/cards/obuchalka_start.h"
#include "games/flight/start_polet.h"
#include "games/guess/ugadaika_start.h"
#include "games/memory/zapominalka.h"
#include "games/tracing/pishem.h"
#include "parents/dlya_menu.h"
#include "platform/log.h"
#include "shell/dlya_save.h"
#include "tests/platform/scratch_dir.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

using d = dlya_save;

struct StoredCase {
  const char* name;
  const char* stored;  // the JSON value of "Uroven_igri" in the settings file
  int level;           // the level every game plays
  int kept;            // what the store holds after the start screen (0: no integer)
  const char* logged;  // the stored value as the log names it, "" no line
  bool reload;         // the menu's drop-down moved as by a parent's choice, so a reload is due
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

// A run whose settings file holds the stored level, the help and the notice
// switched off; the start screen has run.
struct StoredRun {
  platform::test::ScratchDir dir;
  std::unique_ptr<AppRun> run;
  explicit StoredRun(const StoredCase& c) {
    dir.write("settings.json", std::string(R"({"format": 1, "values": {"Uroven_igri": )") + c.stored +
                                   R"(, "eto_vajno": 1, "otkl_Vnimanie": 1}})");
    run = std::make_unique<AppRun>(platform::SettingsStore::open(dir.path()));
    run->load("zastavka");
    run->frames(1);
  }
  // Opens a game as its button on the start screen does.
  void open(const std::string& scene) {
    run->call("knopki.start_" + scene);
    run->frames(2);
    ASSERT_EQ(run->engine().scene_name(), scene);
  }
};

class StoredLevel : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredLevel, TheStartScreenReadsALevelOneToSeven) {
  const StoredCase& c = GetParam();
  StoredRun s(c);
  EXPECT_EQ(d::Uroven_igri, c.level);
  EXPECT_EQ(s.run->store().get_int("Uroven_igri"), c.kept);
  // A level no run writes gets one line naming it and the level played.
  int lines = 0;
  for (const std::string& line : platform::log_lines())
    if (line.find("stored level") != std::string::npos) {
      ++lines;
      EXPECT_NE(line.find(std::string("level ") + c.logged + " is not"), std::string::npos) << line;
      EXPECT_NE(line.find("level " + std::to_string(c.level) + " is played"), std::string::npos) << line;
    }
  EXPECT_EQ(lines, *c.logged ? 1 : 0);
}

// Each game plays the level's letters under its label, and the shared level
// stays the one it plays.
TEST_P(StoredLevel, EveryGamePlaysTheLevelsLetters) {
  const StoredCase& c = GetParam();
  const alphabet::level_row& row = alphabet::levels[static_cast<std::size_t>(c.level)];
  const std::string label = std::string(row.group_label);
  struct Seen {
    int first, last;
    const eng::Text* label;
  };
  const struct {
    const char* scene;
    Seen (*seen)(AppRun&);
    int first;  // the guessing game asks from letter 1
  } games[] = {
      {"obuchalka",
       [](AppRun& r) {
         auto& g = r.controller<obuchalka_start>();
         return Seen{g.diapazon_nachalo, g.diapazon_kones, g.text_uchim_bukvi};
       },
       row.first},
      {"ugadaika",
       [](AppRun& r) {
         auto& g = r.controller<ugadaika_start>();
         return Seen{1, g.diapazon_kones, g.text_uchim_bukvi};
       },
       1},
      {"zapominalka",
       [](AppRun& r) {
         auto& g = r.controller<zapominalka>();
         return Seen{g.diapazon_nachalo, g.diapazon_kones, g.text_uchim_bukvi};
       },
       row.first},
      {"shariki",
       [](AppRun& r) {
         auto& g = r.controller<shariki_start>();
         return Seen{g.diapazon_nachalo, g.diapazon_kones, g.text_uchim_bukvi};
       },
       row.first},
      {"polet",
       [](AppRun& r) {
         auto& g = r.controller<start_polet>();
         return Seen{g.diapazon_nachalo, g.diapazon_kones, g.text_uchim_bukvi};
       },
       row.first},
      {"pishem",
       [](AppRun& r) {
         auto& g = r.controller<pishem>();
         return Seen{g.diapazon_nachalo, g.diapazon_kones, g.text_uchim_bukvi};
       },
       row.first},
  };
  StoredRun s(c);
  for (const auto& game : games) {
    SCOPED_TRACE(game.scene);
    s.open(game.scene);
    s.run->seconds(3);  // the first task is dealt
    const Seen seen = game.seen(*s.run);
    EXPECT_EQ(d::Uroven_igri, c.level);
    EXPECT_EQ(seen.first, game.first);
    EXPECT_EQ(seen.last, row.last);
    ASSERT_NE(seen.label, nullptr);
    EXPECT_EQ(seen.label->text, label);
    for (int asked : {d::shariki_tsifra_zadanie, d::ugadaika_tsifra_zadanie, d::obuchalka_tsifra}) {
      if (asked != 0) {
        EXPECT_TRUE(asked >= 1 && asked <= row.last) << asked;
      }
    }
    EXPECT_EQ(s.run->store().get_int("Uroven_igri"), c.kept) << "a game keeps the stored level";
  }
}

// The settings menu of the start screen and of every game shows the level that
// is played; a stored value that is no level stays as it is.
TEST_P(StoredLevel, TheMenuShowsTheLevelPlayed) {
  const StoredCase& c = GetParam();
  StoredRun s(c);
  const auto check = [&](const std::string& scene) {
    SCOPED_TRACE(scene);
    auto& levels = s.run->get<eng::Dropdown>("myDropdown_uroven");
    EXPECT_EQ(levels.value(), c.level - 1);
    ASSERT_NE(levels.caption, nullptr);
    EXPECT_EQ(levels.caption->text, levels.shown_option(c.level - 1));
    EXPECT_EQ(s.run->controller<dlya_menu>().flag_perezagruzit, c.reload);
    EXPECT_EQ(s.run->store().get_int("Uroven_igri"), c.kept);
    EXPECT_EQ(d::Uroven_igri, c.level);
  };
  check("zastavka");
  for (const char* game : {"obuchalka", "ugadaika", "zapominalka", "shariki", "polet", "pishem"}) {
    s.open(game);
    check(game);
  }
}

// A round of the guessing game answered right opens the next group (level 7
// stays), stores the new level and goes on with the new range.
TEST_P(StoredLevel, AGuessingRoundWonRaisesTheLevelAndTheGameGoesOn) {
  const StoredCase& c = GetParam();
  StoredRun s(c);
  s.open("ugadaika");
  AppRun& r = *s.run;
  auto& game = r.controller<ugadaika_start>();
  auto speaking = [&] { return r.engine().routines().running(&game, "okonchanie_audio"); };
  auto until_ready = [&] {
    for (int i = 0; i < 1200 && (!d::flag_najatie || speaking()); ++i) r.frames(1);
    ASSERT_TRUE(d::flag_najatie && !speaking()) << "the task was never spoken";
  };
  const int tasks = game.diapazon_kones;
  for (int i = 0; i < tasks; ++i) {
    until_ready();
    r.tap(std::to_string(d::ugadaika_tsifra_zadanie));
  }
  until_ready();
  const int after = std::min(c.level + 1, alphabet::kol_urovnei);
  EXPECT_EQ(d::Uroven_igri, after);
  EXPECT_EQ(r.store().get_int("Uroven_igri"), after);
  EXPECT_TRUE(r.get<eng::Animator>("Panel_novie_bukvi").get_bool("Esti"));
  EXPECT_EQ(game.diapazon_kones, alphabet::levels[static_cast<std::size_t>(after)].last);
  // The panel closed, the next task is spoken from the new range.
  r.seconds(0.6);
  r.tap("Panel_novie_bukvi/Dalshe");
  until_ready();
  EXPECT_TRUE(d::ugadaika_tsifra_zadanie >= 1 && d::ugadaika_tsifra_zadanie <= game.diapazon_kones)
      << d::ugadaika_tsifra_zadanie;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StoredLevel,
    ::testing::Values(StoredCase{"minus5", "-5", 1, 1, "-5", false}, StoredCase{"minus1", "-1", 1, 1, "-1", false},
                      StoredCase{"zero", "0", 1, 1, "0", false}, StoredCase{"one", "1", 1, 1, "", false},
                      StoredCase{"seven", "7", 7, 7, "", true}, StoredCase{"eight", "8", 7, 8, "8", false},
                      StoredCase{"ninety_nine", "99", 7, 99, "99", false},
                      StoredCase{"text_3", R"("3")", 1, 1, R"("3")", false},
                      // The store leaves a fraction out when it reads the file, and says so itself.
                      StoredCase{"fraction", "2.5", 1, 1, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvesh::test

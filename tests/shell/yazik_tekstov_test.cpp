// The language of the texts: from the system's at start, overridden by the
// settings menu's choice, which applies at once, is kept in the store across
// runs and leaves the spoken prompts' language and the title alone; right to
// left for Arabic, with the rows in reading order mirrored.
#include "shell/yazik_tekstov.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "shell/dlya_save.h"
#include "tests/platform/scratch_dir.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

using platform::Language;

constexpr const char* kMenuList = "Panel_menu/Yazik_tekstov/myDropdown_yazik_tekstov";

std::string heading(AppRun& run) { return run.get<eng::Text>("Panel_menu/Heading").text; }

struct StartCase {
  const char* stored;  // "yazik_tekstov" before the run; nullptr: absent
  const char* system;
  Language texts;
  int menu_entry;
  const char* heading;
};

class TextsAtStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(TextsAtStart, TheStoredChoiceElseTheSystemsLanguage) {
  const StartCase c = GetParam();
  auto store = platform::SettingsStore::in_memory();
  if (c.stored) store.set_text(kKlyuchYazikaTekstov, c.stored);
  AppRun run(std::move(store), c.system);
  run.load("zastavka");
  EXPECT_EQ(platform::messages().language(), c.texts);
  EXPECT_EQ(heading(run), c.heading);
  EXPECT_EQ(run.get<eng::Dropdown>(kMenuList).value(), c.menu_entry);
  // What was stored stays as it was, an unknown value included, until a parent chooses.
  EXPECT_EQ(run.store().has_key(kKlyuchYazikaTekstov), c.stored != nullptr);
  if (c.stored) {
    EXPECT_EQ(run.store().get_text(kKlyuchYazikaTekstov), c.stored);
  }
  // Rows in reading order mirror exactly while the texts read right to left.
  EXPECT_EQ(run.obj("Panel_menu/vkl_zvuk").mirrored(), c.texts == Language::ar);
  EXPECT_EQ(run.obj("Panel_spravki").mirrored(), c.texts == Language::ar);
}

INSTANTIATE_TEST_SUITE_P(Rows, TextsAtStart,
                         ::testing::Values(StartCase{nullptr, "ar", Language::ar, 0, "الإعدادات"},
                                           StartCase{nullptr, "ru", Language::ru, 0, "Настройки"},
                                           StartCase{nullptr, "en", Language::en, 0, "Settings"},
                                           StartCase{nullptr, "de", Language::en, 0, "Settings"},
                                           StartCase{"", "ru", Language::ru, 0, "Настройки"},
                                           StartCase{"_rus", "ar", Language::ru, 2, "Настройки"},
                                           StartCase{"_arab", "de", Language::ar, 1, "الإعدادات"},
                                           StartCase{"_eng", "ru", Language::en, 3, "Settings"},
                                           StartCase{"_fr", "ru", Language::ru, 0, "Настройки"}),
                         [](const auto& info) {
                           return std::string(info.param.stored ? (*info.param.stored ? info.param.stored : "empty")
                                                                : "absent") +
                                  "_" + info.param.system;
                         });

// The menu's choice changes every text of the scene at once, is stored, and is
// what the next run starts with, whatever the system's language; "system" goes
// back to the system's.
TEST(TextsChoice, AppliesAtOnceAndOutlivesTheRun) {
  platform::test::ScratchDir dir;
  {
    AppRun run(platform::SettingsStore::open(dir.path()), "en");
    run.load("zastavka");
    const std::string spoken = dlya_save::yazik;
    const std::string title = run.get<eng::Text>("Title").text;
    ASSERT_EQ(heading(run), "Settings");
    run.get<eng::Dropdown>(kMenuList).set_value(2);
    EXPECT_EQ(heading(run), "Настройки");
    EXPECT_EQ(run.get<eng::Text>("go3/Label").text, "Карточки");
    EXPECT_EQ(run.store().get_text(kKlyuchYazikaTekstov), "_rus");
    run.get<eng::Dropdown>(kMenuList).set_value(1);
    EXPECT_EQ(heading(run), "الإعدادات");
    EXPECT_TRUE(run.obj("Panel_menu/vkl_zvuk").mirrored());
    EXPECT_EQ(run.store().get_text(kKlyuchYazikaTekstov), "_arab");
    // The spoken prompts' language and the title are not the texts'.
    EXPECT_EQ(dlya_save::yazik, spoken);
    EXPECT_EQ(run.get<eng::Text>("Title").text, title);
  }
  {
    AppRun run(platform::SettingsStore::open(dir.path()), "ru");
    run.load("obuchalka");
    EXPECT_EQ(platform::messages().language(), Language::ar);
    EXPECT_EQ(heading(run), "الإعدادات");
    EXPECT_EQ(run.get<eng::Dropdown>(kMenuList).value(), 1);
    run.get<eng::Dropdown>(kMenuList).set_value(0);
    EXPECT_EQ(heading(run), "Настройки");
    EXPECT_FALSE(run.obj("Panel_menu/vkl_zvuk").mirrored());
    EXPECT_EQ(run.store().get_text(kKlyuchYazikaTekstov), "");
  }
  AppRun run(platform::SettingsStore::open(dir.path()), "de");
  run.load("zastavka");
  EXPECT_EQ(heading(run), "Settings");
}

// A change of language reaches texts that code filled in, with their values.
TEST(TextsChoice, TextsSetByCodeFollowTheChange) {
  AppRun run;
  run.store().set_int("eto_vajno", 1);  // no help panel over the gear
  run.load("zastavka");
  run.frames(1);
  run.press("Nastroiki");
  run.seconds(1.2);
  EXPECT_EQ(run.get<eng::Text>("Canvas/Taimer").text, "Hold the button for 2 seconds");
  run.get<eng::Dropdown>(kMenuList).set_value(2);
  EXPECT_EQ(run.get<eng::Text>("Canvas/Taimer").text, "Удерживайте кнопку: 2");
  run.release();
  EXPECT_EQ(run.get<eng::Text>("Canvas/Taimer").text, "");
  // The level list's entries and its caption, each the message of its number.
  auto& levels = run.get<eng::Dropdown>("myDropdown_uroven");
  EXPECT_EQ(levels.shown_option(6), "Уровень 7");
  EXPECT_EQ(levels.caption->text, "Уровень " + std::to_string(levels.value() + 1));
}

// In a mirrored row a toggle's box stands right of its caption, which is aligned to
// the right; the row is touched where it is drawn.
TEST(TextsChoice, ArabicMirrorsTheRowsInReadingOrder) {
  for (const char* system : {"en", "ar"}) {
    SCOPED_TRACE(system);
    AppRun run(platform::SettingsStore::in_memory(), system);
    run.load("zastavka");
    const bool arabic = std::string(system) == "ar";
    eng::Object& box = run.obj("Panel_spravki/Toggle/Box");
    eng::Object& caption = run.obj("Panel_spravki/Toggle/Text");
    EXPECT_EQ(box.world_position().x > caption.world_position().x, arabic);
    EXPECT_EQ(run.obj("Panel_spravki/OK").world_position().x < 0, arabic);
    EXPECT_EQ(caption.get<eng::Text>()->direction(), arabic ? 1 : -1);
    // The help panel is open at the first start: its switch-off toggle flips where it is drawn.
    run.seconds(1);
    auto& toggle = run.get<eng::Toggle>("Panel_spravki/Toggle");
    const bool before = toggle.is_on();
    run.tap("Panel_spravki/Toggle/Box");
    EXPECT_NE(toggle.is_on(), before);
  }
}

// The cards' and the tracing game's arrows stand in reading order: in Arabic
// "next" stands where "previous" stands in English and points the other way,
// and is touched where it is drawn; the letter's card stays where it is. A
// change of language while the game runs moves them at once.
TEST(TextsChoice, ArabicMirrorsTheGamesArrows) {
  struct Case {
    const char* scene;
    const char* content;  // play content that keeps its place
    const char* follows;  // a control that goes with the arrows to the other side; "" none
    int w, h;
  } cases[] = {
      {"obuchalka", "Canvas/Kartochka", "", 1071, 2379},
      {"obuchalka", "Canvas/Kartochka", "", 2379, 1071},
      {"pishem", "Canvas/Doska", "Canvas/Steret", 1071, 2379},
      {"pishem", "Canvas/Doska", "Canvas/Steret", 2379, 1071},
  };
  // Where an object is drawn, its picture's flip.
  struct Seen {
    eng::Vec2 prev, next, content, follows;
    int next_flip = -1, prev_flip = -1;
  };
  const auto seen = [](AppRun& run, const Case& c) {
    Seen s;
    s.prev = run.centre("Canvas/Strelka_lev");
    s.next = run.centre("Canvas/Strelka_prav");
    s.content = run.centre(c.content);
    if (*c.follows) s.follows = run.centre(c.follows);
    for (const eng::DrawItem& it : run.engine().build_draw_list().items()) {
      if (it.type != eng::DrawItem::Type::Sprite || !it.sprite) continue;
      if (it.sprite->path == "ui/arrow_right") s.next_flip = it.flip & 1;
      if (it.sprite->path == "ui/arrow_left") s.prev_flip = it.flip & 1;
    }
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    Seen by_language[2];
    for (const char* system : {"en", "ar"}) {
      AppRun run(platform::SettingsStore::in_memory(), system);
      run.store().set_int("otkl_Vnimanie", 1);
      dlya_save::flag_dlya_otkl_Vnimanie = true;
      run.engine().set_screen_size(c.w, c.h);
      run.load(c.scene);
      run.frames(2);
      by_language[std::string(system) == "ar"] = seen(run, c);
    }
    const Seen &en = by_language[0], &ar = by_language[1];
    EXPECT_GT(en.next.x, en.prev.x);
    EXPECT_NEAR(ar.next.x, en.prev.x, 1);
    EXPECT_NEAR(ar.prev.x, en.next.x, 1);
    EXPECT_NEAR(ar.next.y, en.next.y, 1);
    EXPECT_NEAR(ar.content.x, en.content.x, 1);
    EXPECT_NEAR(ar.content.y, en.content.y, 1);
    if (*c.follows) {
      EXPECT_NEAR(ar.follows.x, 2 * en.content.x - en.follows.x, 1);
      EXPECT_NEAR(ar.follows.y, en.follows.y, 1);
    }
    EXPECT_EQ(en.next_flip, 0);
    EXPECT_EQ(en.prev_flip, 0);
    EXPECT_EQ(ar.next_flip, 1);
    EXPECT_EQ(ar.prev_flip, 1);
  }
  // English chosen in the menu while an Arabic game runs: the arrows go back at
  // once, and "next" is touched where it now stands.
  AppRun run(platform::SettingsStore::in_memory(), "ar");
  dlya_save::flag_dlya_otkl_Vnimanie = true;
  run.engine().set_screen_size(1071, 2379);
  run.load("obuchalka");
  run.frames(2);
  const float next_ar = run.centre("Canvas/Strelka_prav").x;
  const std::string first = run.get<eng::Image>("Tsifra").sprite_name();
  run.tap("Canvas/Strelka_prav");
  const std::string second = run.get<eng::Image>("Tsifra").sprite_name();
  EXPECT_NE(second, first);
  run.get<eng::Dropdown>(kMenuList).set_value(3);
  run.frames(2);
  EXPECT_GT(run.centre("Canvas/Strelka_prav").x, run.centre("Canvas/Strelka_lev").x);
  EXPECT_NEAR(run.centre("Canvas/Strelka_lev").x, next_ar, 1);
  run.tap("Canvas/Strelka_lev");
  EXPECT_EQ(run.get<eng::Image>("Tsifra").sprite_name(), first);
}

TEST(TextsChoice, MenuEntriesAndStoredCodesMatch) {
  for (int entry = 0; entry < kol_yazikov_tekstov; ++entry) {
    const std::optional<Language> l = yazik_punkta(entry);
    EXPECT_EQ(punkt_yazika(l), entry);
    auto store = platform::SettingsStore::in_memory();
    store.set_text(kKlyuchYazikaTekstov, kod_yazika_tekstov(l));
    EXPECT_EQ(vibrannii_yazik_tekstov(store), l);
  }
  EXPECT_EQ(yazik_punkta(-1), std::nullopt);
  EXPECT_EQ(yazik_punkta(kol_yazikov_tekstov), std::nullopt);
}

}  // namespace
}  // namespace talvesh::test

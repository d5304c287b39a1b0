// The progress view through the real parents' area: reached through the gate
// and the menu's Progress button, each letter coloured and marked by its
// state, the count of known letters, the strip of the last 14 days, a
// letter's detail on touch, saving the table, the reset held for 3 seconds,
// Escape, and its layout on every screen from an upright phone to 21:9.
#include "parents/uspehi.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "parents/PanelProverkiDetei.h"
#include "parents/obrab_knopok.h"
#include "parents/tablitsa_uspehov.h"
#include "platform/messages.h"
#include "shell/zhurnal.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

using platform::Tally;

// The dates expected below, 3 March 2025 and the days counted back from it, rest on this value.
constexpr platform::Day kSegodnya = zhurnal::kPervyiDen;

// This reads the animator's switch, not how far the panel has moved, so tests that go on to use
// the panel let some time pass first.
bool shown(AppRun& run) { return run.get<eng::Animator>("Panel_uspehov").get_bool("esti"); }
std::string text(AppRun& run, const std::string& path) { return run.get<eng::Text>(path).text; }

// Letter 1 known, 2 practising, the rest not met, and some days of play.
void write_a_week() {
  // Letter 1 gets 10 right answers over two games and a finished tracing, which meets the whole
  // rule for known. Letter 3 gets only a shown card, which leaves it not met. The tests call this
  // after making the AppRun and before loading the scene.
  platform::RecordStore& r = zhurnal::zapis();
  for (int i = 0; i < 5; ++i) r.count(1, Tally::guess_right);
  for (int i = 0; i < 5; ++i) r.count(1, Tally::balloons_right);
  r.count(1, Tally::tracing_finished);
  r.count(2, Tally::guess_wrong);
  r.count(3, Tally::cards_shown);
  r.play(150);
}

// A parent opens the progress view as the app lets one: the gear held for 3
// seconds, the right answer to the question, then the menu's Progress button.
void open_as_a_parent(AppRun& run) {
  run.press("Nastroiki");
  // A little over the 3 seconds, so that the hold has surely run out before the release.
  run.seconds(3.3);
  run.release();
  run.seconds(PanelProverkiDetei::kVremyaChteniya + 0.3);  // the answers show once the question can be read
  const PanelProverkiDetei& gate = run.controller<PanelProverkiDetei>();
  // The right button is found by comparing the gate's answers with its result, so the helper works
  // wherever the right answer stands.
  const std::array<int, 4> otveti{gate.otvet1, gate.otvet2, gate.otvet3, gate.otvet4};
  for (std::size_t k = 0; k < otveti.size(); ++k)
    if (otveti[k] == gate.rezultat) {
      // The buttons are numbered from 1 and k from 0: a match in otvet3 has k = 2 and taps Otvet3.
      run.tap("Canvas/PanelProverkiDetei/Otvet" + std::to_string(k + 1));
      break;
    }
  run.seconds(0.6);
  // A failed ASSERT leaves only this helper and not the test, which is why callers check again
  // that the view is shown.
  ASSERT_TRUE(run.get<eng::Animator>("Panel_menu").get_bool("vihod_menu")) << "the gate did not open the menu";
  run.tap("Canvas/Panel_menu/Uspehi");
  run.seconds(0.6);
}

TEST(Uspehi, AParentReachesItThroughTheGateAndTheMenuAndItShowsEachLettersState) {
  for (const char* scene : {"zastavka", "shariki", "pishem"}) {
    SCOPED_TRACE(scene);
    AppRun run;
    // With 1 stored, help does not open by itself over the start screen.
    run.store().set_int("eto_vajno", 1);
    write_a_week();
    run.load(scene);
    run.frames(1);
    EXPECT_FALSE(shown(run));
    open_as_a_parent(run);
    ASSERT_TRUE(shown(run));
    const uspehi& u = run.controller<uspehi>();
    EXPECT_EQ(u.sostoyanie_pokazannoi(1), sostoyanie::znaet);
    EXPECT_EQ(u.sostoyanie_pokazannoi(2), sostoyanie::uchit);
    EXPECT_EQ(u.sostoyanie_pokazannoi(3), sostoyanie::ne_vstrechena) << "a card asks nothing";
    // The expected line is built from the same catalogue, so the wording may change while the
    // numbers, 1 known of 28, stay checked.
    const platform::MessageArg known[] = {{"known", "1"}, {"all", "28"}};
    EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Znaet"), platform::messages().text("progress.known", known));
    // Each state has its colour and a mark of its own shape, for parents who cannot tell the colours apart.
    std::set<std::string> marks;
    std::set<std::uint32_t> colours;
    for (int n : {1, 2, 3}) {
      const std::string tile = "Canvas/Panel_uspehov/Setka/" + std::to_string(n);
      marks.insert(run.get<eng::Image>(tile + "/Znak").sprite_name());
      const eng::Color c = run.get<eng::Image>(tile).color;
      // The three channels are packed into one number so that a set can compare them: red 1, green
      // 2, blue 3 give 65536 + 512 + 3 = 66051.
      colours.insert(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
      EXPECT_EQ(run.get<eng::Image>(tile + "/Bukva").sprite_name(), std::to_string(n));
    }
    // A set drops duplicates, so a size of 3 means that no two states share a mark.
    EXPECT_EQ(marks.size(), 3u);
    EXPECT_EQ(colours.size(), 3u);
    // Letter 28 has no record at all and letter 3 only a shown card; both are not met and carry
    // the same mark.
    EXPECT_EQ(run.get<eng::Image>("Canvas/Panel_uspehov/Setka/28/Znak").sprite_name(),
              run.get<eng::Image>("Canvas/Panel_uspehov/Setka/3/Znak").sprite_name());
  }
}

TEST(Uspehi, TouchingALetterShowsItsCountsPerGameAndTheLastDayItWasPlayed) {
  AppRun run;
  write_a_week();
  run.load("obuchalka");
  // Opens the view directly, without the gate and the menu, which have their own test.
  run.call("uspehi.otkrit");
  run.seconds(0.6);
  EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Podrobno/Zagolovok"), platform::messages().text("progress.hint"));
  run.tap("Canvas/Panel_uspehov/Setka/1");
  EXPECT_EQ(run.controller<uspehi>().vibrannaya, 1);
  const auto& m = platform::messages();
  const platform::MessageArg heading[] = {{"letter", "ا"}, {"state", m.text("progress.state_known")}};
  EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Podrobno/Zagolovok"), m.text("progress.detail_heading", heading));
  const platform::MessageArg guess[] = {{"game", m.text("game.guess")}, {"right", "5"}, {"wrong", "0"}};
  EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Podrobno/Stroka1"), m.text("progress.detail_answers", guess));
  const platform::MessageArg write[] = {{"game", m.text("game.write")}, {"finished", "1"}, {"given_up", "0"}};
  EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Podrobno/Stroka5"), m.text("progress.detail_tracing", write));
  // The messages are nested: the month's name goes into the date, and the date into the line about
  // the last day.
  const platform::MessageArg march[] = {{"day", "3"}, {"month", m.text("date.month_3")}};
  const platform::MessageArg last[] = {{"date", m.text("date.day_month", march)}};
  EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Podrobno/Stroka7"), m.text("progress.detail_last", last));
  // A letter never played says so.
  run.tap("Canvas/Panel_uspehov/Setka/20");
  EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Podrobno/Stroka7"), m.text("progress.detail_never"));
}

TEST(Uspehi, TheStripShowsTheMinutesOfEachOfTheLast14DaysTodayLast) {
  AppRun run;
  // Today and 2, 13 and 14 days ago: the last falls outside the strip.
  platform::PlayRecord r;
  // The store's own count and play calls take no day, so the past days are put into a record here
  // and reach the app through a file.
  r.play(kSegodnya, 20 * 60);
  // The 29 seconds over must not show: the column reads 10, and its bar is half of today's 20
  // minutes. Drawn from seconds it would be 629 / 1200, about 0.52, and fail the check below.
  r.play(kSegodnya - 2, 10 * 60 + 29);
  r.play(kSegodnya - 13, 5 * 60);
  r.play(kSegodnya - 14, 50 * 60);
  // The process number keeps test runs going on at the same time out of each other's directory.
  const std::string dir = ::testing::TempDir() + "/uspehi-strip-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  { std::ofstream(dir + "/progress.json") << platform::encode_record(r); }
  // The clock is fixed so that the strip ends on kSegodnya. The record is replaced before the
  // scene loads and the view opens.
  zhurnal::otkrit(platform::RecordStore::open(
      dir, [] { return kSegodnya; }, platform::RecordStore::Writes::caller));
  run.load("obuchalka");
  run.call("uspehi.otkrit");
  // Column k stands for the day 14 - k days ago: D14 is today, D12 two days ago and D1 13 days
  // ago.
  const auto minutes = [&run](int k) {
    return text(run, "Canvas/Panel_uspehov/Dni/D" + std::to_string(k) + "/Minuti");
  };
  const auto bar = [&run](int k) {
    return run.obj("Canvas/Panel_uspehov/Dni/D" + std::to_string(k) + "/Stolbik").size().y;
  };
  EXPECT_EQ(minutes(14), "20");
  EXPECT_EQ(minutes(12), "10");
  EXPECT_EQ(minutes(1), "5");
  // Yesterday had no play, so its column has no number, not even a 0.
  EXPECT_EQ(minutes(13), "");
  EXPECT_NEAR(bar(12) / bar(14), 0.5, 1e-4);
  EXPECT_NEAR(bar(1) / bar(14), 0.25, 1e-4);
  EXPECT_LT(bar(13), bar(1));
  EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Dni/D14/Data"), "3");  // 2025-03-03
  // 2025 is no leap year, so 13 days before 3 March is 18 February.
  EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Dni/D1/Data"), "18");  // 13 days before
  // The journal outlives this test, so it gets a record in memory before the directory behind the
  // old one is removed.
  zhurnal::otkrit(platform::RecordStore::in_memory([] { return kSegodnya; }));
  std::filesystem::remove_all(dir);
}

TEST(Uspehi, SaveAsTableGivesTheRecordAsATableInTheTextsLanguage) {
  AppRun run(platform::SettingsStore::in_memory(), "ru");
  write_a_week();
  run.load("obuchalka");
  run.call("uspehi.otkrit");
  run.tap("Canvas/Panel_uspehov/Knopki/Sohranit");
  const auto& docs = run.engine().device().documents();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0].name, "talvesh-progress-2025-03-03.csv");
  EXPECT_EQ(docs[0].type, "text/csv");
  // This compares the saved bytes with a table made here from the same words; the next two checks
  // spell out Russian text, so a catalogue in the wrong language would still be noticed.
  EXPECT_EQ(docs[0].bytes, tablitsa_uspehov(zhurnal::zapis().record(), slova_iz_kataloga()));
  EXPECT_TRUE(docs[0].bytes.starts_with("\xEF\xBB\xBFНомер,Буква,")) << docs[0].bytes.substr(0, 60);
  EXPECT_NE(docs[0].bytes.find("\r\n1,ا,Выучена,5,0,5,0,"), std::string::npos);
  const platform::MessageArg file[] = {{"file", docs[0].name}};
  EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Soobshenie"), platform::messages().text("progress.saved", file));
}

TEST(Uspehi, ResetIsHeldForThreeSecondsAndThenForgetsTheRecord) {
  AppRun run;
  write_a_week();
  run.load("obuchalka");
  run.call("uspehi.otkrit");
  run.seconds(0.6);
  run.press("Canvas/Panel_uspehov/Knopki/Sbros");
  // Half of the hold is over and 1.5 seconds are left, which the message rounds up to 2.
  run.seconds(1.5);
  EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Soobshenie"), uderzhanie::tekst(2));
  run.release();
  EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Soobshenie"), "");
  EXPECT_FALSE(zhurnal::zapis().record().empty()) << "let go after 1.5 s: nothing is forgotten";
  run.press("Canvas/Panel_uspehov/Knopki/Sbros");
  // The second hold starts from nothing: the 1.5 seconds of the first one do not count towards it.
  run.seconds(3.2);
  run.release();
  EXPECT_TRUE(zhurnal::zapis().record().empty());
  // The open view must follow the reset at once, without being closed and opened again.
  EXPECT_EQ(run.controller<uspehi>().sostoyanie_pokazannoi(1), sostoyanie::ne_vstrechena);
  EXPECT_EQ(text(run, "Canvas/Panel_uspehov/Soobshenie"), platform::messages().text("progress.reset_done"));
}

TEST(Uspehi, EscapeClosesTheProgressViewBeforeTheMenuUnderIt) {
  AppRun run;
  run.store().set_int("eto_vajno", 1);
  run.load("obuchalka");
  open_as_a_parent(run);
  ASSERT_TRUE(shown(run));
  obrab_knopok& o = run.controller<obrab_knopok>();
  // One call closes one panel and returns true, so the menu beneath must still be open afterwards.
  EXPECT_TRUE(o.zakrit_otkrituyu_panel());
  EXPECT_FALSE(shown(run));
  EXPECT_TRUE(run.get<eng::Animator>("Panel_menu").get_bool("vihod_menu"));
}

// While a parent has the parents' area open, the game's play time stands still.
TEST(Uspehi, TimeInTheParentsAreaIsNoPlayTime) {
  AppRun run;
  run.store().set_int("eto_vajno", 1);
  run.load("shariki");
  // These seconds of play give the day its entry in the record; without one, days.at below would
  // throw.
  run.seconds(10);
  open_as_a_parent(run);
  const int before = zhurnal::zapis().record().days.at(kSegodnya).seconds;
  // A touch every second keeps the parent active, so the time cannot stand still merely for want
  // of touches. The letters run from 1 to 28 and then start again at 1.
  for (int i = 0; i < 30; ++i) {
    run.tap("Canvas/Panel_uspehov/Setka/" + std::to_string(1 + i % 28));
    run.seconds(1);
  }
  EXPECT_EQ(zhurnal::zapis().record().days.at(kSegodnya).seconds, before);
  run.tap("Canvas/Panel_uspehov/Knopki/Zakrit");
  run.seconds(0.5);
  run.tap("Canvas/Panel_menu/Zakrit");
  run.seconds(1);
  run.tap("Canvas");  // the child again
  run.seconds(10);
  // Only the 10 seconds after the child's touch should be added. If the 1.5 seconds spent closing
  // the two panels counted as well, the sum would be before + 11.5, outside the tolerance of 1.
  EXPECT_NEAR(zhurnal::zapis().record().days.at(kSegodnya).seconds, before + 10, 1);
}

// ---- Layout ----

struct Screen {
  // In pixels, as the engine's screen size is set.
  int w, h;
  float ppi;  // a phone's is known; elsewhere a guess that asks little
};
// GoogleTest finds this by its name and uses it to print the screen in a failure.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.w << "x" << s.h; }
class UspehiLayout : public ::testing::TestWithParam<Screen> {};

// A rectangle in screen pixels with x0 <= x1 and y0 <= y1, which on_screen sees to; meets and
// shorter rely on that order.
struct rect_px {
  float x0, y0, x1, y1;
  bool meets(const rect_px& o) const {
    // An overlap of up to half a pixel is taken for rounding. With x1 at 100, a neighbour that
    // starts at 99.5 does not meet this one, while one that starts at 99.4 does if their heights
    // overlap too.
    return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f;
  }
  float shorter() const { return std::min(x1 - x0, y1 - y0); }
};

// Takes the object's position as its centre and adds half its scaled size on each side: centre 10,
// size 100 and scale 0.5 give -15 to 35. Rotation is not considered. The min and max at the end
// put the corners in order whichever way the screen's y runs.
rect_px on_screen(AppRun& run, const eng::Object& o) {
  const eng::Vec3 c = o.world_position();
  const eng::Vec2 s = o.world_scale();
  const eng::Vec2 a = run.engine().world_to_screen({c.x - o.size().x * s.x / 2, c.y + o.size().y * s.y / 2});
  const eng::Vec2 b = run.engine().world_to_screen({c.x + o.size().x * s.x / 2, c.y - o.size().y * s.y / 2});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Every control a parent touches inside the screen, none over another, each at
// least 7 mm on a phone; every text inside the panel.
TEST_P(UspehiLayout, EveryTargetIsOnTheScreenApartAndLargeEnough) {
  const Screen sc = GetParam();
  // One language written from left to right and one from right to left, since the direction could
  // mirror the layout.
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    AppRun run(platform::SettingsStore::in_memory(), lang);
    // Set before the scene loads, so the view is laid out for this shape from the start; the turn
    // while it is open has its own test.
    run.engine().set_screen_size(sc.w, sc.h);
    run.load("obuchalka");
    run.call("uspehi.otkrit");
    run.seconds(1);
    // Millimetres to inches to pixels: at 410 ppi, 7 / 25.4 * 410 is about 113 pixels, at 96 ppi
    // about 26.
    const float least = 7.0f / 25.4f * sc.ppi;
    // The letters go in first, so index n - 1 holds letter n. The check of letters 1 and 2 below
    // relies on this order.
    std::vector<std::pair<std::string, rect_px>> targets;
    for (int n = 1; n <= 28; ++n)
      targets.push_back(
          {std::to_string(n), on_screen(run, run.obj("Canvas/Panel_uspehov/Setka/" + std::to_string(n)))});
    for (const char* b : {"Sohranit", "Sbros", "Zakrit"})
      targets.push_back({b, on_screen(run, run.obj(std::string("Canvas/Panel_uspehov/Knopki/") + b))});
    const rect_px panel = on_screen(run, run.obj("Canvas/Panel_uspehov"));
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const auto& [name, r] = targets[i];
      EXPECT_GE(r.x0, 0) << name;
      EXPECT_GE(r.y0, 0) << name;
      EXPECT_LE(r.x1, static_cast<float>(sc.w)) << name;
      EXPECT_LE(r.y1, static_cast<float>(sc.h)) << name;
      EXPECT_GE(r.shorter(), least) << name << " is smaller than 7 mm";
      // Starting at i + 1 compares each pair once and no target with itself.
      for (std::size_t j = i + 1; j < targets.size(); ++j)
        EXPECT_FALSE(r.meets(targets[j].second)) << name << " meets " << targets[j].first;
    }
    // The letter 1 stands at the top right, as the alphabet is read, in every language.
    EXPECT_GT(targets[0].second.x0, targets[1].second.x0);
    for (const char* t :
         {"Heading", "Znaet", "Podrobno/Zagolovok", "Podrobno/Stroka7", "Dni/Zagolovok", "Soobshenie"}) {
      const rect_px r = on_screen(run, run.obj(std::string("Canvas/Panel_uspehov/") + t));
      EXPECT_TRUE(r.x0 >= panel.x0 && r.x1 <= panel.x1 && r.y0 >= panel.y0 && r.y1 <= panel.y1) << t;
    }
  }
}

// A phone turned while the view is open: the view is laid out again for the new shape.
TEST(UspehiTurn, AViewOpenWhenThePhoneTurnsIsLaidOutAgain) {
  AppRun run;
  write_a_week();
  run.engine().set_screen_size(2379, 1071);
  run.load("obuchalka");
  run.call("uspehi.otkrit");
  run.seconds(1);
  run.tap("Canvas/Panel_uspehov/Setka/1");
  // Measures anew at each call, because the tiles move when the screen turns.
  const auto tile = [&run](int n) {
    return on_screen(run, run.obj("Canvas/Panel_uspehov/Setka/" + std::to_string(n)));
  };
  // The top of tile 7 lies above the bottom of tile 1, so the two share a row.
  EXPECT_LT(tile(7).y0, tile(1).y1) << "sideways the first row holds 7 letters";
  run.engine().set_screen_size(1071, 2379);
  // The scene is not loaded again: the open view has to notice the new size by itself within these
  // two frames.
  run.frames(2);
  EXPECT_TRUE(shown(run));
  // Now tile 7 begins below the bottom of tile 1, so it has moved to a later row.
  EXPECT_GT(tile(7).y0, tile(1).y1) << "upright the rows are shorter";
  for (const char* t : {"Setka/28", "Knopki/Sohranit", "Knopki/Zakrit", "Podrobno/Stroka7"}) {
    const rect_px r = on_screen(run, run.obj(std::string("Canvas/Panel_uspehov/") + t));
    EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= 1071 && r.y1 <= 2379) << t;
  }
  // The new layout must keep both the chosen letter and the states already shown.
  EXPECT_EQ(run.controller<uspehi>().vibrannaya, 1) << "the letter touched stays chosen";
  EXPECT_EQ(run.controller<uspehi>().sostoyanie_pokazannoi(1), sostoyanie::znaet);
}

// The sizes run from upright phones and a tablet held both ways to a 21:9 screen. Each runs as a
// test of its own, in both languages.
INSTANTIATE_TEST_SUITE_P(Screens, UspehiLayout,
                         ::testing::Values(Screen{720, 1280, 294}, Screen{1071, 2379, 410}, Screen{768, 1024, 132},
                                           Screen{1024, 768, 132}, Screen{1920, 1080, 96}, Screen{2379, 1071, 410},
                                           Screen{2520, 1080, 400}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, hence the
                           // x. The ppi is left out, so two rows of the same size would get the
                           // same name, which GoogleTest refuses.
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace talvesh::test

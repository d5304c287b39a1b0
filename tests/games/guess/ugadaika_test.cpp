// The guessing game through the real scene: rounds that open the next letter
// group or restart, the touch lock, the judging with its sounds, animations,
// vibration and burst, the new-letters panel, the notice and the reset button.
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "alphabet/bukvi.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "games/guess/ugadaika_start.h"
#include "parents/dlya_menu.h"
#include "shell/dlya_save.h"
#include "tests/support/app_fixture.h"
#include "tests/support/game_run.h"

namespace talvesh::test {
namespace {

using d = dlya_save;

// Starts the app on an empty in-memory store and loads the guessing scene at a given level. The
// dlya_save values are static and outlive a test, so the constructor sets each one it relies on
// again, and does so before the scene loads and reads them.
struct Guess {
  AppRun run;
  explicit Guess(int level, bool notice_off = true, bool vibration_off = false, std::string system_language = "en",
                 int w = 0, int h = 0)
      : run(platform::SettingsStore::in_memory(), std::move(system_language)) {
    // With the default 0 the engine keeps its own screen size. A given size is set before the
    // scene is loaded, so the scene starts in that shape.
    if (w > 0) run.engine().set_screen_size(w, h);
    // The level goes into both the store and the static, so the two agree at the start; the round
    // tests later check that both have moved together.
    run.store().set_int("Uroven_igri", level);
    d::Uroven_igri = level;
    d::yazik = "_rus";
    // True starts the game without the notice, so the first task is spoken at once. False leaves
    // the notice up, and nothing is spoken until its OK.
    d::flag_dlya_otkl_Vnimanie = notice_off;
    d::vkluchatel_vibratora = vibration_off;
    run.load("ugadaika");
    run.frames(1);
  }
  ugadaika_start& game() { return run.controller<ugadaika_start>(); }
  eng::AudioSource& source() { return run.get<eng::AudioSource>("Canvas"); }
  std::string clip() { return source().clip ? source().clip->path : std::string(); }
  // True while the game's okonchanie_audio routine runs. until_ready needs it besides the lock
  // flag, because a task counts as spoken only when the lock is open and this routine has ended.
  bool speaking() { return run.engine().routines().running(&game(), "okonchanie_audio"); }
  bool anim(const std::string& letter, const char* param) { return run.get<eng::Animator>(letter).get_bool(param); }
  // The letter objects are named by their numbers, so letter 5 is the object "5". An opened letter
  // has alpha 255, a faint one 50.
  int alpha(int n) { return run.get<eng::Image>(std::to_string(n)).color.a; }
  bool panel() { return run.get<eng::Animator>("Panel_novie_bukvi").get_bool("Esti"); }
  bool notice() { return run.get<eng::Animator>("PanelVnimanie").get_bool("Vihod"); }
  // A mark is the length of the event log, and so the index of the next event. Take it just before
  // the action under test; played_since then reports what came after it.
  std::size_t audio_mark() { return run.engine().audio().events().size(); }
  // The clips started since a mark, in order.
  std::vector<std::string> played_since(std::size_t mark) {
    std::vector<std::string> out;
    const auto& ev = run.engine().audio().events();
    // Only starts on Canvas count, the same source that source() returns, so other events and
    // other sources don't disturb the exact clip lists the tests compare.
    for (std::size_t i = mark; i < ev.size(); ++i)
      if (ev[i].action == "play" && ev[i].source == "Canvas") out.push_back(ev[i].clip);
    return out;
  }
  // Frames until the task's letter name has started (the lock is open), bounded.
  void until_ready() {
    // Both conditions also hold while the new-letters panel is up, since the lock is open there
    // and nothing is spoken. The wait therefore ends at the panel too, and tests that expect a
    // panel check panel() right after it.
    for (int i = 0; i < 1200 && (!d::flag_najatie || speaking()); ++i) run.frames(1);
    // The bound of 1200 frames turns a task that never comes into a failure instead of an endless
    // loop. ASSERT_TRUE can be used here because the function returns void, and it leaves only
    // this function.
    ASSERT_TRUE(d::flag_najatie && !speaking()) << "the task was never spoken";
  }
  // The next letter of the opened range, wrapping at its end: with kones 7, task 3 gives 4 and
  // task 7 gives 1. It is always opened and differs from the task as long as the range holds more
  // than one letter.
  int wrong_letter() { return d::ugadaika_tsifra_zadanie % game().diapazon_kones + 1; }
  void answer(int n) { run.tap(std::to_string(n)); }
  // Presses and releases a letter within one frame, so the touch meets the lock as it is now.
  void answer_now(int n) {
    // The touch is aimed at where the letter is drawn at this moment, its world position plus its
    // drawn offset, so it still lands on a letter whose picture is displaced.
    eng::Object& o = run.obj(std::to_string(n));
    const eng::Vec3 w = o.world_position();
    const eng::Vec2 off = o.drawn_offset();
    const eng::Vec2 px = run.engine().world_to_screen({w.x + off.x, w.y + off.y});
    run.engine().pointer({eng::PointerEvent::Down, 0, px});
    run.engine().pointer({eng::PointerEvent::Up, 0, px});
    run.frames(1);
  }
};

// The levels table is indexed by the level number itself, so level 2 reads levels[2]. The level
// dropdown counts from zero instead and shows level 2 as value 1.
std::string opened_text(int level) {
  return "YOU HAVE OPENED NEW LETTERS: " +
         std::string(alphabet::levels[static_cast<std::size_t>(level)].cumulative_label);
}

// One round played to its end and the state it must leave. In "RWRR" at level 1 the second letter
// is missed, asked again and answered, so three letters are done with one mistake and level 2
// opens.
struct RoundCase {
  const char* name;
  int level;
  const char* answers;  // R right, W wrong, each after the task was spoken
  // Expected in the static and in the store alike. It equals level after a restart, and also at
  // level 7, where no further group follows.
  int level_after;
  std::string panel_text;  // "" when the panel stays closed
  bool restarted;          // "poprobui" was spoken
};

// GoogleTest finds this overload by argument lookup and prints the row's name in a failure
// message.
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

// Empty on purpose: it only ties the suite to its parameter type. The rows run under the prefix
// Rows/, so plain TESTs can use the same suite name beside them.
class GuessRound : public ::testing::TestWithParam<RoundCase> {};

TEST_P(GuessRound, EveryOpenedLetterOnceThenOpeningOrRestart) {
  const RoundCase& c = GetParam();
  Guess g(c.level);
  // Read before the first answer, because a finished round widens the range. The tasks of this
  // round must stay inside the old one.
  const int kones = g.game().diapazon_kones;
  const std::size_t mark = g.audio_mark();
  std::set<int> asked;
  for (const char a : std::string(c.answers)) {
    g.until_ready();
    const int task = d::ugadaika_tsifra_zadanie;
    ASSERT_TRUE(task >= 1 && task <= kones) << task;
    // Only right answers enter the set, since a first wrong answer asks the same letter again. No
    // row answers right after a restart, so the set never has to be cleared for a new round.
    if (a == 'R') {
      EXPECT_TRUE(asked.insert(task).second) << "letter " << task << " asked twice in a round";
      g.answer(task);
    } else {
      g.answer(g.wrong_letter());
    }
    // A judged answer shuts the lock at once, whether it was right or wrong; it opens again only
    // with the next task or the panel.
    EXPECT_FALSE(d::flag_najatie);
  }
  // Lets the sounds after the last answer run out, until either the next task has been spoken or
  // the panel is up. The checks below describe that settled state.
  g.until_ready();
  const std::vector<std::string> played = g.played_since(mark);
  const bool poprobui = std::find(played.begin(), played.end(), "poprobui") != played.end();
  EXPECT_EQ(poprobui, c.restarted);
  EXPECT_EQ(d::Uroven_igri, c.level_after);
  EXPECT_EQ(g.run.store().get_int("Uroven_igri"), c.level_after);
  EXPECT_EQ(g.panel(), !c.panel_text.empty());
  if (!c.panel_text.empty()) {
    EXPECT_EQ(g.run.get<eng::Text>("Panel_novie_bukvi/Soobshenie").text, c.panel_text);
    // The menu's level follows, as a change of level.
    EXPECT_EQ(g.run.get<eng::Dropdown>("myDropdown_uroven").value(), c.level_after - 1);
    EXPECT_TRUE(g.run.controller<dlya_menu>().flag_perezagruzit);
    // A new round over the new range: one letter drawn, nothing wrong yet.
    EXPECT_EQ(g.game().kol_vibrannih, 1);
    EXPECT_EQ(g.game().kol_nepravelnih, 0);
  }
  // A restart draws its first letter straight away, which is why the count of drawn letters is 1
  // and not 0, while the mistakes are back at 0.
  if (c.restarted) {
    EXPECT_EQ(g.game().kol_vibrannih, 1);
    EXPECT_EQ(g.game().kol_nepravelnih, 0);
    int marked = 0;
    // Letters are numbered from 1, so entry 0 is left out. The marks are summed over the whole
    // alphabet, which also catches one left outside the current range.
    for (int n = 1; n <= alphabet::kol_bukv; ++n) marked += g.game().proverka_random[static_cast<std::size_t>(n)];
    EXPECT_EQ(marked, 1) << "a restart clears every mark but the new draw's";
  }
  // Read again after the round: level 1 keeps 3 after a restart, but has 7 once level 2 is open.
  // With 7, letters 1 to 7 must be at alpha 255 and the rest at 50.
  const int kones_after = g.game().diapazon_kones;
  EXPECT_EQ(kones_after, alphabet::levels[static_cast<std::size_t>(c.level_after)].last);
  for (int n = 1; n <= alphabet::kol_bukv; ++n) EXPECT_EQ(g.alpha(n), n <= kones_after ? 255 : 50) << n;
  EXPECT_EQ(g.run.get<eng::Text>("Uchim").text,
            std::string(alphabet::levels[static_cast<std::size_t>(c.level_after)].group_label));
}

// The last argument turns each row's name into part of the test name, so names must be unique and
// hold only letters, digits and underscores. Restarts are covered with both mistakes on one letter
// ("RWW") and on two different ones ("WRRW").
INSTANTIATE_TEST_SUITE_P(
    Rows, GuessRound,
    ::testing::Values(RoundCase{"level1_all_right_opens_level2", 1, "RRR", 2, opened_text(2), false},
                      RoundCase{"level1_one_wrong_still_opens", 1, "RWRR", 2, opened_text(2), false},
                      RoundCase{"level3_wrong_at_the_last_letter_still_opens", 3, "RRRRRRRRRRWR", 4, opened_text(4),
                                false},
                      RoundCase{"two_wrongs_in_one_task_restart", 1, "RWW", 1, "", true},
                      RoundCase{"two_wrongs_in_different_tasks_restart", 2, "WRRW", 2, "", true},
                      RoundCase{"level6_opens_the_last_group", 6, "RRRRRRRRRRRRRRRRRRRRRRR", 7, opened_text(7), false},
                      RoundCase{"level7_round_keeps_level7", 7, "RRRRRRRRRRRRRRRRRRRRRRRRRRRR", 7,
                                "YOU HAVE LEARNED ALL THE LETTERS!", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel speaks the texts' language: each of its two given texts verbatim in its own
// language ("YOU HAVE OPENED NEW LETTERS: " in English, "ТЫ ВЫУЧИЛ ВСЕ БУКВЫ!" in Russian)
// and translated in the others, the letters the same in all.
TEST(GuessRound, TheNewLettersPanelIsInTheTextsLanguage) {
  // Playing level 1 through opens level 2, so the expected label is that of level 2 for each level
  // 1 row.
  const std::string letters(alphabet::levels[2].cumulative_label);
  struct Row {
    const char* system_language;
    int level;
    std::string text;
  };
  // Level 1 gives the text for an opened group, level 7 the one for the whole alphabet. The "de"
  // row expects the English text with the same letters.
  const Row rows[] = {
      {"en", 1, "YOU HAVE OPENED NEW LETTERS: " + letters},
      {"ru", 1, "ТЫ ОТКРЫЛ НОВЫЕ БУКВЫ: " + letters},
      {"ar", 1, "لقد فتحت حروفا جديدة: " + letters},
      {"de", 1, "YOU HAVE OPENED NEW LETTERS: " + letters},
      {"en", 7, "YOU HAVE LEARNED ALL THE LETTERS!"},
      {"ru", 7, "ТЫ ВЫУЧИЛ ВСЕ БУКВЫ!"},
      {"ar", 7, "لقد تعلمت كل الحروف!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.system_language) + " level " + std::to_string(row.level));
    Guess g(row.level, true, false, row.system_language);
    // One right answer for each letter of the level finishes the round without a mistake: at level
    // 1, last is 3, so three answers bring up the panel.
    for (int k = 0; k < alphabet::levels[static_cast<std::size_t>(row.level)].last; ++k) {
      g.until_ready();
      g.answer(d::ugadaika_tsifra_zadanie);
    }
    g.until_ready();
    ASSERT_TRUE(g.panel());
    EXPECT_EQ(g.run.get<eng::Text>("Panel_novie_bukvi/Soobshenie").text, row.text);
  }
}

// Three right answers open level 2, and the panel has to be closed before the next task is spoken.
// The new round must then ask the three old letters again together with the new ones.
TEST(GuessRound, AfterAnOpeningTheNextRoundDrawsFromTheWholeNewRange) {
  Guess g(1);
  for (int i = 0; i < 3; ++i) {
    g.until_ready();
    g.answer(d::ugadaika_tsifra_zadanie);
  }
  g.until_ready();
  ASSERT_TRUE(g.panel());
  g.run.seconds(0.6);
  g.run.tap("Panel_novie_bukvi/Dalshe");
  std::set<int> asked;
  // Seven tasks can fill a set of seven only if no letter comes twice, so the comparison below
  // checks both the range and the absence of repeats.
  for (int i = 0; i < 7; ++i) {
    g.until_ready();
    asked.insert(d::ugadaika_tsifra_zadanie);
    g.answer(d::ugadaika_tsifra_zadanie);
  }
  EXPECT_EQ(asked, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

// What a touch does, depending on the letter and the moment.
struct TouchCase {
  const char* name;
  enum Which { Faint, Right, Wrong } which;
  bool vibration_off;
  // Whether the touch counts as an answer. If so, the lock shuts; a touch on a faint letter leaves
  // it open, and the task stays as it was.
  bool judged;
  const char* sound;  // clip started by the touch, "" none
  float volume;
  const char* anim;  // parameter set, "" none
  int vibrations;
  // Expected number of child objects on the touched letter right after the touch. A letter has no
  // children otherwise, so the other rows expect 0.
  int bursts;
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class GuessTouch : public ::testing::TestWithParam<TouchCase> {};

TEST_P(GuessTouch, JudgesOnlyOpenedLettersWithTheirFeedback) {
  const TouchCase& c = GetParam();
  Guess g(2, true, c.vibration_off);
  g.until_ready();
  const int task = d::ugadaika_tsifra_zadanie;
  // Level 2 opens letters 1 to 7, so 12 is certain to be a faint one. The wrong letter is taken
  // from the opened range, because a faint one would not be judged at all.
  const int letter = c.which == TouchCase::Faint ? 12 : c.which == TouchCase::Right ? task : g.wrong_letter();
  const std::size_t mark = g.audio_mark();
  const int wrong_before = g.game().kol_nepravelnih;
  g.answer(letter);
  // Read straight after the tap: a judged touch must have shut the lock already, and an ignored
  // one must not have touched it.
  EXPECT_EQ(d::flag_najatie, !c.judged) << "the lock";
  const auto played = g.played_since(mark);
  if (*c.sound) {
    ASSERT_EQ(played.size(), 1u);
    // rfind with position 0 tests for a prefix. The row gives only the start of the clip's path,
    // so a praise clip passes whatever follows "molodes".
    EXPECT_EQ(played[0].rfind(c.sound, 0), 0u) << played[0];
    EXPECT_FLOAT_EQ(g.source().volume(), c.volume);
  } else {
    EXPECT_TRUE(played.empty());
  }
  const std::string n = std::to_string(letter);
  // Both parameters are checked in every row, so a right answer must not shake the letter, nor a
  // wrong one flip it. The std::string makes this a comparison of text, not of pointers.
  EXPECT_EQ(g.anim(n, "tryaska"), std::string(c.anim) == "tryaska");
  EXPECT_EQ(g.anim(n, "perevorot"), std::string(c.anim) == "perevorot");
  EXPECT_EQ(g.run.engine().device().vibrations(), c.vibrations);
  EXPECT_EQ(g.game().kol_nepravelnih, wrong_before + (c.which == TouchCase::Wrong ? 1 : 0));
  EXPECT_EQ(static_cast<int>(g.run.obj(n).child_count()), c.bursts) << "burst copies on the letter";
  // The particles are looked at one frame after the burst copy was found on the letter, which
  // gives the effect a frame to run.
  g.run.frames(1);
  EXPECT_EQ(g.run.engine().effects().system().live_particles() > 0, c.bursts > 0);
  // The animation plays once: its end event resets the parameter.
  g.run.seconds(0.8);
  EXPECT_FALSE(g.anim(n, "tryaska"));
  EXPECT_FALSE(g.anim(n, "perevorot"));
}

// The vibration setting matters only for a wrong answer, which gives 1 vibration with it allowed
// and 0 with it off. A right answer gives 0 in both of its rows.
INSTANTIATE_TEST_SUITE_P(Rows, GuessTouch,
                         ::testing::Values(TouchCase{"faint_letter_does_nothing", TouchCase::Faint, false, false, "", 1,
                                                     "", 0, 0},
                                           TouchCase{"right_praises_flips_bursts", TouchCase::Right, false, true,
                                                     "molodes_rus/molodes", 1, "perevorot", 0, 1},
                                           TouchCase{"right_never_vibrates", TouchCase::Right, true, true,
                                                     "molodes_rus/molodes", 1, "perevorot", 0, 1},
                                           TouchCase{"wrong_quiet_error_shake_vibrate", TouchCase::Wrong, false, true,
                                                     "molodes_rus/nea", 0.2f, "tryaska", 1, 0},
                                           TouchCase{"wrong_without_vibration", TouchCase::Wrong, true, true,
                                                     "molodes_rus/nea", 0.2f, "tryaska", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// On every screen shape, and after a turn during a round, a finger near the
// edge of a letter is judged as that letter: the asked one right, another
// opened one wrong; and the notice's OK answers there too.
TEST(GuessShapes, AFingerNearTheEdgeOfALetterIsJudgedAsThatLetter) {
  // Each row holds the starting width and height, then the size after a turn. Zeros mean no turn;
  // only the last row turns, from 1920 by 1080 to 1071 by 2379.
  const TurnCase cases[] = {
      {1071, 2379, 0, 0}, {768, 1024, 0, 0}, {2379, 1071, 0, 0}, {1024, 768, 0, 0}, {1920, 1080, 1071, 2379}};
  for (const TurnCase& k : cases) {
    SCOPED_TRACE(k.name());
    Guess g(2, false, false, "en", k.w, k.h);
    ASSERT_TRUE(g.notice());
    g.run.seconds(1);  // slid in
    // The offsets of 0.85 put the finger close to a corner of the button instead of its middle.
    // The two letters below are touched near opposite corners.
    g.run.tap_in("PanelVnimanie/OK", -0.85f, 0.85f);
    g.run.seconds(0.6);
    EXPECT_FALSE(g.notice());
    g.until_ready();
    // The turn comes after the task was spoken and before any answer, so the letters must be hit
    // at their new places in a round already under way.
    if (k.turned_w) {
      g.run.engine().set_screen_size(k.turned_w, k.turned_h);
      g.run.frames(1);
    }
    const int task = d::ugadaika_tsifra_zadanie, wrong = g.wrong_letter();
    const int wrong_before = g.game().kol_nepravelnih;
    g.run.tap_in(std::to_string(wrong), 0.85f, -0.85f);
    EXPECT_TRUE(g.anim(std::to_string(wrong), "tryaska"));
    EXPECT_EQ(g.game().kol_nepravelnih, wrong_before + 1);
    // Gives the shake time to end before the same task is waited for and answered.
    g.run.seconds(1);
    g.until_ready();
    EXPECT_EQ(d::ugadaika_tsifra_zadanie, task) << "a wrong answer asks the same letter again";
    g.run.tap_in(std::to_string(task), -0.85f, 0.85f);
    EXPECT_TRUE(g.anim(std::to_string(task), "perevorot"));
  }
}

TEST(GuessTouch, AfterAJudgedTouchEveryTouchIsIgnoredUntilTheNextLetterName) {
  Guess g(2);
  g.until_ready();
  const int task = d::ugadaika_tsifra_zadanie;
  g.answer(g.wrong_letter());
  // During the error sound, the repeated "naidi" and up to the letter's name: nothing is judged.
  const std::size_t mark = g.audio_mark();
  // The lock is read before each touch, so the loop sends none once it is open. Even frames touch
  // a wrong letter and odd frames the asked one, so both kinds meet the shut lock.
  for (int frames = 0; !d::flag_najatie && frames < 1200; ++frames) {
    g.answer_now(frames % 2 ? task : g.wrong_letter());
    // The count stays at the 1 from the answer before the loop. A right touch that got through
    // would not show here; the clips and the unchanged task below would reveal it.
    ASSERT_EQ(g.game().kol_nepravelnih, 1);
  }
  const auto played = g.played_since(mark);
  // The first wrong answer repeats the same task: "naidi", then the same letter.
  ASSERT_GE(played.size(), 2u);
  // The size check above is needed first: with fewer than two clips, size() - 2 would wrap round,
  // as the type is unsigned.
  EXPECT_EQ(played[played.size() - 2], "naidi");
  EXPECT_EQ(played.back(), "zvuki_tsifr_rus/" + std::to_string(task));
  // The mark was taken after the first wrong answer had started its error sound, so any error clip
  // found here would come from a touch in the loop.
  EXPECT_EQ(std::count(played.begin(), played.end(), std::string("molodes_rus/nea")), 0);
  EXPECT_TRUE(d::flag_najatie);
  EXPECT_EQ(d::ugadaika_tsifra_zadanie, task);
  // The error sound's volume went back to 1, so the praise that follows is loud.
  EXPECT_FLOAT_EQ(g.source().volume(), 1);
  g.answer(task);
  EXPECT_FLOAT_EQ(g.source().volume(), 1);
  EXPECT_EQ(g.clip().rfind("molodes_rus/molodes", 0), 0u);
}

TEST(GuessTouch, BurstCopiesAreRemovedOnceTheyHaveServed) {
  // Six right answers don't finish a round at level 7, so no panel or new level changes the number
  // of live objects.
  Guess g(7);
  const std::size_t live = g.run.scene().live_count();
  for (int i = 0; i < 6; ++i) {
    g.until_ready();
    g.answer(d::ugadaika_tsifra_zadanie);
  }
  g.run.seconds(3);
  EXPECT_EQ(g.run.scene().live_count(), live);
}

TEST(GuessPanel, WhileShownNoTaskIsSpokenTheLockIsOpenAndLettersAreOutOfReach) {
  Guess g(1);
  for (int i = 0; i < 3; ++i) {
    g.until_ready();
    g.answer(d::ugadaika_tsifra_zadanie);
  }
  g.until_ready();
  ASSERT_TRUE(g.panel());
  // The next round's first letter is already drawn while the panel is up, but not yet spoken. It
  // is kept here to check that closing the panel speaks this very letter.
  const int task = d::ugadaika_tsifra_zadanie;
  EXPECT_TRUE(d::flag_najatie);
  const std::size_t mark = g.audio_mark();
  g.run.seconds(3);
  EXPECT_TRUE(g.played_since(mark).empty()) << "nothing is spoken under the panel";
  // The panel is modal: a touch on a letter does not reach it.
  g.answer(task);
  // Another letter of the new range 1 to 7, wrapping from 7 to 1. With the asked letter touched
  // just before, both a right and a wrong answer are tried under the panel.
  g.answer(task % 7 + 1);
  EXPECT_TRUE(d::flag_najatie);
  EXPECT_EQ(g.game().kol_nepravelnih, 0);
  EXPECT_TRUE(g.played_since(mark).empty());
  // Closing speaks the pending task.
  g.run.tap("Panel_novie_bukvi/Dalshe");
  EXPECT_FALSE(g.panel());
  g.until_ready();
  const auto played = g.played_since(mark);
  // The whole list is compared, so the task must be spoken exactly once, with nothing before or
  // after it.
  EXPECT_EQ(played, (std::vector<std::string>{"naidi", "zvuki_tsifr_rus/" + std::to_string(task)}));
}

TEST(GuessNotice, ShownAtStartKeepsTheLettersOutOfReachAndSpeaksNothing) {
  // A task left from an earlier visit must not be judged while the notice is up.
  d::ugadaika_tsifra_zadanie = 2;
  Guess g(1, false);
  g.run.seconds(0.6);
  EXPECT_TRUE(g.notice());
  EXPECT_FALSE(g.speaking());
  const std::size_t mark = g.audio_mark();
  // Letters 1 to 3 are all opened at level 1, and 2 is the task left over. Were the touches to get
  // through, one would be judged right and the others wrong.
  for (int n = 1; n <= 3; ++n) g.answer(n);
  EXPECT_TRUE(g.played_since(mark).empty());
  EXPECT_EQ(g.game().kol_nepravelnih, 0);
  EXPECT_EQ(g.run.engine().device().vibrations(), 0);
  EXPECT_FALSE(g.anim("2", "perevorot"));
}

struct NoticeCase {
  const char* name;
  bool toggle;
  int stored;
};
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class GuessNoticeOk : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(GuessNoticeOk, OkClosesTheNoticeAndSpeaksTheFirstTask) {
  const NoticeCase& c = GetParam();
  Guess g(1, false);
  g.run.seconds(0.6);
  // The switch has to be tapped before OK, because OK closes the notice it sits on.
  if (c.toggle) g.run.tap("PanelVnimanie/Toggle");
  // Marked before OK, so the list below holds everything the closing starts: "naidi" and the name
  // of the first letter, each once.
  const std::size_t mark = g.audio_mark();
  g.run.tap("PanelVnimanie/OK");
  EXPECT_FALSE(g.notice());
  EXPECT_EQ(g.run.store().get_int("otkl_Vnimanie"), c.stored);
  EXPECT_EQ(d::flag_dlya_otkl_Vnimanie, c.toggle);
  g.until_ready();
  EXPECT_EQ(g.played_since(mark),
            (std::vector<std::string>{"naidi", "zvuki_tsifr_rus/" + std::to_string(d::ugadaika_tsifra_zadanie)}));
}

INSTANTIATE_TEST_SUITE_P(Rows, GuessNoticeOk,
                         ::testing::Values(NoticeCase{"switched_off_for_good", true, 1},
                                           NoticeCase{"shown_again_next_time", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GuessNotice, SwitchedOffTheFirstTaskIsSpokenAtOnce) {
  Guess g(1, true);
  EXPECT_FALSE(g.notice());
  // The fixture has run a single frame after loading, and the clip is already set by then.
  EXPECT_EQ(g.clip(), "naidi");
  EXPECT_TRUE(alphabet::is_letter(d::ugadaika_tsifra_zadanie));
  EXPECT_LE(d::ugadaika_tsifra_zadanie, 3);
}

TEST(GuessReset, SbrosAtLevel5ReturnsToLevel1WithANewRound) {
  Guess g(5);
  g.until_ready();
  // Leaves one mistake and a running pause behind, so that the reset has both a count to clear and
  // an unfinished wait to deal with.
  g.answer(g.wrong_letter());
  const int dropdown = g.run.get<eng::Dropdown>("myDropdown_uroven").value();
  g.run.call("udalit.sbros");
  EXPECT_EQ(d::Uroven_igri, 1);
  EXPECT_EQ(g.run.store().get_int("Uroven_igri"), 1);
  EXPECT_EQ(g.game().diapazon_kones, 3);
  // Level 1 ends at letter 3, so the letters that level 5 had opened beyond it must be faint
  // again.
  for (int n = 1; n <= alphabet::kol_bukv; ++n) EXPECT_EQ(g.alpha(n), n <= 3 ? 255 : 50) << n;
  EXPECT_EQ(g.game().kol_vibrannih, 1);
  EXPECT_EQ(g.game().kol_nepravelnih, 0);
  EXPECT_LE(d::ugadaika_tsifra_zadanie, 3);
  EXPECT_EQ(g.clip(), "naidi");
  EXPECT_EQ(g.run.get<eng::Dropdown>("myDropdown_uroven").value(), dropdown) << "the menu's level stays";
  // The wrong answer's pause still ends in a spoken task, not in a second draw over the new round.
  g.until_ready();
  EXPECT_LE(d::ugadaika_tsifra_zadanie, 3);
}

TEST(GuessScene, EveryLetterButtonShowsItsGlyphAndCarriesItsParts) {
  Guess g(1);
  for (int n = 1; n <= alphabet::kol_bukv; ++n) {
    const std::string name = std::to_string(n);
    // The number is the name of the object and of its sprite, and also the last part of the
    // sprite's path; the other tests find letters by that number.
    EXPECT_EQ(g.run.get<eng::Image>(name).sprite_name(), name);
    EXPECT_EQ(g.run.get<eng::Image>(name).sprite->path, "Bukvi/" + name);
    EXPECT_FALSE(g.run.get<eng::Button>(name).on_click.empty()) << name;
    EXPECT_NO_FATAL_FAILURE(g.run.get<eng::Animator>(name));
  }
  EXPECT_NE(g.run.scene().template_object("Vzriv"), nullptr);
}

// ---- The record of play ----

struct RecordCase {
  const char* name;
  const char* answers;  // R right, W wrong, each once the task was spoken; L a touch while the lock is shut
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
class GuessRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(GuessRecord, CountsEachJudgedAnswerForTheAskedLetter) {
  Guess g(2);
  // Letters run from 1 to 28, so the arrays have 29 entries and entry 0 stays zero.
  std::array<int, 29> right{}, wrong{};
  for (const char a : std::string(GetParam().answers)) {
    // An L must follow an answer, while the lock is still shut. It touches the asked letter at
    // once, without until_ready, and must leave the counts as they are.
    if (a == 'L') {
      ASSERT_FALSE(d::flag_najatie);
      g.answer_now(d::ugadaika_tsifra_zadanie);
      continue;
    }
    g.until_ready();
    const int task = d::ugadaika_tsifra_zadanie;
    if (a == 'R') {
      ++right[static_cast<std::size_t>(task)];
      g.answer(task);
    } else {
      // A mistake is booked on the letter that was asked, not on the one touched: with task 3 and
      // a touch on 4, the count of 3 goes up.
      ++wrong[static_cast<std::size_t>(task)];
      g.answer(g.wrong_letter());
    }
  }
  // Nothing waits after the last answer, so it must be in the record by the time the tap returns.
  EXPECT_EQ(recorded(platform::Tally::guess_right), right);
  EXPECT_EQ(recorded(platform::Tally::guess_wrong), wrong);
  for (int n = 1; n <= 28; ++n) {
    const platform::Tallies t = recorded(n);
    // Adds up all tallies of the letter, of whatever kind. The sum can match only if nothing
    // beyond the right and wrong guesses was counted for it.
    EXPECT_EQ(std::accumulate(t.begin(), t.end(), 0),
              right[static_cast<std::size_t>(n)] + wrong[static_cast<std::size_t>(n)])
        << "letter " << n << " has counts of another game";
  }
}

// "WWRR" goes on past a restart: the two mistakes of the first round must stay in the record while
// the new round adds its right answers.
INSTANTIATE_TEST_SUITE_P(Rows, GuessRecord,
                         ::testing::Values(RecordCase{"right", "R"}, RecordCase{"wrong_then_right", "WR"},
                                           RecordCase{"two_wrong_and_a_new_round", "WWRR"},
                                           RecordCase{"touches_while_locked_count_nothing", "RLWLR"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvesh::test

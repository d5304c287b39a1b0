// The memory game through the real scene: boards dealt from the level's range,
// the drag letter moved by a finger (kept on the screen, at depth 20 once let
// go), contacts judged while dragging, click and vibration on each right one,
// praise and a new board after the third, the reminder every 15 seconds, and
// the two choices: a filled place keeps its own letter's colour, and between
// a full board and the next one neither a contact nor a reminder does anything.
#include "games/memory/zapominalka.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "alphabet/bukvi.h"
#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/invariants.h"
#include "engine/particles/particle_effect.h"
#include "games/memory/stolknovenie.h"
#include "shell/dlya_save.h"
#include "tests/support/app_fixture.h"
#include "tests/support/game_run.h"

namespace talvesh::test {
namespace {

using d = dlya_save;

struct Memory {
  AppRun run;
  explicit Memory(int level = 1, bool cumulative = false, bool no_vibration = false, std::uint32_t seed = 1, int w = 0,
                  int h = 0)
      : run(platform::SettingsStore::in_memory(), "en", seed) {
    if (w > 0) run.engine().set_screen_size(w, h);
    run.store().set_int("Uroven_igri", level);
    d::Uroven_igri = level;
    if (cumulative) run.store().set_int("flag_izmenit_diapazon_tsifr", 111);
    d::vkluchatel_vibratora = no_vibration;
    d::yazik = "_rus";  // as the start screen leaves it
    run.load("zapominalka");
    run.frames(1);
  }
  zapominalka& game() { return run.controller<zapominalka>(); }
  eng::Object& x() { return run.obj("Canvas/x"); }
  eng::Object& place(int k) { return run.obj("Canvas/Mesta/Mesto" + std::to_string(k) + "/" + std::to_string(k)); }
  eng::Image& image(eng::Object& o) { return *o.get<eng::Image>(); }
  std::string sprite(eng::Object& o) {
    const auto& s = image(o).sprite;
    return s ? s->path : std::string();
  }
  int letter(int k) { return d::vibor_tsifri[static_cast<std::size_t>(k)]; }
  int task() { return d::tsifra_zadanie; }
  int wrong_place() {
    for (int k = 1; k <= 3; ++k)
      if (k != task() && letter(k) != 111) return k;
    for (int k = 1; k <= 3; ++k)
      if (k != task()) return k;
    return 0;
  }
  eng::Vec2 screen_of(const eng::Object& o) {
    const eng::Vec3 p = o.world_position();
    return run.engine().world_to_screen({p.x, p.y});
  }
  eng::Vec2 home() { return run.engine().world_to_screen({d::poziciya_zadaniya.x, d::poziciya_zadaniya.y}); }
  std::string clip() {
    auto* a = run.obj("Canvas").get<eng::AudioSource>();
    return a && a->clip ? a->clip->path : std::string();
  }
  int vibrations() { return run.engine().device().vibrations(); }

  // A finger: down, moves of even steps one a frame, up.
  void down(eng::Vec2 px) {
    run.engine().pointer({eng::PointerEvent::Down, 0, px});
    run.frames(1);
    m_at = px;
  }
  void move_to(eng::Vec2 px, int steps = 20) {
    const eng::Vec2 from = m_at;
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / steps;
      m_at = {from.x + (px.x - from.x) * t, from.y + (px.y - from.y) * t};
      run.engine().pointer({eng::PointerEvent::Move, 0, m_at});
      run.frames(1);
    }
  }
  void up() {
    run.engine().pointer({eng::PointerEvent::Up, 0, m_at});
    run.frames(1);
  }
  /// Drags the letter from its centre onto place k and lets go there.
  void drag_onto(int k) {
    down(screen_of(x()));
    move_to(screen_of(place(k)));
    up();
  }
  /// Fills the task place; returns the letter it held.
  int fill() {
    const int want = letter(task());
    drag_onto(task());
    return want;
  }
  /// Runs until the drag letter shows again after a full board (bounded); returns the seconds it took.
  double until_new_board() {
    const double from = run.engine().time();
    for (int i = 0; i < 600 && !image(x()).shown; ++i) run.frames(1);
    return run.engine().time() - from;
  }
  /// Lets the prompt or praise on the game's audio source play out (bounded).
  void let_play() {
    for (int i = 0; i < 600 && run.obj("Canvas").get<eng::AudioSource>()->is_playing(); ++i) run.frames(1);
  }

 private:
  eng::Vec2 m_at{};
};

struct DealCase {
  const char* name;
  int level;
  bool cumulative;
  int first, last;
};

class MemoryDeal : public ::testing::TestWithParam<DealCase> {};

TEST_P(MemoryDeal, EveryBoardShowsThreeDifferentLettersOfTheRangeAndTheDragLetterIsTheTaskPlaces) {
  const DealCase& c = GetParam();
  Memory m(c.level, c.cumulative);
  EXPECT_EQ(m.game().diapazon_nachalo, c.first);
  EXPECT_EQ(m.game().diapazon_kones, c.last);
  std::set<int> seen;
  for (int board = 0; board < 60; ++board) {
    if (board > 0) m.run.call("zapominalka.novoezadanie");
    std::set<int> on_board;
    for (int k = 1; k <= 3; ++k) {
      const int n = m.letter(k);
      ASSERT_GE(n, c.first);
      ASSERT_LE(n, c.last);
      on_board.insert(n);
      seen.insert(n);
      EXPECT_EQ(m.sprite(m.place(k)), "Bukvi/pustie/" + std::to_string(n));
    }
    EXPECT_EQ(on_board.size(), 3u) << "board " << board;
    ASSERT_GE(m.task(), 1);
    ASSERT_LE(m.task(), 3);
    EXPECT_EQ(m.sprite(m.x()), "Bukvi/" + std::to_string(m.letter(m.task())));
  }
  // Over many boards every letter of the range turns up (with the option, from letter 1).
  EXPECT_EQ(static_cast<int>(seen.size()), c.last - c.first + 1);
  EXPECT_EQ(*seen.begin(), c.first);
}

INSTANTIATE_TEST_SUITE_P(Levels, MemoryDeal,
                         ::testing::Values(DealCase{"level1", 1, false, 1, 3}, DealCase{"level2", 2, false, 4, 7},
                                           DealCase{"level1_cumulative", 1, true, 1, 3},
                                           DealCase{"level3_cumulative", 3, true, 1, 11},
                                           DealCase{"level7", 7, false, 24, 28},
                                           DealCase{"level9_is_7", 9, false, 24, 28}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Memory, AFullBoardFilledByDraggingThenPraiseAndANewBoard) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Memory m(1, false, false, seed);
    std::set<int> filled;
    std::array<int, 29> filled_letters{};
    for (int step = 1; step <= 3; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      // Over a wrong place first: nothing changes, the letter stays where it was let go, at depth 20.
      if (step < 3) {
        const int wrong = m.wrong_place();
        const std::string before = m.sprite(m.place(wrong));
        const int vib = m.vibrations(), task = m.task();
        m.drag_onto(wrong);
        EXPECT_EQ(m.task(), task);
        EXPECT_EQ(m.vibrations(), vib);
        EXPECT_EQ(m.sprite(m.place(wrong)), before);
        EXPECT_NEAR(m.x().world_position().x, m.place(wrong).world_position().x, 0.5);
        EXPECT_EQ(m.x().world_position().z, zapominalka::kZOtpuska);
      }
      const int k = m.task();
      ASSERT_FALSE(filled.count(k)) << "the task is never a filled place";
      const int n = m.fill();
      filled.insert(k);
      ++filled_letters[static_cast<std::size_t>(n)];
      EXPECT_EQ(m.sprite(m.place(k)), "Bukvi/belie/" + std::to_string(n));
      EXPECT_EQ(m.image(m.place(k)).color, m.game().tsvet_dlya_bukvi[static_cast<std::size_t>(n)]);
      EXPECT_EQ(m.letter(k), 111);
      EXPECT_EQ(m.vibrations(), step);
      // Home again at once.
      EXPECT_NEAR(m.x().world_position().x, d::poziciya_zadaniya.x, 0.5);
      EXPECT_NEAR(m.x().world_position().y, d::poziciya_zadaniya.y, 0.5);
      if (step < 3) {
        // The next task is an unfilled place; the letter shows its letter and the task is spoken.
        EXPECT_FALSE(filled.count(m.task()));
        EXPECT_EQ(m.sprite(m.x()), "Bukvi/" + std::to_string(m.letter(m.task())));
        EXPECT_EQ(m.clip(), "naidi");
        EXPECT_TRUE(m.image(m.x()).shown);
      }
    }
    // The record counts each place filled for its letter, and nothing for the wrong places.
    EXPECT_EQ(recorded(platform::Tally::memory_filled), filled_letters);
    // Full: praise, the letter hidden, then a new board once the praise is over.
    EXPECT_EQ(m.clip().rfind("molodes_rus/molodes", 0), 0u) << m.clip();
    EXPECT_FALSE(m.image(m.x()).shown);
    const eng::Object* salut = m.run.scene().find("Canvas/x/salut");
    ASSERT_NE(salut, nullptr) << "fireworks on the letter";
    EXPECT_EQ(salut->get<eng::ParticleEffect>()->effect, "fireworks");
    // The new board comes as the praise ends.
    const double praise_at = m.run.engine().audio().events().back().time;
    const double praise_length = m.run.obj("Canvas").get<eng::AudioSource>()->clip->length;
    m.until_new_board();
    EXPECT_NEAR(m.run.engine().time() - praise_at, praise_length, 0.03);
    EXPECT_TRUE(m.image(m.x()).shown);
    for (int k = 1; k <= 3; ++k) EXPECT_NE(m.letter(k), 111);
    std::set<int> letters{m.letter(1), m.letter(2), m.letter(3)};
    EXPECT_EQ(letters, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(m.sprite(m.x()), "Bukvi/" + std::to_string(m.letter(m.task())));
    EXPECT_EQ(m.clip(), "naidi");
    EXPECT_EQ(check_invariants(m.run.engine()), std::nullopt);
    // The fireworks copy goes once it has served.
    m.run.seconds(4);
    EXPECT_EQ(m.run.scene().find("Canvas/x/salut"), nullptr);
  }
}

// On every screen shape the letter dragged onto a wrong place stays there and
// onto its own place fills it and goes home. A turn in the middle of a drag
// ends the drag and puts the letter at its home in the new layout, where the
// next drag fills its place.
TEST(MemoryShapes, TheLetterDraggedOntoItsPlaceFillsItOnEveryScreenAndAfterATurn) {
  const TurnCase cases[] = {
      {1071, 2379, 0, 0}, {768, 1024, 0, 0}, {2379, 1071, 0, 0}, {1024, 768, 0, 0}, {2379, 1071, 1071, 2379}};
  for (const TurnCase& k : cases) {
    SCOPED_TRACE(k.name());
    Memory m(1, false, false, 1, k.w, k.h);
    if (k.turned_w) {
      m.down(m.screen_of(m.x()));
      m.move_to(m.screen_of(m.place(m.wrong_place())), 10);
      m.run.engine().set_screen_size(k.turned_w, k.turned_h);
      m.run.frames(1);
      m.move_to({10, 10}, 5);  // the rest of that touch moves nothing
      m.up();
      const eng::Vec3 at = m.x().world_position();
      EXPECT_NEAR(at.x, d::poziciya_zadaniya.x, 0.5);
      EXPECT_NEAR(at.y, d::poziciya_zadaniya.y, 0.5);
      EXPECT_NEAR(m.home().y, m.run.engine().screen_h() * 0.75f, m.run.engine().screen_h() * 0.2f)
          << "home below the places of the upright board";
    }
    const int wrong = m.wrong_place();
    const std::string before = m.sprite(m.place(wrong));
    m.drag_onto(wrong);
    EXPECT_EQ(m.sprite(m.place(wrong)), before);
    EXPECT_EQ(m.vibrations(), 0);
    const int k_task = m.task();
    const int n = m.fill();
    EXPECT_EQ(m.sprite(m.place(k_task)), "Bukvi/belie/" + std::to_string(n));
    EXPECT_EQ(m.vibrations(), 1);
    EXPECT_NEAR(m.x().world_position().x, d::poziciya_zadaniya.x, 0.5);
    EXPECT_NEAR(m.x().world_position().y, d::poziciya_zadaniya.y, 0.5);
  }
}

TEST(Memory, EachRightContactVibratesUnlessVibrationIsSwitchedOff) {
  for (const bool off : {false, true}) {
    SCOPED_TRACE(off ? "switched off" : "on");
    Memory m(2, false, off);
    for (int i = 0; i < 3; ++i) m.fill();
    EXPECT_EQ(m.vibrations(), off ? 0 : 3);
  }
}

TEST(Memory, TheContactHappensWhileDraggingAndEndsTheDrag) {
  Memory m;
  const int k = m.task();
  m.down(m.screen_of(m.x()));
  m.move_to(m.screen_of(m.place(k)));
  // Filled before the finger lifts; the letter is home and the finger moves it no more.
  EXPECT_EQ(m.letter(k), 111);
  const eng::Vec3 home = m.x().world_position();
  m.move_to({100, 100});
  EXPECT_EQ(m.x().world_position().x, home.x);
  EXPECT_EQ(m.x().world_position().y, home.y);
  m.up();
  EXPECT_EQ(m.x().world_position().x, home.x);
  EXPECT_EQ(m.x().world_position().y, home.y);
}

TEST(Memory, LetGoTheLetterStaysInsideTheScreensWorldRectangleAtDepth20) {
  Memory m;
  const eng::Engine& e = m.run.engine();
  const eng::Vec2 corner = e.screen_to_world({static_cast<float>(e.screen_w()), 0});  // (W, H)
  struct Row {
    eng::Vec2 grab;  // where on the letter the finger takes it, from its centre (world units)
    eng::Vec2 to;    // where the finger lets go (pixels)
    eng::Vec2 want;  // where the letter's centre rests (world units)
  };
  const float w = corner.x, h = corner.y;
  const float sw = static_cast<float>(e.screen_w()), sh = static_cast<float>(e.screen_h());
  const eng::Vec2 mid = e.world_to_screen({0, 0});
  const Row rows[] = {
      {{-100, 0}, {sw - 1, mid.y}, {w, 0}},    // taken by its left edge, let go at the right edge
      {{100, 0}, {0, mid.y}, {-w, 0}},         // and the other way
      {{0, 100}, {mid.x, 0}, {0, h - 100}},    // upwards: its centre is still inside
      {{-70, 70}, {sw - 1, sh - 1}, {w, -h}},  // into a corner, beyond it by the grab
      {{0, 0}, {mid.x + 60, mid.y}, {60 / e.pixels_per_unit(), 0}},
  };
  for (const Row& r : rows) {
    m.x().set_world_position(d::poziciya_zadaniya);
    m.run.frames(1);
    const eng::Vec3 c = m.x().world_position();
    m.down(e.world_to_screen({c.x + r.grab.x, c.y + r.grab.y}));
    m.move_to(r.to);
    m.up();
    const eng::Vec3 p = m.x().world_position();
    EXPECT_NEAR(p.x, r.want.x, 1.5) << r.to.x << "," << r.to.y;
    EXPECT_NEAR(p.y, r.want.y, 1.5) << r.to.x << "," << r.to.y;
    EXPECT_EQ(p.z, zapominalka::kZOtpuska);
  }
}

TEST(Memory, AFilledPlaceKeepsItsOwnLettersColourThroughTheBoardAndTheNextOnes) {
  Memory m(2);
  std::vector<std::pair<int, int>> fills;  // place, letter
  for (int i = 0; i < 3; ++i) {
    const int k = m.task();
    fills.emplace_back(k, m.fill());
    // Every place filled so far keeps its own letter's colour after each later fill.
    for (const auto& [place, n] : fills)
      EXPECT_EQ(m.image(m.place(place)).color, m.game().tsvet_dlya_bukvi[static_cast<std::size_t>(n)])
          << "place " << place << " after fill " << i + 1;
  }
  m.until_new_board();
  // A new board changes the places' pictures only.
  for (const auto& [place, n] : fills) {
    EXPECT_EQ(m.image(m.place(place)).color, m.game().tsvet_dlya_bukvi[static_cast<std::size_t>(n)]);
    EXPECT_EQ(m.sprite(m.place(place)), "Bukvi/pustie/" + std::to_string(m.letter(place)));
  }
  // Different letters, different colours: the table is the scene's, all 28 set.
  std::set<std::uint32_t> colours;
  for (int n = 1; n <= 28; ++n) {
    const eng::Color c = m.game().tsvet_dlya_bukvi[static_cast<std::size_t>(n)];
    colours.insert(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
  }
  EXPECT_EQ(colours.size(), 28u);
}

TEST(Memory, BetweenAFullBoardAndTheNextNeitherAContactNorAReminderDoesAnything) {
  Memory m;
  // Two places at once; the third just before the reminder (15 seconds from the deal) falls due.
  m.fill();
  m.fill();
  const int last = m.task();
  m.run.seconds(14.5 - m.run.engine().time());
  m.fill();
  ASSERT_FALSE(m.image(m.x()).shown) << "the board is full";
  ASSERT_EQ(m.clip().rfind("molodes_rus/molodes", 0), 0u);
  const std::size_t events_at_full = m.run.engine().audio().events().size();
  const int vib = m.vibrations();

  // A contact: dragging the hidden letter onto the filled place (it cannot be taken) ...
  m.down(m.screen_of(m.x()));
  m.move_to(m.screen_of(m.place(last)), 10);
  m.up();
  // ... and a contact handed to the handler directly.
  m.x().get<stolknovenie>()->on_trigger_enter(m.place(last));
  EXPECT_EQ(m.vibrations(), vib);
  const std::array<int, 29> filled = recorded(platform::Tally::memory_filled);
  EXPECT_EQ(std::accumulate(filled.begin(), filled.end(), 0), 3) << "the record counts no contact of a full board";
  EXPECT_EQ(m.task(), last);
  EXPECT_EQ(m.letter(last), 111);
  EXPECT_FALSE(m.image(m.x()).shown);
  EXPECT_NEAR(m.x().world_position().x, d::poziciya_zadaniya.x, 0.5);
  EXPECT_FALSE(m.x().get<eng::Collider>()->enabled());

  // The reminder falls due before the praise is over (this test needs that), and says nothing over it.
  m.until_new_board();
  ASSERT_GT(m.run.engine().time(), 15.2) << "the praise ended before the reminder was due";
  const auto& ev = m.run.engine().audio().events();
  std::size_t naidi = 0;
  for (std::size_t i = events_at_full; i < ev.size(); ++i)
    if (ev[i].clip == "naidi") ++naidi;
  EXPECT_EQ(naidi, 1u) << "only the new board's task";
  EXPECT_EQ(m.clip(), "naidi");
  // The new board's letter can be taken again and fills a place.
  EXPECT_TRUE(m.x().get<eng::Collider>()->enabled());
  const int k = m.task();
  const int n = m.fill();
  EXPECT_EQ(m.sprite(m.place(k)), "Bukvi/belie/" + std::to_string(n));
}

TEST(Memory, AQuickerFillCutsThePromptShortSoOnlyTheCurrentLetterIsNamed) {
  Memory m;
  const std::size_t from = m.run.engine().audio().events().size();
  m.fill();  // its prompt starts: "naidi", then the letter
  m.run.frames(5);
  m.fill();  // before that prompt named its letter
  const int now_asked = m.letter(m.task());
  m.let_play();
  m.run.frames(2);
  m.let_play();
  std::vector<std::string> names;
  const auto& ev = m.run.engine().audio().events();
  for (std::size_t i = from; i < ev.size(); ++i)
    if (ev[i].clip.rfind("zvuki_tsifr_rus/", 0) == 0 && ev[i].action == "play") names.push_back(ev[i].clip);
  EXPECT_EQ(names, std::vector<std::string>{"zvuki_tsifr_rus/" + std::to_string(now_asked)});
  // The third fill's praise is not spoken over either.
  m.fill();
  const std::string praise = m.clip();
  EXPECT_EQ(praise.rfind("molodes_rus/molodes", 0), 0u) << praise;
  for (int i = 0; i < 30; ++i) {
    m.run.frames(1);
    if (m.image(m.x()).shown) break;
    EXPECT_EQ(m.clip(), praise);
  }
}

TEST(Memory, WithoutATouchTheTaskIsSpokenAgainEvery15Seconds) {
  Memory m;
  m.run.seconds(48);
  std::vector<double> naidi;
  for (const auto& ev : m.run.engine().audio().events())
    if (ev.clip == "naidi" && ev.action == "play") naidi.push_back(ev.time);
  ASSERT_EQ(naidi.size(), 4u);  // the deal, then at 15, 30 and 45 seconds
  for (std::size_t i = 1; i < naidi.size(); ++i) EXPECT_NEAR(naidi[i] - naidi[i - 1], 15, 0.05);
  // Each time followed by the letter's name.
  const std::string name = "zvuki_tsifr_rus/" + std::to_string(m.letter(m.task()));
  EXPECT_EQ(m.clip(), name);
}

}  // namespace
}  // namespace talvesh::test

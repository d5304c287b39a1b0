// The tracing game through the real scene and pack: set-up of the level's
// first letter, strokes traced along the authored centre lines of every
// letter, leaving the path and rejoining it, chained stages, dots, stages
// that start on a new circle, finished letters, the buttons and the dump.
#include "games/tracing/pishem.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/dump.h"
#include "engine/circle_collider.h"
#include "engine/draw_list.h"
#include "engine/polygon_collider.h"
#include "shell/dlya_save.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

using d = dlya_save;
using tracing::part_name;
using tracing::stroke_table;

struct Tracing {
  AppRun run;
  explicit Tracing(int level, bool cumulative = false, std::pair<int, int> screen = {1280, 720}) {
    run.engine().set_screen_size(screen.first, screen.second);
    run.store().set_int("Uroven_igri", level);
    d::Uroven_igri = level;
    run.store().set_int("flag_izmenit_diapazon_tsifr", cumulative ? 111 : 100);
    d::flag_izmenit_diapazon_tsifr = cumulative;
    d::yazik = "_rus";  // as the start screen leaves it
    run.load("pishem");
    run.frames(1);
  }
  pishem& game() { return run.controller<pishem>(); }
  int letter() { return game().nomer_tsifri; }
  eng::Object& part(int n, int k) { return run.obj(part_name(n, k)); }
  eng::Image& part_image(int n, int k) { return *part(n, k).get<eng::Image>(); }
  eng::Image& circle(int n, int c) {
    return run.get<eng::Image>("Krug_" + std::to_string(n) + "_" + std::to_string(c));
  }
  // The authored centre line of a stroke part, in window pixels.
  std::vector<eng::Vec2> line(int n, int k) {
    std::vector<eng::Vec2> out;
    for (eng::Vec2 w : part(n, k).get<eng::LineRenderer>()->world_points())
      out.push_back(run.engine().world_to_screen(w));
    return out;
  }
  eng::Vec2 circle_px(int n, int c) {
    const eng::Vec3 w = circle(n, c).owner()->world_position();
    return run.engine().world_to_screen({w.x, w.y});
  }

  void down(eng::Vec2 px) {
    run.engine().pointer({eng::PointerEvent::Down, 0, px});
    run.frames(1);
  }
  void move(eng::Vec2 px) {
    run.engine().pointer({eng::PointerEvent::Move, 0, px});
    run.frames(1);
  }
  void up(eng::Vec2 px) {
    run.engine().pointer({eng::PointerEvent::Up, 0, px});
    run.frames(1);
  }
  void tap(eng::Vec2 px) {
    down(px);
    up(px);
  }
  // Moves the finger from a to b in steps of about 4 pixels, one a frame.
  void slide(eng::Vec2 a, eng::Vec2 b) {
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = std::max(1, static_cast<int>(len / 4));
    for (int i = 1; i <= steps; ++i) move(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
  }
  // Follows a line (window pixels) from its first point; `until` is the
  // share of its segments to follow.
  void follow(const std::vector<eng::Vec2>& l, double until = 1) {
    const auto last = static_cast<std::size_t>(std::lround(static_cast<double>(l.size() - 1) * until));
    for (std::size_t i = 0; i < last; ++i) slide(l[i], l[i + 1]);
  }
  // Writes stage k of the current letter as a child would: a dot is touched,
  // a traced stage drawn from its start to its end and the finger lifted.
  void write_stage(int k) {
    const int n = letter();
    const std::vector<eng::Vec2> l = line(n, k);
    if (l.size() == 1) return tap(l[0]);
    down(l[0]);
    follow(l);
    up(l.back());
  }
  void write_letter() {
    const int n = letter();
    for (int k = 0; k < stroke_table[static_cast<std::size_t>(n)].stages; ++k) write_stage(k);
  }
  int praises() {
    int count = 0;
    for (const auto& e : run.engine().audio().events())
      if (e.action == "play" && e.clip.find("/molodes") != std::string::npos) ++count;
    return count;
  }
  std::string last_clip() {
    const auto& ev = run.engine().audio().events();
    for (auto it = ev.rbegin(); it != ev.rend(); ++it)
      if (it->action == "play" && it->source == "Main Camera") return it->clip;
    return {};
  }
  bool tinted(int n) {
    for (int k = 0; k < stroke_table[static_cast<std::size_t>(n)].stages; ++k)
      if (!(part_image(n, k).color == stroke_table[static_cast<std::size_t>(n)].colour)) return false;
    return true;
  }
  int tinted_parts(int n) {
    int c = 0;
    for (int k = 0; k < stroke_table[static_cast<std::size_t>(n)].stages; ++k)
      c += part_image(n, k).color == stroke_table[static_cast<std::size_t>(n)].colour;
    return c;
  }
  bool shown(const eng::Image& i) { return i.shown; }
  // Next letter until letter n is current (the range must hold it).
  void go_to(int n) {
    for (int i = 0; i < alphabet::kol_bukv && letter() != n; ++i) run.call("pishem.prav_button");
    run.frames(1);
  }
  // The band's half width in window pixels.
  float reach_px() { return game().reach() * run.engine().pixels_per_unit(); }
};

// A line of window pixels in steps of about 4 pixels.
std::vector<eng::Vec2> dense(const std::vector<eng::Vec2>& l) {
  std::vector<eng::Vec2> out{l.front()};
  for (std::size_t i = 0; i + 1 < l.size(); ++i) {
    const int steps = std::max(1, static_cast<int>(std::hypot(l[i + 1].x - l[i].x, l[i + 1].y - l[i].y) / 4));
    for (int k = 1; k <= steps; ++k) out.push_back(l[i] + (l[i + 1] - l[i]) * (static_cast<float>(k) / steps));
  }
  return out;
}

// The line with a child's wobble across it: up to `amplitude` pixels to either
// side, a swing every few reaches, none at the two circles.
std::vector<eng::Vec2> wobbly(const std::vector<eng::Vec2>& l, float amplitude) {
  const std::vector<eng::Vec2> d = dense(l);
  std::vector<eng::Vec2> out;
  for (std::size_t i = 0; i < d.size(); ++i) {
    const eng::Vec2 a = d[i == 0 ? 0 : i - 1], b = d[std::min(i + 1, d.size() - 1)];
    const float len = std::max(1e-3f, std::hypot(b.x - a.x, b.y - a.y));
    const eng::Vec2 across{-(b.y - a.y) / len, (b.x - a.x) / len};
    const float u = static_cast<float>(i) / static_cast<float>(d.size() - 1);
    const float off = amplitude * std::sin(u * 3.14159265f) * std::sin(static_cast<float>(i) * 0.35f);
    out.push_back(d[i] + across * off);
  }
  return out;
}

TEST(TracingSetUp, BeginsWithTheGroupsFirstLetterAndLoadsTheRangesNames) {
  struct Case {
    int level;
    bool cumulative;
    int first, last, letter;
  } cases[] = {{3, false, 8, 11, 8}, {3, true, 1, 11, 8}, {1, true, 1, 3, 1}, {7, false, 24, 28, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + (c.cumulative ? " cumulative" : ""));
    Tracing t(c.level, c.cumulative);
    pishem& g = t.game();
    EXPECT_EQ(g.diapazon_nachalo, c.first);
    EXPECT_EQ(g.diapazon_kones, c.last);
    EXPECT_EQ(t.letter(), c.letter);
    EXPECT_EQ(g.nomer_etapa, 0);
    EXPECT_EQ(g.kolich_etapov, stroke_table[static_cast<std::size_t>(c.letter)].stages);
    EXPECT_TRUE(g.color == stroke_table[static_cast<std::size_t>(c.letter)].colour);
    EXPECT_TRUE(g.line->start_color == g.color && g.line->end_color == g.color);
    for (int n = 1; n <= alphabet::kol_bukv; ++n)
      EXPECT_EQ(g.zvuk_tsifri[static_cast<std::size_t>(n)] != nullptr, n >= c.first && n <= c.last) << n;
    EXPECT_EQ(g.zvuk_tsifri[static_cast<std::size_t>(c.letter)]->path, "zvuki_tsifr_rus/" + std::to_string(c.letter));
    EXPECT_FALSE(g.start_);
    // "napishi" first, the letter's name once it has played.
    EXPECT_EQ(t.last_clip(), "napishi");
    t.run.seconds(4);
    EXPECT_EQ(t.last_clip(), "zvuki_tsifr_rus/" + std::to_string(c.letter));
  }
  Tracing at3(3, true);
  EXPECT_EQ(at3.run.get<eng::Text>("Canvas/Uchim").text, std::string("ا - ذ ر ز"));
}

TEST(TracingSetUp, OnlyTheCurrentLettersPartsAndItsFirstStagesCirclesAreShown) {
  Tracing t(5);  // letter 16: stages 0->1 and 2->3
  ASSERT_EQ(t.letter(), 16);
  for (int n = 1; n <= alphabet::kol_bukv; ++n) {
    SCOPED_TRACE(n);
    const tracing::letter_row& row = stroke_table[static_cast<std::size_t>(n)];
    for (int k = 0; k < row.stages; ++k) {
      eng::Image& img = t.part_image(n, k);
      EXPECT_EQ(img.shown, n == 16);
      EXPECT_EQ(img.sprite_name(), n == 16 ? std::to_string(n) + "." + std::to_string(k + 1) : "");
      EXPECT_TRUE(n != 16 || img.color == (eng::Color{255, 255, 255, 255}));
      EXPECT_EQ(t.part(n, k).child(0)->get<eng::Image>()->shown, n == 16 && k == 0);
    }
    for (int c = 0; c < row.circles; ++c) EXPECT_EQ(t.circle(n, c).shown, n == 16 && c < 2) << c;
  }
  // Every part's band and every circle of the range's letters has its collider
  // in the scene's world; only those of the current stage are switched on.
  for (int n = 1; n <= alphabet::kol_bukv; ++n) {
    const tracing::letter_row& row = stroke_table[static_cast<std::size_t>(n)];
    const bool in_range = n >= 16 && n <= 19;
    for (int k = 0; k < row.stages; ++k) {
      const std::vector<eng::PolygonCollider*> band = t.part(n, k).get_in_children<eng::PolygonCollider>();
      ASSERT_EQ(band.empty(), !in_range) << part_name(n, k);
      for (eng::PolygonCollider* c : band) {
        EXPECT_TRUE(c->attached()) << part_name(n, k);
        EXPECT_EQ(c->enabled(), n == 16 && k == 0) << part_name(n, k);
      }
    }
    for (int c = 0; c < row.circles; ++c) {
      auto* collider = t.circle(n, c).owner()->get<eng::CircleCollider>();
      ASSERT_EQ(collider != nullptr, in_range);
      if (!collider) continue;
      EXPECT_TRUE(collider->attached());
      EXPECT_EQ(collider->enabled(), n == 16 && c < 2);
    }
  }
  EXPECT_EQ(t.circle(16, 0).sprite_name(), "krug_sinii");
  EXPECT_EQ(t.circle(16, 1).sprite_name(), "krug_krasnii");
  EXPECT_EQ(t.part(16, 0).child(0)->get<eng::Image>()->sprite_name(), "16s.1");
}

// Every letter written along its authored lines is finished: every part in
// the letter's colour, its circles hidden, one praise.
TEST(TracingLetters, EveryLetterTracedAlongItsLinesIsFinishedWithPraise) {
  Tracing t(7, true);  // letters 1 to 28, beginning at 24
  for (int i = 0; i < alphabet::kol_bukv; ++i) {
    const int n = t.letter();
    SCOPED_TRACE(n);
    const int before = t.praises();
    t.write_letter();
    EXPECT_TRUE(t.tinted(n));
    EXPECT_EQ(t.praises(), before + 1);
    EXPECT_EQ(t.game().nomer_etapa, stroke_table[static_cast<std::size_t>(n)].stages - 1);
    for (int c = 0; c < stroke_table[static_cast<std::size_t>(n)].circles; ++c) EXPECT_FALSE(t.circle(n, c).shown);
    t.run.call("pishem.prav_button");
    t.run.frames(1);
  }
  EXPECT_EQ(t.letter(), 24);
}

// The point at share u of a line's length.
eng::Vec2 along(const std::vector<eng::Vec2>& l, double u) {
  double total = 0;
  for (std::size_t i = 0; i + 1 < l.size(); ++i) total += std::hypot(l[i + 1].x - l[i].x, l[i + 1].y - l[i].y);
  double want = u * total;
  for (std::size_t i = 0; i + 1 < l.size(); ++i) {
    const double len = std::hypot(l[i + 1].x - l[i].x, l[i + 1].y - l[i].y);
    if (want <= len && len > 0) return l[i] + (l[i + 1] - l[i]) * static_cast<float>(want / len);
    want -= len;
  }
  return l.back();
}

// The line from share u0 to share u1 of its length, in steps of about 4 pixels.
std::vector<eng::Vec2> piece(const std::vector<eng::Vec2>& l, double u0, double u1) {
  std::vector<eng::Vec2> out;
  const std::vector<eng::Vec2> d = dense(l);
  for (std::size_t i = 0; i < d.size(); ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(d.size() - 1);
    if (u >= u0 && u <= u1) out.push_back(d[i]);
  }
  return out;
}

// Where a stroke bends back close to itself (a loop, a bowl, a head), the
// finger can cut across from one part of it to a later one without leaving
// the band and reach the end circle without writing the stroke: that is not
// the letter. The whole stroke, wobbly or not, is.
struct ShortcutCase {
  int letter, stage;
  double from, to;  // the finger cuts straight across from this share of the stroke to that one
};

TEST(TracingCoverage, ACutAcrossABendDoesNotWriteTheStageTheWholeStrokeDoes) {
  const ShortcutCase cases[] = {
      {26, 0, 0, 1},        // the loop of ha: its circles lie close together
      {14, 0, 0.025, 0.9},  // sad's loop
      {15, 0, 0.025, 0.9},  // dad's loop
      {16, 0, 0, 0.925},    // ta's loop
      {24, 0, 0, 0.975},    // mim's head
      {27, 1, 0, 0.875},    // the tail of waw
      {20, 1, 0, 0.5},      // the bowl of fa after its head
      {21, 1, 0, 0.525},    // the bowl of qaf after its head
  };
  Tracing t(7, true);  // letters 1 to 28
  for (const ShortcutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.letter) + "." + std::to_string(c.stage));
    t.go_to(c.letter);
    ASSERT_EQ(t.letter(), c.letter);
    const tracing::stage_row& s = stroke_table[static_cast<std::size_t>(c.letter)].stage[c.stage];
    const std::vector<eng::Vec2> l = t.line(c.letter, c.stage);
    const eng::Vec2 to = t.circle_px(c.letter, s.to);
    std::vector<eng::Vec2> cut = piece(l, 0, c.from);
    const std::vector<eng::Vec2> jump = dense({along(l, c.from), along(l, c.to)});
    cut.insert(cut.end(), jump.begin(), jump.end());
    const std::vector<eng::Vec2> rest = piece(l, c.to, 1);
    cut.insert(cut.end(), rest.begin(), rest.end());
    cut.push_back(to);
    // The stroke and a wobble across it of most of the band's half width.
    const std::vector<eng::Vec2> whole = dense(l), wobbling = wobbly(l, t.reach_px() * 0.7f);
    struct Stroke {
      const char* what;
      const std::vector<eng::Vec2>& points;
      bool writes;
    } strokes[] = {{"cut across", cut, false}, {"whole", whole, true}, {"wobbly", wobbling, true}};
    for (const Stroke& st : strokes) {
      SCOPED_TRACE(st.what);
      for (int k = 0; k < c.stage; ++k) t.write_stage(k);
      ASSERT_EQ(t.game().nomer_etapa, c.stage);
      t.down(st.points.front());
      for (eng::Vec2 p : st.points) t.move(p);
      t.move(to);
      EXPECT_EQ(t.tinted_parts(c.letter), c.stage + (st.writes ? 1 : 0));
      if (!st.writes) {
        // On the band all the way and on the end circle now, yet not written.
        EXPECT_TRUE(t.game().start_);
        EXPECT_FALSE(t.game().flag_vishel);
        EXPECT_LT(t.game().pokrytie().share(), tracing::kMinCoverage);
        EXPECT_EQ(t.game().nomer_etapa, c.stage);
        EXPECT_TRUE(t.circle(c.letter, s.to).shown);
      }
      t.up(to);
      t.run.call("pishem.steret");
      t.run.frames(1);
    }
  }
}

struct OffPathCase {
  const char* what;
  double left_at;   // share of the line followed before leaving
  bool rejoin;      // come back to where the finger left
  bool skip_ahead;  // come back onto the part further on instead
  bool finished;
};

class TracingOffPath : public ::testing::TestWithParam<OffPathCase> {};

TEST_P(TracingOffPath, AStageLeftWithoutRejoiningIsNotFinished) {
  const OffPathCase& c = GetParam();
  Tracing t(1);
  ASSERT_EQ(t.letter(), 1);
  const std::vector<eng::Vec2> l = t.line(1, 0);
  const eng::Vec2 a = l.front(), b = l.back();
  const eng::Vec2 leave = a + (b - a) * static_cast<float>(c.left_at);
  const eng::Vec2 away = leave + eng::Vec2{200, 0};  // well off the band
  t.down(a);
  t.slide(a, leave);
  const std::size_t accepted = t.game().pointsList.size();
  t.move(away);
  EXPECT_TRUE(t.game().flag_vishel);
  if (c.rejoin) {
    t.move(leave + eng::Vec2{2, 1});
    EXPECT_FALSE(t.game().flag_vishel);
  } else if (c.skip_ahead) {
    t.move(leave + (b - leave) * 0.5f);
    EXPECT_TRUE(t.game().flag_vishel);
    EXPECT_EQ(t.game().pointsList.size(), accepted);  // nothing added out there
  }
  t.slide(t.game().mousePos == eng::Vec2{} ? away : t.run.engine().world_to_screen(t.game().mousePos), b);
  EXPECT_EQ(t.tinted(1), c.finished);
  EXPECT_EQ(t.praises(), c.finished ? 1 : 0);
  // The end circle stays shown and waits while the stage is not written.
  EXPECT_EQ(t.circle(1, 1).shown, !c.finished);
  t.up(b);
}

INSTANTIATE_TEST_SUITE_P(Cases, TracingOffPath,
                         ::testing::Values(OffPathCase{"straight on to the end circle from far away", 0.4, false, false,
                                                       false},
                                           OffPathCase{"back on the part further on", 0.3, false, true, false},
                                           OffPathCase{"back where it left, then on", 0.4, true, false, true}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(TracingStroke, ATouchDownAnywhereButTheStartCircleDrawsNothingAndClearsTheLine) {
  Tracing t(1);
  const std::vector<eng::Vec2> l = t.line(1, 0);
  t.down(l[0]);
  t.slide(l[0], l[0] + (l[1] - l[0]) * 0.3f);
  t.up(l[0]);
  ASSERT_GT(t.game().line->vertex_count(), 3u);  // the line stays once lifted
  const eng::Vec2 where[] = {l.back(), l[0] + (l[1] - l[0]) * 0.5f, {20, 20}};
  for (eng::Vec2 p : where) {
    t.down(p);
    EXPECT_FALSE(t.game().start_);
    EXPECT_EQ(t.game().line->vertex_count(), 0u);
    EXPECT_TRUE(t.game().pointsList.empty());
    t.up(p);
  }
  // Holding still on the path adds the first point only.
  t.down(l[0]);
  for (int i = 0; i < 10; ++i) t.run.frames(1);
  EXPECT_EQ(t.game().pointsList.size(), 1u);
  EXPECT_FALSE(t.game().flag_vishel);
}

TEST(TracingStroke, StraightFromTheStartCircleOntoTheEndCircleFinishesTheStage) {
  Tracing t(1);
  t.down(t.circle_px(1, 0));
  t.move(t.circle_px(1, 1));
  EXPECT_TRUE(t.tinted(1));
  EXPECT_EQ(t.praises(), 1);
}

TEST(TracingStages, ChainedStagesGoOnWithoutLiftingAndADotEndsTheLetter) {
  Tracing t(2);
  t.run.call("pishem.prav_button");  // letter 5: 0->1, 1->2, dot 3
  ASSERT_EQ(t.letter(), 5);
  const std::vector<eng::Vec2> l0 = t.line(5, 0), l1 = t.line(5, 1);
  t.down(l0[0]);
  t.follow(l0);
  // Stage 0 is written with the finger on circle 1, the start of stage 1.
  EXPECT_EQ(t.game().nomer_etapa, 1);
  EXPECT_TRUE(t.game().start_);
  ASSERT_FALSE(t.game().pointsList.empty());
  const eng::Vec3 c1 = t.circle(5, 1).owner()->world_position();
  const eng::Vec2 first = t.game().pointsList.front();
  EXPECT_LT(std::hypot(first.x - c1.x, first.y - c1.y), 45);  // the new stroke began on circle 1
  EXPECT_EQ(t.circle(5, 1).sprite_name(), "krug_sinii");
  EXPECT_EQ(t.circle(5, 2).sprite_name(), "krug_krasnii");
  t.follow(l1);
  // Stage 1 ends on circle 2; the dot's circle 3 is not under the finger.
  EXPECT_EQ(t.game().nomer_etapa, 2);
  EXPECT_FALSE(t.game().start_);
  EXPECT_EQ(t.tinted_parts(5), 2);
  EXPECT_EQ(t.circle(5, 3).sprite_name(), "krug_sinii");
  EXPECT_EQ(t.praises(), 0);
  t.up(l1.back());
  t.tap(t.circle_px(5, 3));
  EXPECT_TRUE(t.tinted(5));
  EXPECT_EQ(t.praises(), 1);
}

TEST(TracingStages, EachDotIsATouchAndTheNextDotsCircleTurnsBlue) {
  Tracing t(1);
  t.run.call("pishem.prav_button");
  t.run.call("pishem.prav_button");  // letter 3: 0->1, dots 2 and 3
  ASSERT_EQ(t.letter(), 3);
  t.write_stage(0);
  EXPECT_EQ(t.game().nomer_etapa, 1);
  t.tap(t.circle_px(3, 2));
  EXPECT_EQ(t.game().nomer_etapa, 2);
  EXPECT_EQ(t.tinted_parts(3), 2);
  EXPECT_TRUE(t.circle(3, 3).shown);
  EXPECT_EQ(t.circle(3, 3).sprite_name(), "krug_sinii");
  EXPECT_FALSE(t.circle(3, 2).shown);
  EXPECT_EQ(t.praises(), 0);
  t.tap(t.circle_px(3, 3));
  EXPECT_TRUE(t.tinted(3));
  EXPECT_EQ(t.praises(), 1);
}

// Letters 16, 17 and 22: the second traced stage starts on circle 2, not on
// the circle where the first ended.
TEST(TracingStages, AStageOnANewCircleStartsOnlyThere) {
  struct Case {
    int level, presses, letter;
  } cases[] = {{5, 0, 16}, {5, 1, 17}, {6, 2, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    Tracing t(c.level);
    for (int i = 0; i < c.presses; ++i) t.run.call("pishem.prav_button");
    ASSERT_EQ(t.letter(), c.letter);
    t.write_stage(0);
    EXPECT_EQ(t.game().nomer_etapa, 1);
    EXPECT_FALSE(t.game().start_);
    EXPECT_FALSE(t.circle(c.letter, 1).shown);
    EXPECT_TRUE(t.circle(c.letter, 2).shown);
    t.down(t.circle_px(c.letter, 1));  // where stage 0 ended: nothing
    EXPECT_FALSE(t.game().start_);
    t.up(t.circle_px(c.letter, 1));
    t.write_stage(1);
    EXPECT_EQ(t.tinted_parts(c.letter), 2);
  }
}

TEST(TracingStages, LetterThirteenHasSixStagesTheLastThreeDots) {
  Tracing t(4);
  t.run.call("pishem.prav_button");  // 13
  ASSERT_EQ(t.letter(), 13);
  EXPECT_EQ(t.game().kolich_etapov, 6);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(tracing::is_dot_part(part_name(13, k)), k >= 3);
    t.write_stage(k);
    EXPECT_EQ(t.tinted_parts(13), k + 1);
  }
  EXPECT_EQ(t.praises(), 1);
}

TEST(TracingFinished, AFinishedLetterIgnoresTouchesUntilAButton) {
  Tracing t(1);
  t.run.call("pishem.prav_button");  // letter 2: ends with a dot
  t.write_letter();
  ASSERT_TRUE(t.tinted(2));
  // The copies left on the final dot go at the next touch-down; nothing else changes.
  EXPECT_EQ(t.game().owner()->child_count(), 2u);
  for (eng::Vec2 p : {t.circle_px(2, 0), t.circle_px(2, 2), t.line(2, 0)[3]}) {
    t.down(p);
    t.slide(p, p + eng::Vec2{30, 0});
    EXPECT_FALSE(t.game().start_);
    EXPECT_EQ(t.game().line->vertex_count(), 0u);
    t.up(p);
  }
  EXPECT_EQ(t.game().owner()->child_count(), 0u);
  EXPECT_TRUE(t.tinted(2));
  EXPECT_EQ(t.praises(), 1);
  // Erase: white again from stage 0, and the prompt and the name again.
  t.run.call("pishem.steret");
  t.run.frames(1);
  EXPECT_EQ(t.tinted_parts(2), 0);
  EXPECT_EQ(t.game().nomer_etapa, 0);
  EXPECT_TRUE(t.circle(2, 0).shown);
  EXPECT_TRUE(t.circle(2, 1).shown);
  EXPECT_FALSE(t.circle(2, 2).shown);
  EXPECT_EQ(t.last_clip(), "napishi");
  t.run.seconds(4);
  EXPECT_EQ(t.last_clip(), "zvuki_tsifr_rus/2");
  t.write_letter();
  EXPECT_EQ(t.praises(), 2);
}

TEST(TracingButtons, NextAndPreviousWrapWithinTheRange) {
  struct Case {
    int level;
    bool cumulative;
    const char* presses;  // R next, L previous
    std::vector<int> letters;
  } cases[] = {
      {1, false, "RRRL", {2, 3, 1, 3}},
      {1, false, "L", {3}},
      {3, true, "RRRR", {9, 10, 11, 1}},
      {3, true, "L", {7}},
      {7, false, "RRRRRR", {25, 26, 27, 28, 24, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + c.presses);
    Tracing t(c.level, c.cumulative);
    for (std::size_t i = 0; i < c.letters.size(); ++i) {
      t.run.call(c.presses[i] == 'R' ? "pishem.prav_button" : "pishem.lev_button");
      t.run.frames(1);
      const int n = c.letters[i];
      EXPECT_EQ(t.letter(), n);
      EXPECT_EQ(d::obuchalka_tsifra, n);
      EXPECT_TRUE(t.game().color == stroke_table[static_cast<std::size_t>(n)].colour);
      EXPECT_TRUE(t.part_image(n, 0).shown);
      EXPECT_EQ(t.last_clip(), "napishi");
    }
  }
}

TEST(TracingButtons, ALetterLeftHalfWrittenComesBackWhite) {
  Tracing t(2);  // letter 4
  t.write_stage(0);
  t.tap(t.circle_px(4, 2));
  ASSERT_EQ(t.tinted_parts(4), 2);
  t.run.call("pishem.prav_button");
  t.run.call("pishem.lev_button");
  EXPECT_EQ(t.letter(), 4);
  EXPECT_EQ(t.tinted_parts(4), 0);
  EXPECT_EQ(t.game().nomer_etapa, 0);
  EXPECT_FALSE(t.circle(4, 2).shown);
  for (int n : {5}) EXPECT_FALSE(t.part_image(n, 0).shown);
}

// ---- The record of play ----

// F writes the letter on show to the end, B begins it (half its first stage),
// T touches the paper beside it, N and P go to the next and previous letter,
// E erases, Q leaves the scene. The record counts each letter written and each
// one left or erased once begun and before it was written.
TEST(TracingRecord, CountsLettersWrittenAndLettersGivenUp) {
  struct Case {
    const char* acts;
    std::vector<int> finished, given_up;  // letters, once per count
  } cases[] = {
      {"F", {1}, {}},  {"FNF", {1, 2}, {}}, {"BN", {}, {1}},  {"NBP", {}, {2}},        {"BEF", {1}, {1}},
      {"FE", {1}, {}}, {"TN", {}, {}},      {"NBQ", {}, {2}}, {"FEBEBN", {1}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acts);
    Tracing t(1);
    for (const char a : std::string(c.acts)) {
      const int n = t.letter();
      if (a == 'F') t.write_letter();
      if (a == 'B') {
        t.down(t.line(n, 0)[0]);
        t.follow(t.line(n, 0), 0.4);
        t.up(t.line(n, 0)[0]);
      }
      if (a == 'T') t.tap(t.circle_px(n, 0) + eng::Vec2{0, 200});
      if (a == 'N') t.run.call("pishem.prav_button");
      if (a == 'P') t.run.call("pishem.lev_button");
      if (a == 'E') t.run.call("pishem.steret");
      if (a == 'Q') t.run.load("zastavka");
      t.run.frames(1);
    }
    std::array<int, 29> finished{}, given_up{};
    for (int n : c.finished) ++finished[static_cast<std::size_t>(n)];
    for (int n : c.given_up) ++given_up[static_cast<std::size_t>(n)];
    EXPECT_EQ(recorded(platform::Tally::tracing_finished), finished);
    EXPECT_EQ(recorded(platform::Tally::tracing_given_up), given_up);
  }
}

// The dump gives every stroke part of all 28 letters, shown or not, its
// centre line in window pixels, from its start circle (a dot: its one point).
TEST(TracingDump, EveryStrokePartCarriesItsCentreLineInWindowPixels) {
  for (auto screen : {std::pair{1280, 720}, std::pair{768, 1024}}) {
    Tracing t(1, false, screen);
    const nlohmann::json dump = make_dump(t.run.engine());
    int parts = 0;
    for (const auto& o : dump["objects"]) {
      const std::string name = o["name"];
      if (name.rfind("Image_", 0) != 0) continue;
      ++parts;
      ASSERT_TRUE(o.contains("line")) << name;
      const int n = std::stoi(name.substr(6));
      const int k = std::stoi(name.substr(name.rfind('_') + 1));
      const auto& l = o["line"];
      EXPECT_EQ(l.size() == 1, tracing::is_dot_part(name)) << name;
      const tracing::stage_row& s = stroke_table[static_cast<std::size_t>(n)].stage[static_cast<std::size_t>(k)];
      const eng::Vec2 from = t.circle_px(n, s.from), to = t.circle_px(n, s.to);
      EXPECT_NEAR(l.front()[0].get<float>(), from.x, 0.2) << name;
      EXPECT_NEAR(l.front()[1].get<float>(), from.y, 0.2) << name;
      EXPECT_NEAR(l.back()[0].get<float>(), to.x, 0.2) << name;
      EXPECT_NEAR(l.back()[1].get<float>(), to.y, 0.2) << name;
      for (const auto& p : l) {
        EXPECT_GE(p[0].get<float>(), 0);
        EXPECT_LE(p[0].get<float>(), screen.first);
      }
    }
    int stages = 0;
    for (int n = 1; n <= alphabet::kol_bukv; ++n) stages += stroke_table[static_cast<std::size_t>(n)].stages;
    EXPECT_EQ(parts, stages);
  }
}

TEST(TracingLine, TheLineFollowsTheFingerAtItsWidthAndColour) {
  struct Case {
    std::pair<int, int> screen;
    float width;
  } cases[] = {
      {{1920, 1080}, 18}, {{1024, 768}, tracing::line_width(1024, 768)}, {{720, 1280}, tracing::kMinLineWidth}};
  for (const Case& c : cases) {
    Tracing t(1, false, c.screen);
    // The line grows with the letter where a portrait screen lays it out
    // larger, and with the letter's zoom.
    const float width = c.width * t.game().fit(1).zoomed_scale() * t.game().mir();
    EXPECT_GE(width, c.width);
    EXPECT_FLOAT_EQ(t.game().line->start_width, width);
    EXPECT_FLOAT_EQ(t.game().line->end_width, width);
    const std::vector<eng::Vec2> l = t.line(1, 0);
    t.down(l[0]);
    t.slide(l[0], l[0] + (l[1] - l[0]) * 0.5f);
    const auto& pts = t.game().line->points();
    ASSERT_EQ(pts.size(), t.game().pointsList.size());
    ASSERT_GT(pts.size(), 5u);
    // The newest point is where the finger is now, and the tip's circle copy with it.
    const eng::Vec2 finger = t.run.engine().screen_to_world(l[0] + (l[1] - l[0]) * 0.5f);
    EXPECT_NEAR(pts.back().x, finger.x, 1e-3);
    EXPECT_NEAR(pts.back().y, finger.y, 1e-3);
    ASSERT_EQ(t.game().owner()->child_count(), 2u);
    const eng::Vec3 tip = t.game().owner()->child(1)->world_position();
    EXPECT_NEAR(tip.x, finger.x, 1e-3);
    EXPECT_NEAR(tip.y, finger.y, 1e-3);
    EXPECT_TRUE(t.game().owner()->child(1)->get<eng::Image>()->color == stroke_table[1].colour);
    // The frame's picture holds the band, in the letter's colour, reaching the finger.
    const eng::DrawList& list = t.run.engine().build_draw_list();
    std::size_t corners = 0;
    float nearest = 1e9f;
    const eng::Vec2 finger_px = t.run.engine().world_to_screen(finger);
    for (const eng::DrawItem& it : list.items()) {
      if (it.type != eng::DrawItem::Type::Triangles) continue;
      corners += list.indices_of(it).size();
      for (const eng::DrawVertex& v : list.vertices_of(it)) {
        EXPECT_TRUE(v.color == stroke_table[1].colour);
        nearest = std::min(nearest, std::hypot(v.position.x - finger_px.x, v.position.y - finger_px.y));
      }
    }
    EXPECT_GT(corners, 3 * pts.size());
    EXPECT_LE(nearest, width * t.run.engine().pixels_per_unit() * 0.5f + 0.01f);
    // Lifted and touched down elsewhere: the line is gone from the picture.
    t.up(l[0]);
    t.down({5, 5});
    for (const eng::DrawItem& it : t.run.engine().build_draw_list().items())
      EXPECT_NE(it.type, eng::DrawItem::Type::Triangles);
    t.up({5, 5});
  }
}

// The stroke of every letter can be seen on the white letter: its line and
// circles in the letter's colour where that colour stands out against white,
// and otherwise edged in a darker shade of it that does.
TEST(TracingLine, EveryLettersStrokeStandsOutAgainstTheWhiteLetter) {
  Tracing t(7, true);  // letters 1 to 28
  int edged = 0;
  for (int i = 0; i < alphabet::kol_bukv; ++i) {
    const int n = t.letter();
    SCOPED_TRACE(n);
    const eng::Color colour = stroke_table[static_cast<std::size_t>(n)].colour;
    const std::vector<eng::Vec2> l = t.line(n, 0);
    t.down(l[0]);
    t.slide(l[0], along(l, 0.3));
    // What the frame draws of the stroke: the line's triangles and the two circle copies' fills.
    double line_best = 1, circle_best = 1;
    int copies = 0;
    const eng::DrawList& list = t.run.engine().build_draw_list();
    for (const eng::DrawItem& it : list.items()) {
      if (it.type == eng::DrawItem::Type::Triangles)
        for (const eng::DrawVertex& v : list.vertices_of(it))
          line_best = std::max(line_best, tracing::contrast_with_white(v.color));
      if (it.type == eng::DrawItem::Type::Fill && (it.color == colour || it.color == tracing::outline_of(colour))) {
        circle_best = std::max(circle_best, tracing::contrast_with_white(it.color));
        copies += it.color == colour;
      }
    }
    EXPECT_EQ(copies, 2);
    EXPECT_GE(line_best, 3.0) << "the line cannot be told from the white letter";
    EXPECT_GE(circle_best, 3.0) << "the circles cannot be told from the white letter";
    edged += tracing::contrast_with_white(colour) <= 3.0;
    t.up(along(l, 0.3));
    t.run.call("pishem.prav_button");
    t.run.frames(1);
  }
  EXPECT_EQ(edged, 8) << "the yellow, lime, green and orange letters";
}

// The edge keeps the letter's hue, darkened; a colour that stands out has none.
TEST(TracingLine, ALightColoursEdgeIsTheSameHueDarkened) {
  const struct {
    eng::Color colour;
    bool edged;
  } cases[] = {
      {{255, 216, 0, 255}, true}, {{182, 255, 0, 255}, true}, {{0, 255, 33, 255}, true},   {{254, 106, 0, 255}, true},
      {{255, 0, 0, 255}, false},  {{0, 38, 255, 255}, false}, {{127, 0, 110, 255}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.colour.r) + "," + std::to_string(c.colour.g) + "," + std::to_string(c.colour.b));
    const eng::Color e = tracing::outline_of(c.colour);
    EXPECT_EQ(e.a, c.edged ? 255 : 0);
    if (!c.edged) continue;
    EXPECT_NEAR(tracing::contrast_with_white(e), 4.5, 0.2);
    // Darker in every channel the colour has, none added.
    for (auto [a, b] : {std::pair{c.colour.r, e.r}, std::pair{c.colour.g, e.g}, std::pair{c.colour.b, e.b}}) {
      EXPECT_LE(b, a);
      if (a == 0) {
        EXPECT_EQ(b, 0);
      }
    }
    // The channels keep their order (the hue).
    EXPECT_EQ(c.colour.r >= c.colour.g, e.r >= e.g);
    EXPECT_EQ(c.colour.g >= c.colour.b, e.g >= e.b);
  }
}

// Where an object is drawn, in window pixels: left, top, right, bottom.
struct PxRect {
  float l, t, r, b;
};
PxRect px_rect(Tracing& t, const std::string& path) {
  const eng::Object& o = t.run.obj(path);
  const eng::Vec3 c = o.world_position();
  const eng::Vec2 half = {o.size().x * o.world_scale().x / 2, o.size().y * o.world_scale().y / 2};
  const eng::Vec2 a = t.run.engine().world_to_screen({c.x - half.x, c.y + half.y});
  const eng::Vec2 b = t.run.engine().world_to_screen({c.x + half.x, c.y - half.y});
  return {a.x, a.y, b.x, b.y};
}

// On a portrait screen the letter is laid out larger, between the corner
// buttons and the bar, with the arrows and erase in a row between it and the
// bar; the band, the circles and the line grow with it, and every letter is
// still written along its lines. Landscape screens keep the scene's layout,
// shrunk at most a little to stand clear of the label and the bar.
TEST(TracingPortrait, TheLetterIsLaidOutLargerAndItsBandCirclesAndLineGrowWithIt) {
  struct Case {
    std::pair<int, int> screen;
    float at_least;  // the letter box's width over that of the scene's layout on this screen
  } cases[] = {{{720, 1280}, 1.4f}, {{1080, 1920}, 1.4f}, {{768, 1024}, 1.2f}, {{1280, 720}, 1}, {{1024, 768}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.first) + "x" + std::to_string(c.screen.second));
    Tracing t(7, true, c.screen);  // letters 1 to 28
    pishem& g = t.game();
    const float ppu = t.run.engine().pixels_per_unit(), w = static_cast<float>(c.screen.first),
                h = static_cast<float>(c.screen.second);
    const PxRect box = px_rect(t, "Canvas/Bukvi"), board = px_rect(t, "Canvas/Doska"), bar = px_rect(t, "Canvas/Bar");
    const float grown = (box.r - box.l) / (tracing::letter_box::kAuthored * ppu);
    EXPECT_NEAR(grown, g.masshtab(), 1e-3);
    const bool portrait = c.at_least > 1;
    if (portrait) {
      EXPECT_GE(grown, c.at_least);
    } else {
      EXPECT_LE(g.masshtab(), 1.0f);
      EXPECT_GE(g.masshtab(), 0.9f);
      EXPECT_LE(board.b, bar.t);
      EXPECT_GE(board.t, px_rect(t, "Canvas/Uchim").b);
    }
    // Portrait: the board on the screen, above the bar and below the corner
    // buttons; the arrows and erase in a row between the board and the bar.
    const PxRect lev = px_rect(t, "Canvas/Strelka_lev"), steret = px_rect(t, "Canvas/Steret"),
                 prav = px_rect(t, "Canvas/Strelka_prav");
    for (const PxRect& k : {board, lev, steret, prav}) EXPECT_TRUE(k.l >= 0 && k.r <= w && k.t >= 0 && k.b <= h);
    if (portrait) {
      EXPECT_LE(board.b, bar.t);
      for (const char* corner : {"Canvas/Nastroiki", "Canvas/Podelitsya"}) {
        const PxRect k = px_rect(t, corner);
        EXPECT_TRUE(k.b <= board.t || k.l >= board.r) << corner;
      }
      for (const PxRect& k : {lev, steret, prav}) {
        EXPECT_GE(k.t, board.b);
        EXPECT_LE(k.b, bar.t);
      }
      EXPECT_LE(lev.r, steret.l);
      EXPECT_LE(steret.r, prav.l);
    }
    // Circles, their colliders, the band and the line in proportion to the box.
    const float s = g.masshtab();
    for (int k = 0; k < 2; ++k) {
      eng::Object* krug = t.circle(24, k).owner();
      EXPECT_NEAR(krug->size().x * krug->world_scale().x, 64 * s, 1e-3);
      EXPECT_NEAR(krug->get<eng::CircleCollider>()->def.radius * krug->world_scale().x, 40 * s, 1e-3);
    }
    const float zoom = g.fit(t.letter()).zoom;
    // The band's half width: 20 px of the 256 px letter tile the strokes are
    // authored on, however finely the pack draws its parts.
    EXPECT_NEAR(g.reach(), 20.0f / 256 * s * zoom * tracing::letter_box::kAuthored, 1e-2);
    EXPECT_FLOAT_EQ(g.line->start_width, tracing::line_width(c.screen.first, c.screen.second) * s * zoom);
    EXPECT_GE(g.line->start_width, tracing::kMinLineWidth);
    t.go_to(1);  // alif: one straight stroke, its band switched on
    const std::vector<eng::Vec2> l = t.line(1, 0);
    const eng::Vec2 mid = along(l, 0.5), next = along(l, 0.52);
    const float len = std::hypot(next.x - mid.x, next.y - mid.y);
    const eng::Vec2 across{-(next.y - mid.y) / len, (next.x - mid.x) / len};
    const auto on_band = [&](float off) {
      eng::Object* o = t.run.engine().collider_object_at(t.run.engine().screen_to_world(mid + across * off));
      return o && o->parent() == &t.part(1, 0);
    };
    EXPECT_TRUE(on_band(0.9f * t.reach_px()));
    EXPECT_TRUE(on_band(-0.9f * t.reach_px()));
    EXPECT_FALSE(on_band(1.3f * t.reach_px()));
    EXPECT_FALSE(on_band(-1.3f * t.reach_px()));
    // The arrows and erase answer taps where they are drawn.
    const int shown = t.letter();
    t.tap({(prav.l + prav.r) / 2, (prav.t + prav.b) / 2});
    EXPECT_EQ(t.letter(), shown % 28 + 1);
    t.tap({(lev.l + lev.r) / 2, (lev.t + lev.b) / 2});
    EXPECT_EQ(t.letter(), shown);
    t.write_stage(0);
    ASSERT_EQ(t.tinted_parts(shown), 1);
    t.tap({(steret.l + steret.r) / 2, (steret.t + steret.b) / 2});
    EXPECT_EQ(t.tinted_parts(shown), 0);
    // A few letters written along their lines on this layout.
    for (int n : {24, 26, 5}) {
      t.go_to(n);
      const int before = t.praises();
      t.write_letter();
      EXPECT_TRUE(t.tinted(n)) << n;
      EXPECT_EQ(t.praises(), before + 1) << n;
    }
  }
}

// A screen turned while a letter is half written lays the letter out again with
// its paper: the written stages keep their colour, a stroke in progress is
// dropped with its circle copies, and the rest of the letter is written on the
// new layout, at the new size, to its praise.
TEST(TracingTurned, AHalfWrittenLetterGoesOnOnTheNewLayout) {
  for (const auto& [from, to] : {std::pair{std::pair{1920, 1080}, std::pair{1071, 2379}},
                                 std::pair{std::pair{1071, 2379}, std::pair{2520, 1080}}}) {
    SCOPED_TRACE(std::to_string(from.first) + "x" + std::to_string(from.second) + " to " + std::to_string(to.first) +
                 "x" + std::to_string(to.second));
    Tracing t(2, false, from);  // letters 4 to 7
    t.go_to(5);                 // three stages: two traced, the second going on from the first's end, and a dot
    pishem& g = t.game();
    t.write_stage(0);
    ASSERT_EQ(g.nomer_etapa, 1);
    // Half way along stage 1, the finger still down.
    const std::vector<eng::Vec2> l = t.line(5, 1);
    t.down(l[0]);
    t.follow(l, 0.5);
    ASSERT_TRUE(g.start_);
    ASSERT_GT(g.pointsList.size(), 3u);
    const float before = g.masshtab();
    t.run.engine().set_screen_size(to.first, to.second);
    t.run.frames(1);
    EXPECT_NE(g.masshtab(), before);
    EXPECT_TRUE(t.part_image(5, 0).color == stroke_table[5].colour) << "the written stage keeps its colour";
    EXPECT_EQ(g.nomer_etapa, 1);
    EXPECT_FALSE(g.start_);
    EXPECT_TRUE(g.pointsList.empty());
    EXPECT_EQ(g.line->points().size(), 0u);
    EXPECT_EQ(g.owner()->child_count(), 0u) << "no circle copy is left where the letter was";
    EXPECT_FLOAT_EQ(g.line->start_width, tracing::line_width(to.first, to.second) * g.fit(5).zoomed_scale() * g.mir());
    t.up(l.back());
    // Stage 1 and the dot on the new layout: the letter is finished.
    const int praised = t.praises();
    t.write_stage(1);
    t.write_stage(2);
    EXPECT_TRUE(t.tinted(5));
    EXPECT_EQ(t.praises(), praised + 1);
  }
}

// Only the letter on show holds its pictures: a letter left lets its parts'
// and guides go at once, so paging through the alphabet keeps one letter's
// pictures, and coming back reads them again.
TEST(TracingPictures, OnlyTheLetterOnShowHoldsItsPictures) {
  Tracing t(7, true);  // letters 1 to 28
  platform::Resources& res = t.run.engine().resources();
  const int first = t.letter();
  const std::size_t cached = res.cached();
  const std::weak_ptr<platform::Sprite> part = t.part_image(first, 0).sprite;
  ASSERT_FALSE(part.expired());
  for (int i = 1; i < alphabet::kol_bukv; ++i) {
    t.run.call("pishem.prav_button");
    const int n = t.letter();
    ASSERT_NE(n, first);
    EXPECT_TRUE(part.expired()) << n;
    // Its parts and guides in place of the first letter's.
    const auto pictures = [](int l) {
      return 2 * static_cast<std::size_t>(stroke_table[static_cast<std::size_t>(l)].stages);
    };
    EXPECT_EQ(res.cached(), cached - pictures(first) + pictures(n)) << n;
  }
  const std::size_t reads = res.decoded();
  t.go_to(first);
  EXPECT_EQ(res.cached(), cached);
  EXPECT_GT(res.decoded(), reads) << "read again";
  EXPECT_FALSE(t.part_image(first, 0).sprite->empty());
  // A written stage's guide goes; erasing keeps the parts' pictures.
  const std::weak_ptr<platform::Sprite> guide = t.part(first, 0).child(0)->get<eng::Image>()->sprite;
  ASSERT_FALSE(guide.expired());
  t.write_stage(0);
  EXPECT_TRUE(guide.expired());
  const std::weak_ptr<platform::Sprite> shown = t.part_image(first, 0).sprite;
  t.run.call("pishem.steret");
  EXPECT_EQ(t.part_image(first, 0).sprite, shown.lock());
}

// Where the ink of letter n's parts is drawn, in window pixels: the texels
// with some opacity of each part's picture (a whole tile) on its rectangle.
PxRect ink_px(Tracing& t, int n) {
  PxRect ink{1e9f, 1e9f, -1e9f, -1e9f};
  for (int k = 0; k < stroke_table[static_cast<std::size_t>(n)].stages; ++k) {
    const eng::Image& img = t.part_image(n, k);
    if (img.sprite) img.sprite->decode();  // its texels are known once read, as a first draw would
    EXPECT_TRUE(img.sprite && img.sprite->shows) << part_name(n, k);
    if (!img.sprite || !img.sprite->shows) continue;
    // The picture is a whole tile of the stroke model, at its resolution.
    EXPECT_EQ(static_cast<float>(img.sprite->w), t.game().box().tile) << part_name(n, k);
    const platform::TexelRect r = *img.sprite->shows;
    const PxRect tile = px_rect(t, part_name(n, k));
    const float kx = (tile.r - tile.l) / static_cast<float>(img.sprite->w);
    const float ky = (tile.b - tile.t) / static_cast<float>(img.sprite->h);
    ink.l = std::min(ink.l, tile.l + static_cast<float>(r.x) * kx);
    ink.t = std::min(ink.t, tile.t + static_cast<float>(r.y) * ky);
    ink.r = std::max(ink.r, tile.l + static_cast<float>(r.x + r.w) * kx);
    ink.b = std::max(ink.b, tile.t + static_cast<float>(r.y + r.h) * ky);
  }
  return ink;
}

// Small letters are enlarged and every letter centred, so that each fills
// about the same share of the board: its ink's larger side from 70 per cent
// of the letter box up to the fitted share (or more where the pack draws it
// larger), all of it (dots too) and its circles inside the box, and the
// letter is written along its centre lines as laid out.
class TracingZoomOn : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(TracingZoomOn, EveryLetterFillsItsShareOfTheBoxInsideItAndIsWrittenAlongItsLines) {
  const std::pair<int, int> screen = GetParam();
  Tracing t(7, true, screen);  // letters 1 to 28, beginning at 24
  const PxRect box = px_rect(t, "Canvas/Bukvi"), board = px_rect(t, "Canvas/Doska");
  const float side = box.r - box.l;
  EXPECT_TRUE(board.l <= box.l && board.r >= box.r && board.t <= box.t && board.b >= box.b);
  for (int i = 0; i < alphabet::kol_bukv; ++i) {
    const int n = t.letter();
    SCOPED_TRACE(n);
    const PxRect ink = ink_px(t, n);
    const float larger = std::max(ink.r - ink.l, ink.b - ink.t);
    EXPECT_GE(larger, 0.7f * side);
    // An enlarged letter's ink lies within its band, which fills the share;
    // one the pack already draws larger keeps its size.
    if (t.game().fit(n).zoom > 1) {
      EXPECT_LE(larger, tracing::kLetterFill * side);
    } else {
      EXPECT_GE(larger, 0.8f * side);
    }
    EXPECT_TRUE(ink.l >= box.l && ink.r <= box.r && ink.t >= box.t && ink.b <= box.b)
        << ink.l << " " << ink.t << " " << ink.r << " " << ink.b;
    for (int c = 0; c < stroke_table[static_cast<std::size_t>(n)].circles; ++c) {
      const eng::Vec2 p = t.circle_px(n, c);
      EXPECT_TRUE(p.x > box.l && p.x < box.r && p.y > box.t && p.y < box.b) << c;
    }
    // Written on its centre lines as laid out, a point every third of the
    // band's half width (a brisk finger, and quick to run).
    const int before = t.praises();
    for (int k = 0; k < stroke_table[static_cast<std::size_t>(n)].stages; ++k) {
      const std::vector<eng::Vec2> l = t.line(n, k);
      if (l.size() == 1) {
        t.tap(l[0]);
        continue;
      }
      double length = 0;
      for (std::size_t j = 0; j + 1 < l.size(); ++j) length += std::hypot(l[j + 1].x - l[j].x, l[j + 1].y - l[j].y);
      const double step = t.reach_px() / 3;
      t.down(l[0]);
      for (double at = step / 2; at < length; at += step) t.move(along(l, at / length));
      t.move(l.back());
      t.up(l.back());
    }
    EXPECT_TRUE(t.tinted(n));
    EXPECT_EQ(t.praises(), before + 1);
    t.run.call("pishem.prav_button");
    t.run.frames(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, TracingZoomOn, ::testing::Values(std::pair{1024, 768}, std::pair{720, 1280}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The rejoin distance is in proportion to the letter as shown, on a portrait
// box and on an enlarged letter as on the scene's: a finger back on the path
// a little nearer than it to where it left goes on, a little further does not.
TEST(TracingZoom, TheRejoinDistanceGrowsWithTheBoxAndTheLettersZoom) {
  struct Case {
    std::pair<int, int> screen;
    int level, presses;  // presses of next from the level's first letter
  } cases[] = {{{1280, 720}, 1, 0}, {{720, 1280}, 1, 0}, {{1280, 720}, 7, 2}, {{720, 1280}, 7, 2}};
  double ratio = 0;  // the rejoin distance over the band's half width, the same everywhere
  for (const Case& c : cases) {
    for (double share : {0.9, 1.1}) {
      Tracing t(c.level, false, c.screen);
      for (int i = 0; i < c.presses; ++i) t.run.call("pishem.prav_button");
      t.run.frames(1);
      const int n = t.letter();
      SCOPED_TRACE(std::to_string(c.screen.first) + "x" + std::to_string(c.screen.second) + " letter " +
                   std::to_string(n) + " at " + std::to_string(share));
      pishem& g = t.game();
      if (ratio == 0) ratio = g.rejoin_distance() / g.reach();
      EXPECT_NEAR(g.rejoin_distance() / g.reach(), ratio, 1e-4);
      EXPECT_GE(g.rejoin_distance(), tracing::kRejoinDistance * g.box().scale());
      // Along the longest segment of the centre line: leave a quarter of the
      // way in, and come back further along it.
      const std::vector<eng::Vec2> l = t.line(n, 0);
      std::size_t longest = 0;
      for (std::size_t i = 0; i + 1 < l.size(); ++i)
        if (std::hypot(l[i + 1].x - l[i].x, l[i + 1].y - l[i].y) >
            std::hypot(l[longest + 1].x - l[longest].x, l[longest + 1].y - l[longest].y))
          longest = i;
      const eng::Vec2 a = l[longest], b = l[longest + 1];
      const float len = std::hypot(b.x - a.x, b.y - a.y);
      const float back = static_cast<float>(g.rejoin_distance() * share) * t.run.engine().pixels_per_unit();
      ASSERT_GT(len * 0.75f, back * 1.05f);
      const eng::Vec2 leave = a + (b - a) * 0.25f, again = leave + (b - a) * (back / len);
      t.down(l[0]);
      t.follow(l, static_cast<double>(longest) / static_cast<double>(l.size() - 1));
      t.slide(a, leave);
      ASSERT_TRUE(t.game().start_);
      ASSERT_FALSE(t.game().flag_vishel);
      t.move({5, 5});
      ASSERT_TRUE(t.game().flag_vishel);
      const std::size_t accepted = g.pointsList.size();
      t.move(again);
      EXPECT_EQ(g.flag_vishel, share > 1);
      EXPECT_EQ(g.pointsList.size(), accepted + (share > 1 ? 0 : 1));
      t.up(again);
    }
  }
}

}  // namespace
}  // namespace talvesh::test

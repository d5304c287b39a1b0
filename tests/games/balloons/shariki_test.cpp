// The balloon game through the real scene: the building of a task (exactly
// seven balloons with the asked letter), the prompt and the star, the touch
// with its sounds, shake, burst and burst lock, the end of a task with its
// praise, fireworks and the next task, and the reset.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "alphabet/bukvi.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/circle_collider.h"
#include "engine/sdl/renderer.h"
#include "games/balloons/shariki_start.h"
#include "games/telo.h"
#include "platform/text_raster.h"
#include "shell/dlya_save.h"
#include "tests/support/app_fixture.h"
#include "tests/support/game_run.h"

namespace talvesh::test {
namespace {

using d = dlya_save;

struct Balloons : GameRun {
  explicit Balloons(int level, bool cumulative = false, bool vibration_off = false, std::uint32_t seed = 1, int w = 0,
                    int h = 0)
      : GameRun("shariki", level, cumulative, vibration_off, seed, w, h) {
    run.frames(1);
  }
  shariki_start& game() { return run.controller<shariki_start>(); }
  // The letters of slots 1 to 20 as the balloons show them.
  std::vector<int> letters() {
    std::vector<int> out;
    for (int s = 1; s <= 20; ++s) out.push_back(shariki_start::bukva_sharika(game().sharik_v_slote(s)));
    return out;
  }
  std::vector<std::string> bodies() {
    std::vector<std::string> out;
    for (int s = 1; s <= 20; ++s) {
      eng::Object* o = game().sharik_v_slote(s);
      out.push_back(o ? o->get<eng::Image>()->sprite_name() : "");
    }
    return out;
  }
  // A point of the balloon's letter where no other balloon covers it (its centre when free).
  std::optional<eng::Vec2> free_point(eng::Object& o) {
    eng::Object& b = *o.child(0);
    const eng::Vec3 w = b.world_position();
    const eng::Vec2 off = b.drawn_offset();
    const auto* button = b.get<eng::Button>();
    for (float dy : {0.0f, 30.0f, -30.0f, 50.0f, -50.0f})
      for (float dx : {0.0f, 30.0f, -30.0f, 50.0f, -50.0f}) {
        const eng::Vec2 px = run.engine().world_to_screen({w.x + off.x + dx, w.y + off.y + dy});
        if (run.engine().control_at(px) == button) return px;
      }
    return std::nullopt;
  }
  // A slot whose balloon carries (or does not carry) the asked letter, is still
  // whole and is not covered by another at its letter's centre.
  int slot(bool asked) {
    for (int s = 1; s <= 20; ++s) {
      eng::Object* o = game().sharik_v_slote(s);
      if (!o) continue;
      auto* button = o->child(0)->get<eng::Button>();
      if (button->interactable && (shariki_start::bukva_sharika(o) == d::shariki_tsifra_zadanie) == asked &&
          free_point(*o))
        return s;
    }
    return 0;
  }
  // Presses and releases the centre of a balloon's letter within one frame.
  void touch(int s) {
    eng::Object* o = game().sharik_v_slote(s);
    ASSERT_NE(o, nullptr) << "slot " << s;
    const eng::Vec2 px = free_point(*o).value_or(eng::Vec2{});
    run.engine().pointer({eng::PointerEvent::Down, 0, px});
    run.engine().pointer({eng::PointerEvent::Up, 0, px});
    run.frames(1);
  }
  bool anim(int s, const char* param) { return game().sharik_v_slote(s)->get<eng::Animator>()->get_bool(param); }
  int count_objects(const std::string& name) {
    int n = 0;
    std::vector<eng::Object*> stack{&run.scene().root()};
    while (!stack.empty()) {
      eng::Object* o = stack.back();
      stack.pop_back();
      if (o->name() == name) ++n;
      for (std::size_t i = 0; i < o->child_count(); ++i) stack.push_back(o->child(i));
    }
    return n;
  }
};

int count(const std::vector<int>& v, int n) { return static_cast<int>(std::count(v.begin(), v.end(), n)); }

// ---- Building a task ----

struct BuildCase {
  const char* name;
  int level;
  bool cumulative;
  // Both ends belong to the range of letters the task may use.
  int first, last;
};
// GoogleTest finds this overload by argument type and prints the row's name in failure messages
// instead of the bytes of the struct.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class BalloonBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BalloonBuild, EveryTaskHasTwentyBalloonsAndExactlySevenWithTheAskedLetter) {
  const BuildCase& c = GetParam();
  // The letters are drawn at random, so one seed could reach seven by luck; six different deals
  // have to agree.
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    Balloons b(c.level, c.cumulative, false, seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    EXPECT_EQ(b.game().diapazon_nachalo, c.first);
    EXPECT_EQ(b.game().diapazon_kones, c.last);
    const std::vector<int> l = b.letters();
    const int asked = d::shariki_tsifra_zadanie;
    EXPECT_EQ(count(l, asked), 7);
    EXPECT_EQ(count(l, 0), 0) << "every slot 1 to 20 holds a balloon with a letter";
    for (int s = 1; s <= 20; ++s) {
      EXPECT_TRUE(l[s - 1] >= c.first && l[s - 1] <= c.last) << s;
      // The table is read at s and the list at s - 1: slot 1 compares entry 1 of the table with
      // l[0].
      EXPECT_EQ(d::shariki_vibor_tsifri[static_cast<std::size_t>(s)], l[s - 1]) << "the draw table follows slot " << s;
    }
    // The slots just outside 1 to 20 must stay empty, although the table of clones has room for
    // both 0 and 21.
    EXPECT_EQ(b.game().sharik_v_slote(0), nullptr);
    EXPECT_EQ(b.game().sharik_v_slote(21), nullptr);
    EXPECT_EQ(b.count_objects("Sharik"), 20);
    EXPECT_EQ(b.run.get<eng::Image>("zvezda").sprite_name(), std::to_string(asked)) << "the star shows the letter";
    // Both locks start open. The first closes from the seventh burst until the praise, the second
    // from a correct touch until its burst event.
    EXPECT_TRUE(d::flag_dlya_unichtoj_sharika);
    EXPECT_TRUE(d::flag_dlya_kol_lopnuvshih);
  }
}

// Without the cumulative setting a level uses its own group alone, as 12 to 15 at level 4. With it
// the range begins at 1, so level 7 covers all 28 letters and level 1 is no different from its
// group.
INSTANTIATE_TEST_SUITE_P(Rows, BalloonBuild,
                         ::testing::Values(BuildCase{"level1_letters_1_to_3", 1, false, 1, 3},
                                           BuildCase{"level4_group", 4, false, 12, 15},
                                           BuildCase{"cumulative_level7_all_28", 7, true, 1, 28},
                                           BuildCase{"cumulative_level1_same_as_group", 1, true, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BalloonBuild, TheSceneDealsTwentyBalloonsWhileTheTablesKeepTheirSizes) {
  Balloons b(1);
  EXPECT_EQ(b.game().kol_sharikov, 20);
  // 22 entries cover the indexes 0 to 21 and the draw table's 23 cover 0 to 22, while only 1 to 20
  // are dealt. Code that loops over a whole table therefore meets empty slots.
  EXPECT_EQ(b.game().clon_sharika.size(), 22u);
  EXPECT_EQ(d::shariki_vibor_tsifri.size(), 23u);
  EXPECT_EQ(d::shariki_vibor_tsifri[21], 0) << "no balloon in slot 21";
  EXPECT_EQ(d::shariki_vibor_tsifri[22], 0);
}

// The top-up and the trim, step by step over many draws: at level 1 the asked
// letter stands on about a third of the balloons (the trim), at the cumulative
// level 7 on one or two (the top-up).
struct StepCase {
  const char* name;
  int level;
  bool cumulative;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class BalloonSteps : public ::testing::TestWithParam<StepCase> {};

// Runs the four building steps by hand and takes a copy of the letters between them, so that each
// change can be laid to one step. Checking only the finished task would not show whether the
// top-up or the trim made it.
TEST_P(BalloonSteps, TopUpNeverTouchesSlot20AndTrimTakesTheFirstInSlotOrder) {
  const StepCase& c = GetParam();
  Balloons b(c.level, c.cumulative);
  int topped = 0, trimmed = 0;
  for (int round = 0; round < 40; ++round) {
    // The order matters: the balloons are dealt first, then the asked letter is chosen, and only
    // then can the letters be topped up or trimmed to seven.
    b.game().razdat_shariki();
    b.game().vibrat_zadanie();
    const int asked = d::shariki_tsifra_zadanie;
    const std::vector<int> dealt = b.letters();
    const std::vector<std::string> dealt_bodies = b.bodies();
    b.game().dobavit_zadanie();
    const std::vector<int> up = b.letters();
    b.game().ubrat_lishnie();
    const std::vector<int> done = b.letters();
    ASSERT_EQ(count(done, asked), 7) << "round " << round;
    // Everything below depends on how often the deal itself gave the asked letter. Fewer than
    // seven calls for the top-up, more than seven for the trim, and exactly seven must pass
    // through both steps unchanged.
    const int before = count(dealt, asked);
    if (before < 7) {
      ++topped;
      // Only balloons without the letter get it, never slot 20; the trim has nothing to do.
      EXPECT_EQ(up[19], dealt[19]);
      for (int s = 0; s < 20; ++s) {
        // With 2 asked letters dealt, five slots have to differ here, and each must now show the
        // asked letter. A balloon that already had it can't be among them, since its change would
        // be to another letter.
        if (up[s] != dealt[s]) {
          EXPECT_EQ(up[s], asked);
        }
      }
      EXPECT_EQ(done, up);
    } else {
      EXPECT_EQ(up, dealt) << "no top-up at seven or more";
    }
    if (before > 7) {
      ++trimmed;
      // The first (before - 7) balloons with the letter, in slot order, give it up; the last seven keep it.
      int seen = 0;
      // With 9 dealt, before - 7 is 2: the first two balloons met with the letter must have lost
      // it, and the third to the ninth must still have it.
      for (int s = 0; s < 20; ++s) {
        if (dealt[s] != asked) {
          // The trim may not touch a balloon that lacked the letter.
          EXPECT_EQ(done[s], dealt[s]) << "slot " << s + 1;
          continue;
        }
        ++seen;
        if (seen <= before - 7) {
          // Which letter replaces it is left open; it only must not be the asked one.
          EXPECT_NE(done[s], asked) << "slot " << s + 1;
        } else {
          EXPECT_EQ(done[s], asked) << "slot " << s + 1;
        }
      }
    }
    // A balloon whose letter changed got its colour drawn anew: it still has one of the four bodies.
    for (const std::string& body : b.bodies())
      EXPECT_TRUE(body == "krasnii" || body == "jeltii" || body == "zelenii" || body == "sinii") << body;
    (void)dealt_bodies;
  }
  // Makes sure the branch each row is meant for really ran often in the 40 rounds. Without these
  // bounds the test could pass with its main checks skipped.
  if (c.cumulative) {
    EXPECT_GT(topped, 30) << "at 28 letters nearly every task needs the top-up";
  } else {
    EXPECT_GT(trimmed, 10) << "at 3 letters the trim is common";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, BalloonSteps,
                         ::testing::Values(StepCase{"level1_trim", 1, false},
                                           StepCase{"cumulative_level7_top_up", 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BalloonTask, StartsAtTheTableOfPlacesWithTheVelocitiesOfTheFiveGroups) {
  Balloons b(2);
  // A desktop that says its density: the bar keeps the scene's size, so the room is the reference layout's.
  b.run.engine().device().set_pixels_per_inch(96);
  b.run.load("shariki");
  b.run.frames(1);
  b.game().razdat_shariki();
  eng::Object& groop = b.run.obj("Groop_Sharik");
  const float k = b.game().masshtab_skorosti;
  EXPECT_GT(k, 0);
  const eng::Vec2 group[5] = {{10, 10}, {0, -10}, {-10, 0}, {10, 0}, {0, 10}};
  // In the reference layout the table's places, but for those near the star or under the label (18 to 20) and
  // those the bar, grown to a child's target, would reach (the lowest row).
  const std::pair<int, eng::Vec2> places[] = {{1, {159, -7}}, {4, {349, -146}}, {8, {-817, -286}}, {2, {-483, -116}}};
  for (int s = 1; s <= 20; ++s) {
    eng::Object* o = b.game().sharik_v_slote(s);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->parent(), &groop);
    const eng::Vec2 v = skorost(*o);
    EXPECT_FLOAT_EQ(v.x, group[(s - 1) % 5].x * k) << "slot " << s;
    EXPECT_FLOAT_EQ(v.y, group[(s - 1) % 5].y * k) << "slot " << s;
  }
  for (const auto& [s, p] : places) {
    const eng::Vec3 l = b.game().sharik_v_slote(s)->local_position();
    EXPECT_FLOAT_EQ(l.x, p.x) << "slot " << s;
    EXPECT_FLOAT_EQ(l.y, p.y) << "slot " << s;
    EXPECT_FLOAT_EQ(l.z, 0);
  }
  // Slot 20's place lies on the star: it starts off it, its body (88 about its collider's centre) clear of it.
  const rect zvezda = world_rect(b.run.obj("Zadanie"));
  const eng::Vec3 w20 = b.game().sharik_v_slote(20)->world_position();
  const float dx = std::max({zvezda.x0 - w20.x, 0.0f, w20.x - zvezda.x1});
  const float dy = std::max({zvezda.y0 - (w20.y + 42), 0.0f, w20.y + 42 - zvezda.y1});
  EXPECT_GT(std::hypot(dx, dy), 88) << "slot 20 starts off the star";
}

TEST(BalloonTask, BalloonsDriftWithoutGravityAndStayOnTheScreen) {
  Balloons b(1);
  // Screen y grows downwards and world y upwards, so the low corner comes from the bottom left of
  // the screen and the high one from the top right.
  const eng::Vec2 lo = b.run.engine().screen_to_world({0, static_cast<float>(b.run.engine().screen_h())});
  const eng::Vec2 hi = b.run.engine().screen_to_world({static_cast<float>(b.run.engine().screen_w()), 0});
  std::vector<eng::Vec3> start;
  for (int s = 1; s <= 20; ++s) start.push_back(b.game().sharik_v_slote(s)->world_position());
  float turned = 0;
  // Positions are sampled once a second for a minute. It is the balloon's own position that must
  // stay inside, so its edge may pass the border.
  for (int second = 0; second < 60; ++second) {
    b.run.seconds(1);
    for (int s = 1; s <= 20; ++s) {
      eng::Object* o = b.game().sharik_v_slote(s);
      ASSERT_NE(o, nullptr);
      const eng::Vec3 w = o->world_position();
      EXPECT_TRUE(w.x > lo.x && w.x < hi.x && w.y > lo.y && w.y < hi.y)
          << "slot " << s << " left the screen at " << w.x << ", " << w.y;
      turned = std::max(turned, std::abs(o->world_rotation()));
    }
  }
  // They keep moving (nothing pulls them down or slows them to a stop), and turn a little at most.
  float moved = 0;
  for (int s = 1; s <= 20; ++s) {
    const eng::Vec2 v = skorost(*b.game().sharik_v_slote(s));
    moved = std::max(moved, std::hypot(v.x, v.y));
  }
  // This looks at the fastest balloon: the check fails when all have slowed down, not when a
  // single one has.
  EXPECT_GT(moved, 50);
  EXPECT_GT(turned, 0);
  (void)start;
}

// ---- The room ----

class BalloonRoom : public ::testing::TestWithParam<TurnCase> {};

// The room as a test sees it: the play area, the floor, the screen and the HUD's controls.
struct Room {
  rect komnata, view;
  float floor = 0;
  std::vector<rect> controls;
  explicit Room(Balloons& b) {
    komnata = b.game().komnata();
    floor = world_rect(b.run.obj("Canvas/Bar")).y1;
    view = layout_of(b.run.engine()).screen.view;
    for (const char* name : {"Canvas/Zadanie", "Canvas/Nastroiki", "Canvas/Podelitsya", "Canvas/Uchim"})
      controls.push_back(world_rect(b.run.obj(name)));
  }
};

// Over a long seeded play, with wrong touches that shake balloons and right
// ones that burst them, no balloon's body enters the star, the corner buttons
// or the label, and none leaves the screen or reaches onto the bar; a screen
// that turns half way lays the room out again and the balloons in flight stay
// in the new one, grown or shrunk to the new screen's target.
TEST_P(BalloonRoom, NoBalloonEntersTheControlsOrLeavesThePlayArea) {
  const TurnCase& rc = GetParam();
  Balloons b(7, true, true, 3, rc.w, rc.h);
  shariki_start& g = b.game();
  Room room(b);
  EXPECT_GE(room.komnata.y0, room.floor - 0.5f) << "the play area ends at the bar's top";
  ASSERT_EQ(g.prepyatstviya().size(), room.controls.size());
  // The body, down to its knot, lies within 88 units of its collider's centre.
  const eng::CircleCollider& c = *b.run.scene().template_object("Sharik")->get<eng::CircleCollider>();
  int checked = 0, bursts = 0;
  constexpr int kFrames = 60 * 90;
  for (int f = 0; f < kFrames; ++f) {
    if (f == kFrames / 2 && rc.turned_w) {
      b.run.engine().set_screen_size(rc.turned_w, rc.turned_h);
      b.run.frames(1);
      room = Room(b);
      const float need = layout_of(b.run.engine()).screen.target;
      for (int s = 1; s <= 20; ++s)
        if (eng::Object* o = g.sharik_v_slote(s)) {
          // Its collider grows with it: else its body would reach into the controls below.
          EXPECT_NEAR(o->world_scale().x, std::max(1.0f, need / 150), 1e-3) << "slot " << s;
        }
    }
    const int before = d::kol_lopnuvshih;
    if (f % 45 == 0) {
      const int s = b.slot(f % 90 != 0);
      if (s) b.touch(s);
    }
    b.run.frames(1);
    bursts += d::kol_lopnuvshih > before;
    if (f % 3 != 0) continue;
    for (int s = 1; s <= 20; ++s) {
      eng::Object* o = g.sharik_v_slote(s);
      if (!o || o->get<eng::Animator>()->get_bool("vzriv_sharika")) continue;
      const float k = o->world_scale().x;
      const float a = o->world_rotation() * 3.14159265f / 180.0f;
      const eng::Vec3 p = o->world_position();
      const eng::Vec2 off = c.def.offset * k;
      const eng::Vec2 centre{p.x + off.x * std::cos(a) - off.y * std::sin(a),
                             p.y + off.x * std::sin(a) + off.y * std::cos(a)};
      const float body = 88 * k;
      for (const rect& r : room.controls) {
        const float dx = std::max({r.x0 - centre.x, 0.0f, centre.x - r.x1});
        const float dy = std::max({r.y0 - centre.y, 0.0f, centre.y - r.y1});
        ASSERT_GT(std::hypot(dx, dy), body)
            << "slot " << s << " at " << centre.x << "," << centre.y << " reaches into a control at frame " << f;
      }
      const rect& k0 = room.komnata;
      ASSERT_TRUE(centre.x >= k0.x0 - 1 && centre.x <= k0.x1 + 1 && centre.y >= k0.y0 - 1 && centre.y <= k0.y1 + 1)
          << "slot " << s << " left the play area at frame " << f;
      // The body on the screen, above the bar: the bar is the floor.
      const rect& v = room.view;
      ASSERT_TRUE(centre.x - body >= v.x0 - 1 && centre.x + body <= v.x1 + 1 && centre.y + body <= v.y1 + 1 &&
                  centre.y - body >= room.floor - 1)
          << "slot " << s << " at " << centre.x << "," << centre.y
          << " reaches off the screen or onto the bar at frame " << f;
      ++checked;
    }
  }
  EXPECT_GT(checked, 20 * 1000);
  EXPECT_GT(bursts, 14) << "whole tasks were played";
}

INSTANTIATE_TEST_SUITE_P(Shapes, BalloonRoom,
                         ::testing::Values(TurnCase{1920, 1080}, TurnCase{1024, 768}, TurnCase{2520, 1080},
                                           TurnCase{2379, 1071}, TurnCase{1071, 2379}, TurnCase{768, 1024},
                                           TurnCase{1920, 1080, 1071, 2379}, TurnCase{1071, 2379, 2520, 1080}),
                         [](const auto& info) { return info.param.name(); });

// The balloons keep clear of the level label where its letters are drawn, not
// of a guess at its room: the measure sets the room from the text as the
// renderer sets it, so a short label leaves the sky beside it open and one that
// runs past its box is covered where it runs. The letters' ink is found on the
// text the fonts rasterise for the frame's draw item, where the renderer puts it.
class BalloonLabel : public ::testing::Test {
 protected:
  // Where the label's letters are drawn, in world units.
  static rect ink(eng::Engine& e, const eng::Object& label) {
    const eng::DrawList& list = e.build_draw_list();
    const eng::Vec3 c = label.world_position();
    const eng::Vec2 at = e.world_to_screen({c.x, c.y});
    for (const eng::DrawItem& it : list.items()) {
      const eng::ScreenRect& b = it.rect;
      if (it.type != eng::DrawItem::Type::Text || std::abs(b.x + b.w / 2 - at.x) > 1 ||
          std::abs(b.y + b.h / 2 - at.y) > 1)
        continue;
      SDL_Surface* s = pack_fonts().render(list.text_of(it), eng::sdl::text_style(it));
      if (!s) break;
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
      if (!rgba) break;
      const float x = it.align < 0 ? b.x : it.align > 0 ? b.x + b.w - rgba->w : b.x + b.w / 2 - rgba->w / 2.0f;
      const float y = b.y + b.h / 2 - rgba->h / 2.0f;
      int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
      const auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
      for (int j = 0; j < rgba->h; ++j)
        for (int i = 0; i < rgba->w; ++i)
          if (px[j * rgba->pitch + i * 4 + 3] >= 64) {
            x0 = std::min(x0, i), y0 = std::min(y0, j), x1 = std::max(x1, i), y1 = std::max(y1, j);
          }
      SDL_FreeSurface(rgba);
      if (x1 < 0) break;
      const eng::Vec2 a = e.screen_to_world({x + x0, y + y1 + 1}), z = e.screen_to_world({x + x1 + 1, y + y0});
      return {a.x, a.y, z.x, z.y};
    }
    ADD_FAILURE() << "the label is not drawn";
    return {};
  }
};

TEST_F(BalloonLabel, TheBalloonsKeepClearOfTheLettersDrawnWhereverTheyRun) {
  struct Case {
    int level;
    const char* text;  // set on the label over the level's; "" keeps the level's
    int w, h;
    bool past_the_box;  // the letters run past the label's box
  } cases[] = {
      {1, "", 1071, 2379, false},
      {7, "", 2379, 1071, false},
      {7, "", 1920, 1080, false},
      {1, "ا ب ت ث ج ح خ د ذ ر ز س ش ص ض ط ظ ع غ ف ق ك ل م ن ه و ي ا ب ت ث ج ح خ د ذ ر ز س ش ص ض ط ظ", 1071, 2379,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    Balloons b(c.level, true, true, 2, c.w, c.h);
    eng::Engine& e = b.run.engine();
    measure_texts(e);
    eng::Object& label = b.run.obj("Canvas/Uchim");
    if (*c.text) label.get<eng::Text>()->set_text(c.text);
    b.game().relayout();
    const rect letters = ink(e, label), box = world_rect(label);
    EXPECT_EQ(!letters.inside(box.grown(0.5f)), c.past_the_box);
    // The room the balloons bounce off holds the letters, and is no guess larger than they need.
    const rect* room = nullptr;
    for (const rect& r : b.game().prepyatstviya())
      if (letters.inside(r.grown(1))) room = &r;
    ASSERT_NE(room, nullptr) << "no room holds the letters at " << letters.x0 << "," << letters.y0 << ".." << letters.x1
                             << "," << letters.y1;
    EXPECT_LT(room->w(), letters.w() + 12);
    EXPECT_LT(room->h(), letters.h() + 60);
    if (!c.past_the_box) {
      EXPECT_LT(room->w(), box.w() * 0.8f) << "the label's box is a guess far wider than its letters";
    }
    // A minute of play: no balloon's body reaches into the letters.
    const eng::CircleCollider& circle = *b.run.scene().template_object("Sharik")->get<eng::CircleCollider>();
    int checked = 0;
    for (int f = 0; f < 60 * 60; f += 3) {
      b.run.frames(3);
      for (int s = 1; s <= 20; ++s) {
        eng::Object* o = b.game().sharik_v_slote(s);
        if (!o) continue;
        const auto* body = o->get<eng::CircleCollider>();
        const float k = o->world_scale().x;
        const float a = o->world_rotation() * 3.14159265f / 180.0f;
        const eng::Vec3 p = o->world_position();
        const eng::Vec2 off = body->def.offset * k;
        const eng::Vec2 centre{p.x + off.x * std::cos(a) - off.y * std::sin(a),
                               p.y + off.x * std::sin(a) + off.y * std::cos(a)};
        const float dx = std::max({letters.x0 - centre.x, 0.0f, centre.x - letters.x1});
        const float dy = std::max({letters.y0 - centre.y, 0.0f, centre.y - letters.y1});
        ASSERT_GT(std::hypot(dx, dy), circle.def.radius * k) << "slot " << s << " at frame " << f;
        ++checked;
      }
    }
    EXPECT_GT(checked, 10000);
  }
}

// ---- The prompt ----

TEST(BalloonPrompt, NaidiThenTheAskedLettersName) {
  Balloons b(3);
  // Counting from 0 takes in everything played since the scene was loaded, so an extra sound
  // before the prompt would fail the comparison too.
  const std::size_t mark = 0;
  b.run.seconds(3);
  EXPECT_EQ(b.played_since(mark),
            (std::vector<std::string>{"naidi", "zvuki_tsifr_rus/" + std::to_string(d::shariki_tsifra_zadanie)}));
}

class BalloonStar : public ::testing::TestWithParam<StarCase> {};

TEST_P(BalloonStar, TheStarReplaysThePromptAtTheVolumeLastSet) {
  const StarCase& c = GetParam();
  Balloons b(2);
  b.run.seconds(3);
  // A wrong touch plays its sound at 0.2 and leaves the source at that volume, which the replayed
  // prompt then keeps. Without the touch the source is still at 1.
  if (c.wrong_first) b.touch(b.slot(false));
  b.expect_star_replays_the_prompt(c.volume);
}

INSTANTIATE_TEST_SUITE_P(Rows, BalloonStar,
                         ::testing::Values(StarCase{"after_a_wrong_touch_quiet", true, 0.2f},
                                           StarCase{"untouched_full", false, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Touches ----

struct TouchCase {
  const char* name;
  bool asked;
  bool lock_open;
  bool vibration_off;
  const char* sound;  // "" none
  float volume;
  const char* anim;  // "" none
  int counted;
  int vibrations;
  int recorded_right, recorded_wrong;  // in the record of play, for the asked letter
};
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }
class BalloonTouch : public ::testing::TestWithParam<TouchCase> {};

TEST_P(BalloonTouch, JudgesTheLetterWithItsFeedback) {
  const TouchCase& c = GetParam();
  Balloons b(2, false, c.vibration_off);
  b.run.seconds(3);
  d::flag_dlya_kol_lopnuvshih = c.lock_open;
  const int s = b.slot(c.asked);
  const std::size_t mark = b.audio_mark();
  b.touch(s);
  const auto played = b.played_since(mark);
  if (*c.sound) {
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], c.sound);
    EXPECT_FLOAT_EQ(b.source().volume(), c.volume);
  } else {
    EXPECT_TRUE(played.empty());
  }
  EXPECT_EQ(b.anim(s, "vzriv_sharika"), std::string(c.anim) == "vzriv_sharika");
  EXPECT_EQ(b.anim(s, "tryaska"), std::string(c.anim) == "tryaska");
  EXPECT_EQ(d::kol_lopnuvshih, c.counted);
  EXPECT_EQ(b.run.engine().device().vibrations(), c.vibrations);
  const platform::Tallies t = recorded(d::shariki_tsifra_zadanie);
  EXPECT_EQ(platform::at(t, platform::Tally::balloons_right), c.recorded_right);
  EXPECT_EQ(platform::at(t, platform::Tally::balloons_wrong), c.recorded_wrong);
  if (!c.asked) {
    // The shake ends with its event, so the next wrong touch shakes again; the balloon stays.
    b.run.seconds(0.6);
    EXPECT_FALSE(b.anim(s, "tryaska"));
    EXPECT_NE(b.game().sharik_v_slote(s), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, BalloonTouch,
                         ::testing::Values(TouchCase{"asked_bursts_pops_counts", true, true, false, "buh", 1,
                                                     "vzriv_sharika", 1, 0, 1, 0},
                                           TouchCase{"asked_while_a_burst_is_pending_does_nothing", true, false, false,
                                                     "", 1, "", 0, 0, 0, 0},
                                           TouchCase{"wrong_shakes_quietly_and_vibrates", false, true, false,
                                                     "molodes_rus/nea", 0.2f, "tryaska", 0, 1, 0, 1},
                                           TouchCase{"wrong_without_vibration", false, true, true, "molodes_rus/nea",
                                                     0.2f, "tryaska", 0, 0, 0, 1},
                                           TouchCase{"wrong_while_a_burst_is_pending_still_judged", false, false, false,
                                                     "molodes_rus/nea", 0.2f, "tryaska", 0, 1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The alpha of a picture's texel (0 outside it); the picture converted once.
struct Texels {
  SDL_Surface* rgba = nullptr;
  explicit Texels(platform::Sprite& pic) {
    if (pic.decode() && pic.surface) rgba = SDL_ConvertSurfaceFormat(pic.surface, SDL_PIXELFORMAT_RGBA32, 0);
  }
  ~Texels() { SDL_FreeSurface(rgba); }
  Texels(const Texels&) = delete;
  Texels& operator=(const Texels&) = delete;
  bool opaque(float x, float y) const {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    if (!rgba || ix < 0 || iy < 0 || ix >= rgba->w || iy >= rgba->h) return false;
    return static_cast<const std::uint8_t*>(rgba->pixels)[iy * rgba->pitch + ix * 4 + 3] >= 128;
  }
};

// The balloon's circle, which it bounces off the others, the screen's edges
// and the controls with, is the round of the body each picture draws: it lies
// on the body's opaque texels and reaches its top and both its sides, and what
// the body has beyond it (its lower tip, above the knot) stays within the
// room's margin.
TEST(BalloonBody, ItsCircleIsTheRoundOfTheBodyItsPictureDraws) {
  Balloons b(1);
  const eng::Object& shablon = *b.run.scene().template_object("Sharik");
  const eng::CircleCollider& c = *shablon.get<eng::CircleCollider>();
  const eng::Vec2 size = shablon.size();
  shariki_start& g = b.game();
  for (platform::Sprite* pic :
       {g.krasnii_sharik.get(), g.jeltii_sharik.get(), g.zelenii_sharik.get(), g.sinii_sharik.get()}) {
    ASSERT_NE(pic, nullptr);
    SCOPED_TRACE(pic->path);
    const Texels t(*pic);
    ASSERT_NE(t.rgba, nullptr);
    // The picture fills the balloon's rectangle, its aspect kept: texels per unit.
    const float k = std::min(static_cast<float>(pic->w) / size.x, static_cast<float>(pic->h) / size.y);
    const float cx = pic->w / 2.0f + c.def.offset.x * k, cy = pic->h / 2.0f - c.def.offset.y * k;
    const float r = c.def.radius * k;
    const auto on_circle = [&](float radius, float deg) {
      const float a = deg * 3.14159265f / 180.0f;
      return t.opaque(cx + radius * std::cos(a), cy - radius * std::sin(a));
    };
    int off_body = 0;
    for (int deg = 0; deg < 360; deg += 3) off_body += !on_circle(r - 1.5f, static_cast<float>(deg));
    EXPECT_EQ(off_body, 0) << "points of the circle off the body";
    const float beyond = r + 4 * k;  // 4 units further out
    for (float deg : {0.0f, 90.0f, 180.0f})
      EXPECT_FALSE(on_circle(beyond, deg)) << "the body reaches past it at " << deg;
    // The knot: the first row below the body's widest whose opaque run is under a fifth of the widest.
    std::vector<int> widths(static_cast<std::size_t>(pic->h));
    for (int y = 0; y < pic->h; ++y)
      for (int x = 0; x < pic->w; ++x) widths[static_cast<std::size_t>(y)] += t.opaque(x + 0.5f, y + 0.5f);
    const auto widest = std::max_element(widths.begin(), widths.end());
    const auto knot = std::find_if(widest, widths.end(), [&](int w) { return w < *widest / 5; });
    ASSERT_NE(knot, widths.end());
    float reach = 0;
    for (int y = 0; y < knot - widths.begin(); ++y)
      for (int x = 0; x < pic->w; ++x)
        if (t.opaque(x + 0.5f, y + 0.5f)) reach = std::max(reach, std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r);
    EXPECT_GT(reach / k, 0.0f);
    EXPECT_LT(reach / k, g.otstup() / g.masshtab()) << "the body reaches beyond the room's margin";
  }
}

// Where on a balloon a finger reaches its letter's button, in the balloon's own
// units from its centre (the body is 150 x 225 with the letter 34 above the centre).
struct ReachCase {
  const char* where;
  eng::Vec2 at;
  bool reaches;
};
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.where; }
class BalloonReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(BalloonReach, TheWholeBalloonDownToItsKnotTakesTheTouch) {
  Balloons b(2);
  b.run.seconds(3);
  const int s = b.slot(false);
  ASSERT_NE(s, 0);
  eng::Object& o = *b.game().sharik_v_slote(s);
  // Alone in the middle of the screen, still and upright.
  for (int k = 1; k <= 20; ++k)
    if (eng::Object* other = b.game().sharik_v_slote(k); other && other != &o) other->set_active(false);
  zadat_skorost(o, {0, 0});
  o.set_world_position({0, 0, 0});
  o.set_local_rotation(0);
  const float scale = o.world_scale().x;
  const eng::Vec2 px = b.run.engine().world_to_screen(GetParam().at * scale);
  const eng::Pressable* button = o.child(0)->get<eng::Button>();
  EXPECT_EQ(b.run.engine().control_at(px) == button, GetParam().reaches);
  if (!GetParam().reaches) return;
  // A real touch there is judged: a wrong letter shakes the balloon.
  b.run.engine().pointer({eng::PointerEvent::Down, 0, px});
  b.run.engine().pointer({eng::PointerEvent::Up, 0, px});
  b.run.frames(1);
  EXPECT_TRUE(b.anim(s, "tryaska"));
}

INSTANTIATE_TEST_SUITE_P(Points, BalloonReach,
                         ::testing::Values(ReachCase{"letter", {0, 34}, true},
                                           ReachCase{"top_of_the_body", {0, 105}, true},
                                           ReachCase{"left_of_the_body", {-68, 40}, true},
                                           ReachCase{"right_of_the_body", {68, 40}, true},
                                           ReachCase{"knot", {0, -60}, true}, ReachCase{"string_end", {0, -105}, false},
                                           ReachCase{"beside_the_balloon", {95, 40}, false}),
                         [](const auto& info) { return std::string(info.param.where); });

TEST(BalloonBurst, TheBurstEventOpensTheLockLeavesAnEffectAndTheBalloonGoesHalfASecondLater) {
  Balloons b(1);
  b.run.seconds(3);
  const int s = b.slot(true);
  const std::uint64_t id = b.game().clon_sharika[static_cast<std::size_t>(s)];
  b.touch(s);
  EXPECT_FALSE(d::flag_dlya_kol_lopnuvshih);
  // A second asked balloon touched while the first is pending: dropped, not queued.
  const int other = b.slot(true);
  b.touch(other);
  EXPECT_EQ(d::kol_lopnuvshih, 1);
  EXPECT_FALSE(b.anim(other, "vzriv_sharika"));
  b.run.seconds(0.25);
  EXPECT_TRUE(d::flag_dlya_kol_lopnuvshih) << "the burst event opened the lock";
  EXPECT_EQ(b.count_objects("Vzriv"), 1);
  eng::Object* burst = nullptr;
  for (std::size_t i = 0; i < b.run.scene().root().child_count(); ++i)
    if (b.run.scene().root().child(i)->name() == "Vzriv") burst = b.run.scene().root().child(i);
  ASSERT_NE(burst, nullptr) << "the burst stands at the top of the scene, not on the balloon";
  EXPECT_FLOAT_EQ(burst->world_position().z, -50);
  // The burst balloon takes no second count while it waits for its removal.
  b.touch(s);
  EXPECT_EQ(d::kol_lopnuvshih, 1);
  EXPECT_NE(b.run.scene().by_id(id), nullptr);
  b.run.seconds(0.5);
  EXPECT_EQ(b.run.scene().by_id(id), nullptr);
  // The other balloon can be burst now.
  b.touch(other);
  EXPECT_EQ(d::kol_lopnuvshih, 2);
  EXPECT_EQ(platform::at(recorded(d::shariki_tsifra_zadanie), platform::Tally::balloons_right), 2)
      << "the record counts each burst once";
  // The burst effect removes itself once it has served.
  b.run.seconds(4);
  EXPECT_EQ(b.count_objects("Vzriv"), 0);
}

// ---- The burst lock after a burst cut short ----

struct LockCase {
  const char* name;
  const char* how;  // what builds the next task: "scene" (leave and come back), "sbros", "unichtoj"
};
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }
class BalloonLock : public ::testing::TestWithParam<LockCase> {};

// Each row closes the lock with a correct touch, lets the next task be built in its own way before
// the burst event can open it, and then shows that a correct touch counts again.
TEST_P(BalloonLock, ABurstCutShortDoesNotLockLaterTasks) {
  const LockCase& c = GetParam();
  Balloons b(1);
  b.run.seconds(3);
  b.touch(b.slot(true));
  ASSERT_FALSE(d::flag_dlya_kol_lopnuvshih) << "a burst is pending";
  const std::string how = c.how;
  if (how == "scene") {
    // The child leaves during the burst and comes back.
    b.run.load("ugadaika");
    b.run.frames(2);
    // The flag is static and outlives the scene, so it is still closed in the other game. What
    // opens it must be the return to the balloons.
    ASSERT_FALSE(d::flag_dlya_kol_lopnuvshih);
    b.run.load("shariki");
    b.run.frames(1);
  } else if (how == "sbros") {
    b.run.call("shariki_start.dlya_sbrosa_unichtoj_vse_shariki");
    b.run.frames(1);
  } else {
    b.run.call("shariki_start.unichtoj_vse_shariki");
    // The new balloons don't come in the next frame on this way, so the wait is seconds long.
    b.run.seconds(3.2);
  }
  EXPECT_TRUE(d::flag_dlya_kol_lopnuvshih);
  EXPECT_EQ(b.count_objects("Sharik"), 20);
  b.run.seconds(3);
  // The counter is compared with its value just before the touch, so the test doesn't depend on
  // whether each way sets it back to zero.
  const int before = d::kol_lopnuvshih;
  b.touch(b.slot(true));
  EXPECT_EQ(d::kol_lopnuvshih, before + 1) << "a correct touch bursts again";
}

INSTANTIATE_TEST_SUITE_P(Rows, BalloonLock,
                         ::testing::Values(LockCase{"leaving_the_scene_mid_burst", "scene"},
                                           LockCase{"reset_mid_burst", "sbros"},
                                           LockCase{"all_removed_mid_burst", "unichtoj"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The end of a task ----

TEST(BalloonEnd, SevenBurstsPraiseFireworksNoBalloonsThenANewTask) {
  Balloons b(1);
  b.run.seconds(3);
  for (int k = 0; k < 6; ++k) {
    const int s = b.slot(true);
    ASSERT_NE(s, 0) << "burst " << k + 1;
    b.touch(s);
    // Gives the burst event time to open the lock. Without this pause the next correct touch would
    // be dropped and the count would fall short of seven.
    b.run.seconds(0.3);
  }
  EXPECT_TRUE(d::flag_dlya_unichtoj_sharika);
  // Taken after six bursts, so that only the seventh pop and the praise are counted.
  const std::size_t mark = b.audio_mark();
  b.touch(b.slot(true));
  // The seventh burst event starts the end once.
  for (int f = 0; f < 60 && d::flag_dlya_unichtoj_sharika; ++f) b.run.frames(1);
  ASSERT_FALSE(d::flag_dlya_unichtoj_sharika);
  EXPECT_EQ(d::kol_lopnuvshih, 7);
  EXPECT_TRUE(b.run.engine().routines().running(&b.game(), "Pauza2"));
  const double t0 = b.run.engine().time();
  for (int f = 0; f < 120 && b.played_since(mark).size() < 2; ++f) b.run.frames(1);
  const double praise = b.run.engine().time();
  EXPECT_NEAR(praise - t0, 1.0, 0.02) << "the praise one second after the seventh burst";
  const auto played = b.played_since(mark);
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0], "buh");
  // rfind with position 0 tests only the beginning of the name, so any of the praises that start
  // this way will do.
  EXPECT_EQ(played[1].rfind("molodes_rus/molodes", 0), 0u) << played[1];
  EXPECT_FLOAT_EQ(b.source().volume(), 1);
  EXPECT_EQ(b.count_objects("Sharik"), 0) << "every balloon went with the praise";
  EXPECT_NE(b.run.obj("Groop_Sharik").find_child("Salut"), nullptr) << "the fireworks start at the game's origin";
  // From here until the next task the flag is 1, which marks the waiting time, while the counter
  // and the lock are already back at their starting values.
  EXPECT_EQ(b.game().flag, 1);
  EXPECT_EQ(d::kol_lopnuvshih, 0);
  EXPECT_TRUE(d::flag_dlya_unichtoj_sharika);
  // Two seconds later: twenty new balloons and the prompt of the new task.
  const std::size_t mark2 = b.audio_mark();
  for (int f = 0; f < 240 && b.count_objects("Sharik") == 0; ++f) b.run.frames(1);
  EXPECT_NEAR(b.run.engine().time() - praise, 2.0, 0.02);
  EXPECT_EQ(b.count_objects("Sharik"), 20);
  EXPECT_EQ(count(b.letters(), d::shariki_tsifra_zadanie), 7);
  EXPECT_EQ(b.game().flag, 0);
  // Only the first part of the prompt has begun in the frame where the balloons appear; the
  // letter's name follows later.
  EXPECT_EQ(b.played_since(mark2), (std::vector<std::string>{"naidi"}));
}

TEST(BalloonEnd, NovoeZadanieWhileWaitingBuildsNothingUntilTwoSecondsLater) {
  Balloons b(1);
  // Puts the game into the waiting state directly, without playing through seven bursts.
  b.game().flag = 1;
  const std::uint64_t first = b.game().clon_sharika[1];
  b.run.call("shariki_start.novoe_zadanie");
  EXPECT_EQ(b.game().clon_sharika[1], first);
  // 1.9 and 2.1 seconds lie on either side of the two-second wait. A changed id in slot 1 shows
  // that new balloons were dealt.
  b.run.seconds(1.9);
  EXPECT_EQ(b.game().clon_sharika[1], first);
  b.run.seconds(0.2);
  EXPECT_NE(b.game().clon_sharika[1], first);
}

TEST(BalloonReset, SbrosGoesBackToLetters1To3WithoutTouchingTheStoredLevel) {
  Balloons b(5);
  b.run.call("shariki_start.dlya_sbrosa_unichtoj_vse_shariki");
  EXPECT_EQ(b.run.get<eng::Text>("Uchim").text, std::string(alphabet::levels[1].group_label)) << "unshaped";
  EXPECT_EQ(b.game().diapazon_nachalo, 1);
  EXPECT_EQ(b.game().diapazon_kones, 3);
  EXPECT_EQ(d::obuchalka_tsifra, 1);
  // The reset changes the range in use and obuchalka_tsifra, but both the stored level and its
  // copy in memory must still say 5.
  EXPECT_EQ(b.run.store().get_int("Uroven_igri"), 5);
  EXPECT_EQ(d::Uroven_igri, 5);
  // The frame lets the removal of the old balloons take effect; the count of 20 below would be
  // higher if they were still in the scene beside the new ones.
  b.run.frames(1);
  const std::vector<int> l = b.letters();
  for (int n : l) EXPECT_TRUE(n >= 1 && n <= 3) << n;
  EXPECT_EQ(count(l, d::shariki_tsifra_zadanie), 7);
  EXPECT_EQ(b.count_objects("Sharik"), 20) << "the old balloons are gone";
}

}  // namespace
}  // namespace talvesh::test

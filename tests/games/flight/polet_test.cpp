// The flight game through the real scene: pairs of craft on six lanes every
// 1.7 seconds, the asked letter on every second pair's first craft, the draw
// bag of asked letters, five hits to the next letter, the judging of touches,
// the flip that counts a hit and the top boundary that removes craft.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "alphabet/bukvi.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "games/flight/mesta_bukv.h"
#include "games/flight/polet_unichtojenie.h"
#include "games/flight/start_polet.h"
#include "shell/dlya_save.h"
#include "shell/screen_layout.h"
#include "tests/support/app_fixture.h"
#include "tests/support/game_run.h"

namespace talvesh::test {
namespace {

using d = dlya_save;

struct Flight : GameRun {
  explicit Flight(int level, bool cumulative = false, bool vibration_off = false, std::uint32_t seed = 1, int w = 0,
                  int h = 0)
      : GameRun("polet", level, cumulative, vibration_off, seed, w, h) {}
  start_polet& game() { return run.controller<start_polet>(); }
  // Frames until the next pair is out; returns its two craft.
  std::pair<eng::Object*, eng::Object*> next_pair() {
    const int before = game().i;
    for (int f = 0; f < 200 && game().i == before; ++f) run.frames(1);
    const int i = game().i;
    return {game().apparat_v_slote(i - 1), game().apparat_v_slote(i)};
  }
  eng::Object* some_craft(bool asked) {
    for (int s = 1; s <= 20; ++s) {
      eng::Object* o = game().apparat_v_slote(s);
      if (o && (start_polet::bukva_apparata(o) == d::shariki_tsifra_zadanie) == asked) return o;
    }
    return nullptr;
  }
  void hit(eng::Object& o) {
    o.get<polet_unichtojenie>()->najatie();
    run.frames(1);
  }
};

// Lanes stand 275 apart with lane 1 at x = 138: (138 + 137) / 275 = 1, and (1513 + 137) / 275 = 6.
// An x between lanes gives 0, which the range check of the spawn test rejects.
int lane_of(const eng::Object& o) {
  const float x = o.local_position().x;
  const float lane = (x + 137) / 275;
  return std::abs(lane - std::round(lane)) < 1e-3f ? static_cast<int>(std::round(lane)) : 0;
}

// ---- Spawning ----

TEST(FlightSpawn, PairsEvery1point7SecondsOnDifferentLanesAvoidingThePairBefore) {
  // No craft is hit in this test, so the spawner runs undisturbed for 40 pairs, about 66 s of
  // virtual time.
  Flight f(2);
  std::vector<std::pair<int, int>> lanes;
  std::vector<double> times;
  for (int p = 0; p < 40; ++p) {
    auto [a, b] = f.next_pair();
    ASSERT_TRUE(a && b) << "pair " << p;
    lanes.push_back({lane_of(*a), lane_of(*b)});
    times.push_back(f.run.engine().time());
    EXPECT_NEAR(a->local_position().y, -100, 4) << "spawned at -100, one frame ago";
    EXPECT_FLOAT_EQ(a->local_position().z, 16);
    EXPECT_EQ(a->parent(), &f.run.obj("Groop_Sharik"));
  }
  std::set<int> used;
  for (std::size_t p = 0; p < lanes.size(); ++p) {
    const auto [a, b] = lanes[p];
    EXPECT_TRUE(a >= 1 && a <= 6 && b >= 1 && b <= 6) << a << " " << b;
    EXPECT_NE(a, b) << "pair " << p;
    used.insert(a);
    used.insert(b);
    if (p > 0) {
      const auto [pa, pb] = lanes[p - 1];
      // Two lanes of six are barred by the pair before, so a pair has four to choose from. Two
      // pairs in a row therefore cover four different lanes.
      EXPECT_TRUE(a != pa && a != pb && b != pa && b != pb) << "pair " << p << " reuses a lane of the pair before";
      // Spawns fall on whole frames of about 0.017 s, so the tolerance of 0.02 allows for one
      // frame of rounding.
      EXPECT_NEAR(times[p] - times[p - 1], 1.7, 0.02);
    }
  }
  EXPECT_EQ(used.size(), 6u) << "all six lanes, x 138 to 1513";
  EXPECT_NEAR(times[0], 1.0 / 60, 0.02) << "the first pair comes at the first frame";
}

TEST(FlightSpawn, EverySecondPairsFirstCraftCarriesTheAskedLetter) {
  // The full range of 28 letters keeps chance matches rare. Without hits the asked letter does not
  // change, so one reading of it serves for all 30 pairs.
  Flight f(7, true);
  const int asked = d::shariki_tsifra_zadanie;
  int other_asked = 0;
  for (int p = 1; p <= 30; ++p) {
    auto [a, b] = f.next_pair();
    ASSERT_TRUE(a && b);
    const int la = start_polet::bukva_apparata(a), lb = start_polet::bukva_apparata(b);
    EXPECT_TRUE(la >= 1 && la <= 28 && lb >= 1 && lb <= 28);
    // The letter recorded for a slot must agree with the one the craft carries, for both slots of
    // the pair.
    EXPECT_EQ(d::polet_vibor_tsifri[static_cast<std::size_t>(f.game().i - 1)], la);
    EXPECT_EQ(d::polet_vibor_tsifri[static_cast<std::size_t>(f.game().i)], lb);
    // Pairs are counted from 1, so the guaranteed letter comes with pairs 2, 4, 6 and so on.
    // Matches elsewhere are chance and are summed separately.
    if (p % 2 == 0) {
      EXPECT_EQ(la, asked) << "pair " << p;
    } else {
      other_asked += la == asked;
    }
    other_asked += lb == asked;
  }
  // The chance draws are 15 first craft of odd pairs and 30 second craft, 45 in all. At 1 in 28
  // that makes about 1.6 matches, far below the bound.
  EXPECT_LT(other_asked, 10) << "otherwise only by chance (1 in 28)";
}

TEST(FlightSpawn, SlotsAreFilledInPairsAndReusedWhileEarlierCraftFlyOn) {
  Flight f(1);
  std::vector<int> seen;
  for (int p = 0; p < 12; ++p) {
    f.next_pair();
    seen.push_back(f.game().i);
  }
  // Ten pairs fill slots 1 to 20; the eleventh goes back to slots 1 and 2. Slot 0 stays empty, so
  // loops over the slots start at 1.
  EXPECT_EQ(seen, (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 2, 4}));
  EXPECT_EQ(f.game().apparat_v_slote(0), nullptr);
}

TEST(FlightSpawn, EachCraftShowsOneOfTheTenPicturesWithItsLetterPlacedForIt) {
  Flight f(1);
  std::set<std::string> pictures;
  for (int p = 0; p < 30; ++p) {
    auto [a, b] = f.next_pair();
    for (eng::Object* o : {a, b}) {
      ASSERT_NE(o, nullptr);
      const std::string pic = o->get<eng::Image>()->sprite->path;
      pictures.insert(pic);
      const int t = std::stoi(pic.substr(std::string("letat_apparati/raketa").size()));
      const eng::Vec2 m = f.game().mesto_bukvi(t);
      EXPECT_FLOAT_EQ(o->child(0)->local_position().x, m.x) << pic;
      EXPECT_FLOAT_EQ(o->child(0)->local_position().y, m.y) << pic;
    }
  }
  EXPECT_EQ(pictures.size(), 10u);
}

// The share of opaque texels (alpha from 128) of a picture in a square around a point, in texels.
float opaque_share(platform::Sprite& pic, eng::Vec2 centre, float side) {
  if (!pic.decode() || !pic.surface) return 0;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(pic.surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return 0;
  int opaque = 0, all = 0;
  const auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = static_cast<int>(centre.y - side / 2); y < static_cast<int>(centre.y + side / 2); ++y)
    for (int x = static_cast<int>(centre.x - side / 2); x < static_cast<int>(centre.x + side / 2); ++x) {
      ++all;
      if (x >= 0 && y >= 0 && x < rgba->w && y < rgba->h && px[y * rgba->pitch + x * 4 + 3] >= 128) ++opaque;
    }
  SDL_FreeSurface(rgba);
  return all ? static_cast<float>(opaque) / static_cast<float>(all) : 0;
}

TEST(FlightSpawn, EachCraftsLetterSitsOnItsPicturesOpaquePixels) {
  Flight f(1);
  const eng::Object& shablon = *f.run.scene().template_object("Apparat");
  const eng::Vec2 size = shablon.size();
  const float letter = shablon.child(0)->size().x;
  for (int t = 1; t <= start_polet::kTipov; ++t) {
    platform::Sprite& pic = *f.game().letat_apparat[static_cast<std::size_t>(t)];
    ASSERT_FALSE(pic.empty()) << t;
    // The letter's centre in the picture's texels (the square picture fills the square craft).
    const eng::Vec2 m = f.game().mesto_bukvi(t);
    const float texel = static_cast<float>(pic.w) / size.x;
    const eng::Vec2 at{pic.w / 2.0f + m.x * texel, pic.h / 2.0f - m.y * texel};
    // The middle of the letter's box, where its ink is, lies mostly on the craft.
    EXPECT_GE(opaque_share(pic, at, 0.8f * letter * texel), 0.5f) << pic.path << " at " << at.x << "," << at.y;
  }
}

struct SpotsCase {
  const char* name;
  const char* json;
  int given;            // types with a spot
  const char* problem;  // in the first error, or null for none
};
void PrintTo(const SpotsCase& c, std::ostream* os) { *os << c.name; }

class LetterSpots : public ::testing::TestWithParam<SpotsCase> {};

TEST_P(LetterSpots, ReadsTheSpotsAndNamesWhatIsWrong) {
  std::string all = "{\"spots\": {";
  for (int t = 1; t <= 10; ++t)
    all += (t > 1 ? ", " : "") + std::string("\"raketa") + std::to_string(t) + "\": [0.25, 0.75]";
  all += "}}";
  const std::string json = GetParam().json ? GetParam().json : all;
  std::vector<std::string> errors;
  const mesta_bukv m = parse_mesta_bukv(json, errors);
  int given = 0;
  for (int t = 1; t <= 10; ++t) given += m[static_cast<std::size_t>(t)].has_value();
  EXPECT_EQ(given, GetParam().given);
  if (GetParam().problem) {
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find(GetParam().problem), std::string::npos) << errors.front();
  } else {
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(m[3], (eng::Vec2{0.25f, 0.75f}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LetterSpots,
    ::testing::Values(SpotsCase{"all_ten", nullptr, 10, nullptr},
                      SpotsCase{"not_json", "{\"spots\": [", 0, "not a JSON"},
                      SpotsCase{"no_spots", "{\"letter_share\": 0.4}", 0, "no \"spots\""},
                      SpotsCase{
                          "one_missing_one_outside",
                          "{\"spots\": {\"raketa1\": [0.5, 0.5], \"raketa2\": [1.5, 0.5], \"raketa3\": \"middle\"}}", 1,
                          "spots.raketa2: expected [x, y]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LetterSpots, APictureWiderThanItsCraftsSquareKeepsTheSpotOnIt) {
  // A 2:1 picture in a 230 x 230 rectangle is drawn 230 x 115; its right half's middle is 57.5 right of the centre.
  EXPECT_EQ(mesto_na_kartinke({0.75f, 0.5f}, {230, 230}, {512, 256}), (eng::Vec2{57.5f, 0}));
  EXPECT_EQ(mesto_na_kartinke({0.5f, 0}, {230, 230}, {256, 256}), (eng::Vec2{0, 115}));
}

// ---- The hill along the screen's foot ----

class FlightHill : public ::testing::TestWithParam<TurnCase> {};

// The bar's top, where the hill's crest runs: the hill spans the screen's foot up to it.
rect expect_hill_along_the_bar(Flight& f) {
  eng::Engine& e = f.run.engine();
  const rect bar = world_rect(f.run.obj("Canvas/Bar"));
  EXPECT_FLOAT_EQ(f.game().kromka(), bar.y1);
  const rect hill = world_rect(f.run.obj("Canvas/Zemlya"));
  const eng::Vec2 lo = e.screen_to_world({0, static_cast<float>(e.screen_h())});
  const eng::Vec2 hi = e.screen_to_world({static_cast<float>(e.screen_w()), 0});
  EXPECT_TRUE(hill.x0 <= lo.x && hill.x1 >= hi.x && hill.y0 <= lo.y) << "the hill spans the screen's foot";
  // Its crest, a quarter of its height from its top, runs along the bar's top.
  EXPECT_NEAR(hill.y1 - 0.25f * hill.h(), bar.y1, 0.5f);
  return bar;
}

// Craft rise from behind the hill: below the bar's top no craft takes a touch
// (the hill and the bar take it) and the hill is drawn over every craft and its
// letter, across the screen from its foot to the bar's top; above, they do,
// until they rise past the top controls' lowest edge and fade away. A screen
// that turns half way lays the hill and the lanes out again; the craft in
// flight keep their places on the screen and the same holds for them.
TEST_P(FlightHill, ACraftIsSeenAndTouchedOnlyAboveTheBar) {
  const TurnCase& hc = GetParam();
  Flight f(2, false, false, 1, hc.w, hc.h);
  eng::Engine& e = f.run.engine();
  rect bar = expect_hill_along_the_bar(f);
  int below = 0, above = 0;
  constexpr int kFrames = 60 * 12;
  for (int frame = 0; frame < kFrames; frame += 6) {
    if (frame == kFrames / 2 && hc.turned_w) {
      std::vector<std::pair<std::uint64_t, float>> seen;  // each craft in flight and its height
      for (int s = 1; s <= 20; ++s)
        if (eng::Object* o = f.game().apparat_v_slote(s)) seen.push_back({o->id(), o->world_position().y});
      e.set_screen_size(hc.turned_w, hc.turned_h);
      f.run.frames(1);
      bar = expect_hill_along_the_bar(f);
      // Each craft in flight goes on up its lane where the lanes now lie, across the new screen.
      const rect view = layout_of(e).screen.view;
      for (const auto& [id, y] : seen) {
        const eng::Object* o = f.run.scene().by_id(id);
        if (!o) continue;
        const rect r = world_rect(*o);
        EXPECT_TRUE(r.x0 >= view.x0 && r.x1 <= view.x1) << o->path() << " at " << r.x0 << ".." << r.x1;
        EXPECT_NEAR(r.centre().y, y + f.game().skorost_pod_ekran() / 60, 1) << o->path() << " keeps its height";
      }
      // None is left above the new screen, where it would never pass the top boundary that removes it.
      const eng::Object& groop = f.run.obj("Groop_Sharik");
      for (std::size_t i = 0; i < groop.child_count(); ++i)
        if (groop.child(i)->get<eng::Button>()) {
          EXPECT_LE(world_rect(*groop.child(i)).y0, view.y1) << groop.child(i)->path();
        }
    }
    f.run.frames(6);
    const eng::DrawList& list = e.build_draw_list();
    std::size_t hill_item = 0;
    for (std::size_t i = 0; i < list.items().size(); ++i)
      if (list.items()[i].sprite && list.items()[i].sprite->path == "ui/zemlya") hill_item = i;
    ASSERT_GT(hill_item, 0u);
    const float line_px = e.world_to_screen({0, bar.y1}).y;
    for (std::size_t i = 0; i < list.items().size(); ++i) {
      const eng::DrawItem& it = list.items()[i];
      if (!it.sprite || it.rect.y + it.rect.h <= line_px) continue;
      const std::string& path = it.sprite->path;
      if (path.starts_with("Bukvi/") || path.starts_with("letat_apparati/")) {
        EXPECT_LT(i, hill_item) << path << " is drawn over the hill at frame " << frame;
        ++below;
      }
    }
    const float rise = f.game().skorost_pod_ekran() / 60 + 1;  // a frame's rise, and a unit
    for (int s = 1; s <= 20; ++s) {
      eng::Object* o = f.game().apparat_v_slote(s);
      if (!o) continue;
      const rect r = world_rect(*o);
      const eng::Pressable* button = o->get<eng::Button>();
      for (float fy : {0.1f, 0.5f, 0.9f}) {
        const eng::Vec2 w{(r.x0 + r.x1) / 2, r.y0 + fy * r.h()};
        const eng::Vec2 px = e.world_to_screen(w);
        if (px.y < 0 || px.y > static_cast<float>(e.screen_h())) continue;  // off the screen (after a turn)
        if (w.y < bar.y1) {
          EXPECT_NE(e.control_at(px), button) << "a craft takes a touch below the bar's top at frame " << frame;
        } else if (r.y1 > f.game().nebo(r) + rise) {  // a frame's rise past it
          // Rising past the top controls it fades away and takes no touch.
          EXPECT_LT(o->alpha(), 1.0f);
          EXPECT_NE(e.control_at(px), button) << "a craft takes a touch above the sky's end at frame " << frame;
        } else if (r.y1 < f.game().nebo(r) - rise && w.y > bar.y1 + 20 && e.object_at(px) &&
                   e.object_at(px)->parent() == &f.run.obj("Groop_Sharik")) {
          EXPECT_EQ(e.control_at(px), button);
          ++above;
        }
      }
    }
  }
  EXPECT_GT(below, 10) << "craft were seen rising from behind the hill";
  EXPECT_GT(above, 10);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FlightHill,
                         ::testing::Values(TurnCase{1920, 1080}, TurnCase{1024, 768}, TurnCase{2520, 1080},
                                           TurnCase{2379, 1071}, TurnCase{1071, 2379}, TurnCase{720, 1280},
                                           TurnCase{768, 1024}, TurnCase{1920, 1080, 1071, 2379},
                                           TurnCase{1071, 2379, 2520, 1080}, TurnCase{2520, 1080, 720, 1280}),
                         [](const auto& info) { return info.param.name(); });

// What a child sees of the craft on a screen, over half a minute of play: how
// long one takes from its first showing above the bar until it fades under the
// top (`crossing`), how long of that it is whole in the open sky and takes a
// touch (`touchable`), and how many are above the bar at once, on average.
struct Pace {
  double crossing = 0, touchable = 0, on_screen = 0;
};
Pace watch_the_sky(int w, int h) {
  Flight f(2, false, false, 1, w, h);
  struct Seen {
    int shows = -1, whole = -1;
    bool counted = false;
  };
  std::map<std::uint64_t, Seen> craft;
  int crossings = 0;
  long seen = 0, samples = 0;
  Pace p;
  for (int frame = 0; frame < 60 * 30; ++frame, ++samples) {
    f.run.frames(1);
    const eng::Object& groop = f.run.obj("Groop_Sharik");
    for (std::size_t i = 0; i < groop.child_count(); ++i) {
      const eng::Object& o = *groop.child(i);
      if (!o.get<eng::Button>()) continue;
      const rect r = world_rect(o);
      Seen& s = craft[o.id()];
      if (r.y1 > f.game().kromka() && o.alpha() > 0) ++seen;
      if (r.y1 > f.game().kromka() && s.shows < 0) s.shows = frame;
      if (r.y0 >= f.game().kromka() && o.alpha() >= 1 && s.whole < 0) s.whole = frame;
      if (o.alpha() < 1 && s.whole >= 0 && !s.counted) {
        p.crossing += (frame - s.shows) / 60.0;
        p.touchable += (frame - s.whole) / 60.0;
        s.counted = true;
        ++crossings;
      }
    }
  }
  EXPECT_GT(crossings, 8) << w << "x" << h;
  p.crossing /= std::max(1, crossings);
  p.touchable /= std::max(1, crossings);
  p.on_screen = static_cast<double>(seen) / static_cast<double>(samples);
  return p;
}

// Upright the sky above the bar is about four times as tall as sideways: the
// craft cross it in the time they cross a sideways one, so a child follows
// them as long, has at least as long to touch one, and about as many are on
// the screen at once.
TEST(FlightPace, AnUprightCrossingTakesAsLongAsASidewaysOne) {
  const Pace reference = watch_the_sky(1920, 1080);
  EXPECT_GT(reference.crossing, 3.0);
  EXPECT_LT(reference.crossing, 4.0);
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{2379, 1071}, {1071, 2379}, {720, 1280}, {768, 1024}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Pace p = watch_the_sky(w, h);
    std::printf("%dx%d: a crossing %.2f s, touchable %.2f s, %.1f craft above the bar (1920x1080: %.2f, %.2f, %.1f)\n",
                w, h, p.crossing, p.touchable, p.on_screen, reference.crossing, reference.touchable,
                reference.on_screen);
    EXPECT_NEAR(p.crossing, reference.crossing, 0.1 * reference.crossing);
    EXPECT_GE(p.touchable, 0.95 * reference.touchable);
    EXPECT_NEAR(p.on_screen, reference.on_screen, 0.2 * reference.on_screen);
  }
}

// On a small screen of many pixels to the inch the craft grow to a child's
// target: their lanes still fit the width, the hill still hides them below
// the bar, and their letters grow with them.
TEST(FlightHill, CraftGrowToAChildsTargetOnASmallDenseScreen) {
  Flight f(1, false, false, 1, 1080, 1920);
  f.run.engine().device().set_pixels_per_inch(480);
  f.run.load("polet");
  eng::Engine& e = f.run.engine();
  const float need = child_target_px(1080, 1920, 480);
  ASSERT_GT(need, 230 * e.pixels_per_unit()) << "a screen on which the scene's craft would be too small";
  const rect view = layout_of(e).screen.view;
  int seen = 0;
  for (int p = 0; p < 12; ++p) {
    auto [a, b] = f.next_pair();
    for (eng::Object* o : {a, b}) {
      ASSERT_NE(o, nullptr);
      const rect r = world_rect(*o);
      EXPECT_GE(std::min(r.w(), r.h()) * e.pixels_per_unit(), need - 0.5f) << o->path();
      EXPECT_TRUE(r.x0 >= view.x0 && r.x1 <= view.x1) << o->path() << " " << r.x0 << ".." << r.x1;
      // Behind the hill, but for the frame's rise since it started.
      EXPECT_LE(r.y1, f.game().kromka() + f.game().skorost_pod_ekran() / 60 + 1)
          << o->path() << " starts behind the hill";
      EXPECT_NEAR(world_rect(*o->child(0)).w() / r.w(), 110.0f / 230, 1e-3) << "its letter grows with it";
      ++seen;
    }
  }
  EXPECT_EQ(seen, 24);
}

// ---- The asked letter ----

struct BagCase {
  const char* name;
  int level;
  bool cumulative;
  int first, last;
};
void PrintTo(const BagCase& c, std::ostream* os) { *os << c.name; }
class FlightBag : public ::testing::TestWithParam<BagCase> {};

TEST_P(FlightBag, EveryLetterOfTheRangeIsAskedOnceInEachPass) {
  const BagCase& c = GetParam();
  Flight f(c.level, c.cumulative);
  EXPECT_EQ(f.game().diapazon_nachalo, c.first);
  EXPECT_EQ(f.game().diapazon_kones, c.last);
  const int n = c.last - c.first + 1;
  // The start asked the first letter of the first pass.
  std::vector<int> asked{d::shariki_tsifra_zadanie};
  // With the letter asked at the start this makes exactly four passes: at level 1, n is 3 and 11
  // further draws give 12 letters. One draw more or less would shift the slices below across two
  // passes.
  for (int k = 1; k < n * 4; ++k) {
    f.game().vibor_sluchainogo();
    asked.push_back(f.game().sluchain);
  }
  for (int pass = 0; pass < 4; ++pass) {
    const std::set<int> letters(asked.begin() + pass * n, asked.begin() + (pass + 1) * n);
    // n different letters whose smallest is the first and whose largest is the last of the range
    // can only be the whole range, so a pass has neither a gap nor a repeat.
    EXPECT_EQ(static_cast<int>(letters.size()), n) << "pass " << pass;
    EXPECT_EQ(*letters.begin(), c.first);
    EXPECT_EQ(*letters.rbegin(), c.last);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FlightBag,
                         ::testing::Values(BagCase{"level1_passes_of_three", 1, false, 1, 3},
                                           BagCase{"level5_group", 5, false, 16, 19},
                                           BagCase{"cumulative_level7_all_28", 7, true, 1, 28}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
  const char* name;
  int hits;
  bool changes;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
class FlightCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(FlightCount, FiveOrMoreHitsAskTheNextLetter) {
  const CountCase& c = GetParam();
  Flight f(7, true);
  f.run.frames(1);
  const int kol = f.game().kol_vibrannih;
  // Sets the count directly, so the rule is tested without flips. The scene compares it with the
  // limit in the next frame.
  d::schet_lopnutih = c.hits;
  f.run.frames(1);
  EXPECT_EQ(f.game().kol_vibrannih != kol, c.changes) << "a new letter was drawn from the bag";
  // A change resets the count to 0 and carries nothing over: 6 hits become 0, not 1. Four hits
  // stay at 4.
  EXPECT_EQ(d::schet_lopnutih, c.changes ? 0 : c.hits);
  EXPECT_EQ(f.run.get<eng::Image>("zvezda").sprite_name(), std::to_string(d::shariki_tsifra_zadanie));
}

INSTANTIATE_TEST_SUITE_P(Rows, FlightCount,
                         ::testing::Values(CountCase{"four_keep_the_letter", 4, false},
                                           CountCase{"five_change_it", 5, true},
                                           CountCase{"two_in_one_frame_from_four_to_six_change_it", 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlightPrompt, AfterTheFifthHitThePromptWaitsForTheWholePraise) {
  Flight f(2);
  // By 3 s two pairs are out, at about 0 and 1.7 s. The second pair's first craft carries the
  // asked letter, so some_craft(true) finds one.
  f.run.seconds(3);
  eng::Object* o = f.some_craft(true);
  ASSERT_NE(o, nullptr);
  // Four hits are already on the count, so the single touch below becomes the fifth once its flip
  // ends.
  d::schet_lopnutih = 4;
  f.hit(*o);
  const auto& ev = f.run.engine().audio().events();
  // Taken after the hit, so the praise itself lies before the mark and the first clip found after
  // it is the prompt.
  const std::size_t mark = f.audio_mark();
  ASSERT_TRUE(f.source().clip);
  const double praise = f.source().clip->length;
  const double t0 = f.run.engine().time();
  // The flip ends, the fifth hit counts, the next frame asks a new letter.
  for (int k = 0; k < 600 && f.played_since(mark).empty(); ++k) f.run.frames(1);
  const auto played = f.played_since(mark);
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played[0], "naidi");
  EXPECT_EQ(d::schet_lopnutih, 0);
  // The praise started with the hit (t0 - one frame); "naidi" comes after its whole length, counted from the change.
  EXPECT_GE(f.run.engine().time() - t0, praise + 0.6 - 0.05);
  (void)ev;
}

class FlightStar : public ::testing::TestWithParam<StarCase> {};

// A wrong touch leaves the source at 0.3, and the replayed prompt is expected at that volume.
// Without a touch it is heard at 1.
TEST_P(FlightStar, TheStarReplaysThePromptAtTheVolumeLastSet) {
  const StarCase& c = GetParam();
  Flight f(2);
  f.run.seconds(3);
  if (c.wrong_first) f.hit(*f.some_craft(false));
  f.expect_star_replays_the_prompt(c.volume);
}

INSTANTIATE_TEST_SUITE_P(Rows, FlightStar,
                         ::testing::Values(StarCase{"after_a_wrong_touch_quiet", true, 0.3f},
                                           StarCase{"untouched_full", false, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Touches ----

struct TouchCase {
  const char* name;
  bool asked;
  bool vibration_off;
  const char* sound;  // prefix of the clip started
  float volume;
  const char* anim;
  int vibrations;
  int explosions;                      // copies on the craft
  int recorded_right, recorded_wrong;  // in the record of play, for the asked letter
};
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }
class FlightTouch : public ::testing::TestWithParam<TouchCase> {};

TEST_P(FlightTouch, JudgesTheLetterWithItsFeedback) {
  const TouchCase& c = GetParam();
  Flight f(2, false, c.vibration_off);
  f.run.seconds(3);
  eng::Object* o = f.some_craft(c.asked);
  ASSERT_NE(o, nullptr);
  const std::uint64_t id = o->id();
  const std::size_t mark = f.audio_mark();
  f.hit(*o);
  const auto played = f.played_since(mark);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].rfind(c.sound, 0), 0u) << played[0];
  EXPECT_FLOAT_EQ(f.source().volume(), c.volume);
  auto* anim = o->get<eng::Animator>();
  EXPECT_EQ(anim->get_bool("perevorot"), std::string(c.anim) == "perevorot");
  EXPECT_EQ(anim->get_bool("tryaska"), std::string(c.anim) == "tryaska");
  EXPECT_EQ(f.run.engine().device().vibrations(), c.vibrations);
  int explosions = 0;
  for (std::size_t k = 0; k < o->child_count(); ++k) explosions += o->child(k)->name() == "Vzriv";
  EXPECT_EQ(explosions, c.explosions);
  const platform::Tallies t = recorded(d::shariki_tsifra_zadanie);
  EXPECT_EQ(platform::at(t, platform::Tally::flight_right), c.recorded_right);
  EXPECT_EQ(platform::at(t, platform::Tally::flight_wrong), c.recorded_wrong);
  if (c.explosions) {
    for (std::size_t k = 0; k < o->child_count(); ++k)
      if (o->child(k)->name() == "Vzriv") {
        EXPECT_FLOAT_EQ(o->child(k)->world_position().z, -50);
      }
  }
  f.run.seconds(0.7);
  if (c.asked) {
    EXPECT_EQ(f.run.scene().by_id(id), nullptr) << "the flip's end removed the craft";
    EXPECT_EQ(d::schet_lopnutih, 1);
  } else {
    EXPECT_NE(f.run.scene().by_id(id), nullptr) << "a missed craft flies on";
    EXPECT_FALSE(anim->get_bool("tryaska")) << "the shake ended with its event";
    EXPECT_EQ(d::schet_lopnutih, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FlightTouch,
                         ::testing::Values(TouchCase{"asked_praise_explosion_flip", true, false, "molodes_rus/molodes",
                                                     1, "perevorot", 0, 1, 1, 0},
                                           TouchCase{"wrong_error_vibrates_shakes", false, false, "molodes_rus/nea",
                                                     0.3f, "tryaska", 1, 0, 0, 1},
                                           TouchCase{"wrong_without_vibration", false, true, "molodes_rus/nea", 0.3f,
                                                     "tryaska", 0, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlightTouch, TouchingAFlippingCraftAgainPraisesAgainButCountsOnce) {
  Flight f(2);
  f.run.seconds(3);
  eng::Object* o = f.some_craft(true);
  ASSERT_NE(o, nullptr);
  f.hit(*o);
  const std::size_t mark = f.audio_mark();
  f.hit(*o);
  EXPECT_EQ(f.played_since(mark).size(), 1u);
  f.run.seconds(0.8);
  EXPECT_EQ(d::schet_lopnutih, 1);
  EXPECT_EQ(platform::at(recorded(d::shariki_tsifra_zadanie), platform::Tally::flight_right), 1)
      << "the record counts the craft once";
  // The explosion left behind stands at the top of the scene and removes itself.
  int left = 0;
  for (std::size_t k = 0; k < f.run.scene().root().child_count(); ++k)
    left += f.run.scene().root().child(k)->name() == "Vzriv";
  EXPECT_EQ(left, 1);
  f.run.seconds(4);
  left = 0;
  for (std::size_t k = 0; k < f.run.scene().root().child_count(); ++k)
    left += f.run.scene().root().child(k)->name() == "Vzriv";
  EXPECT_EQ(left, 0);
}

// ---- Leaving through the top ----

struct LeaveCase {
  const char* name;
  const char* other;
  bool hit_first;
  bool removed;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
class FlightLeave : public ::testing::TestWithParam<LeaveCase> {};

// The boundary is called by hand with a bare object that has nothing but a name, so the name
// decides whether the craft is removed.
TEST_P(FlightLeave, OnlyTheTopBoundaryRemovesACraftAndAHitThatLeavesFirstIsNotCounted) {
  const LeaveCase& c = GetParam();
  Flight f(2);
  f.run.seconds(3);
  eng::Object* o = f.some_craft(true);
  ASSERT_NE(o, nullptr);
  const std::uint64_t id = o->id();
  if (c.hit_first) f.hit(*o);
  eng::Object other(c.other);
  o->get<polet_unichtojenie>()->pokinul(other);
  f.run.frames(1);
  EXPECT_EQ(f.run.scene().by_id(id) == nullptr, c.removed);
  // Gives a flip that was under way time to finish. A hit counts at that end, so a craft removed
  // earlier leaves the count at 0.
  f.run.seconds(1);
  // Traced through the rows: untouched gives 0, hit and removed gives 0, hit and still flying
  // gives 1.
  EXPECT_EQ(d::schet_lopnutih, c.hit_first && !c.removed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, FlightLeave,
                         ::testing::Values(LeaveCase{"untouched_leaves_through_the_top", "granisa_verh", false, true},
                                           LeaveCase{"hit_but_gone_before_its_flip_ends", "granisa_verh", true, true},
                                           LeaveCase{"another_trigger_is_ignored", "Apparat", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Drawing ----

// Craft rise from below the screen through the navigation bar: the bar's panel,
// its buttons and the parents' buttons are drawn after (over) every craft, a
// flipping one included.
TEST(FlightDrawing, TheBarAndTheParentsAreaDrawOverTheCraft) {
  Flight f(1);
  const eng::Object& bar = f.run.obj("Canvas/Bar");
  const eng::Image& panel = *bar.get<eng::Image>();
  int checked = 0;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    f.run.frames(1);
    // Sets the flip's parameter directly, without najatie, so a flipping craft is drawn while no
    // touch is judged.
    if (frame == 200)
      if (eng::Object* c = f.some_craft(true)) c->get<eng::Animator>()->set_bool("perevorot", true);
    if (frame % 20) continue;
    const eng::DrawList& list = f.run.engine().build_draw_list();
    std::ptrdiff_t last_craft = -1, first_over = -1;
    for (std::size_t i = 0; i < list.items().size(); ++i) {
      const eng::DrawItem& it = list.items()[i];
      const std::string path = it.sprite ? it.sprite->path : std::string();
      if (path.rfind("letat_apparati/", 0) == 0) last_craft = static_cast<std::ptrdiff_t>(i);
      // The panel is a plain fill without a sprite path, so it is recognised by its colour; the
      // buttons are recognised by their pictures.
      const bool over =
          (it.type == eng::DrawItem::Type::Fill && it.color.a == panel.color.a && it.color.r == panel.color.r) ||
          path == "ui/gear" || path == "ui/share" || path.rfind("ui/go", 0) == 0;
      if (over && first_over < 0) first_over = static_cast<std::ptrdiff_t>(i);
    }
    ASSERT_GE(first_over, 0) << "the bar is drawn";
    if (last_craft < 0) continue;
    ++checked;
    // Items are drawn in list order. If the last craft comes before the first item of the bar, no
    // craft covers any of them.
    EXPECT_LT(last_craft, first_over) << "a craft is drawn over the bar at frame " << frame;
  }
  // Of 480 frames every twentieth is examined, 24 in all. More than ten must show a craft, or the
  // order would hardly have been tested.
  EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace talvesh::test

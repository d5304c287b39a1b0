// The screen's layout. Every game scene at seven screen sizes, upright and
// sideways, phone, tablet and desktop: each control a child touches is at
// least a child's target, inside the screen, clear of every other target, of
// the HUD and of the bar; upright the bar stands at the screen's foot and the
// play content fills the play area between the HUD and the bar (the balloons
// and the craft, which move, the screen above the bar). A new screen
// shape lays a running scene out as if it had started on it. Also the rule for
// a child's target and the classes of screen shape.
#include "shell/screen_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/circle_collider.h"
#include "engine/layout.h"
#include "games/balloons/shariki_start.h"
#include "games/flight/start_polet.h"
#include "tests/engine/engine_rig.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

struct TargetCase {
  int w, h;
  float ppi;
  float at_least, at_most;  // window pixels
};

TEST(ChildTarget, IsNineMillimetresOfTheScreenOrOfAPhonesShortSide) {
  const TargetCase cases[] = {
      {1071, 2379, 0, 146, 147},        // a phone upright, density unknown
      {2379, 1071, 0, 146, 147},        // and sideways
      {720, 1280, 0, 98, 98.5f},        // a smaller phone
      {1071, 2379, 416, 147, 148},      // the phone's browser: 160 CSS pixels to the inch at a pixel ratio of 2.6
      {1920, 1080, 96, 34, 34.1f},      // a desktop that reports its density
      {2048, 1536, 264, 93.5f, 93.6f},  // a tablet's
  };
  for (const TargetCase& c : cases) {
    const float px = child_target_px(c.w, c.h, c.ppi);
    EXPECT_GE(px, c.at_least) << c.w << "x" << c.h << " at " << c.ppi;
    EXPECT_LE(px, c.at_most) << c.w << "x" << c.h << " at " << c.ppi;
  }
}

// Where the HUD is drawn: a label is where its letters are set, at the side of
// its box it is aligned to (the other in a mirrored row), past the box where
// they run longer, and takes no room while it shows nothing; a control with a
// picture is its rectangle, and so is every label while no text is measured.
TEST(DrawnRect, ALabelIsWhereItsLettersAreSet) {
  eng::test::EngineRig rig;  // one world unit to the pixel
  rig.load("hud", R"({"format": 1, "scene": "hud", "objects": [
    {"name": "Left", "pos": [-400, 300], "size": [400, 80], "layout": {"role": "hud"},
     "text": {"text": "abcd", "align": "left"}},
    {"name": "Middle", "pos": [0, 300], "size": [400, 80], "layout": {"role": "hud"}, "text": {"text": "abcd"}},
    {"name": "Long", "pos": [0, 100], "size": [100, 30], "layout": {"role": "hud"}, "text": {"text": "abcdefghijklmnop"}},
    {"name": "Row", "reading_order": true, "pos": [400, 300], "size": [400, 80], "children": [
      {"name": "Caption", "size": [400, 80], "layout": {"role": "hud"}, "text": {"text": "abcd", "align": "right"}}]},
    {"name": "Gear", "pos": [600, 0], "size": [120, 120], "layout": {"role": "hud"}, "image": {"fill": true},
     "text": {"text": "abcd"}},
    {"name": "Empty", "pos": [0, -200], "size": [400, 80], "layout": {"role": "hud"}, "text": {"text": ""}}
  ]})");
  eng::Engine& e = rig.engine();
  eng::Scene& scene = rig.scene();
  const auto rect_of = [&](const char* name) { return drawn_rect(e, *scene.find_any(name)); };
  EXPECT_NEAR(rect_of("Left").w(), 400, 0.01f) << "no measure: the box";
  // Ten pixels a letter, a line 40 high.
  e.set_text_measure([](const std::string& t, const eng::DrawItem&) {
    return eng::Vec2{10.0f * static_cast<float>(t.size()), 40};
  });
  scene.find_any("Row")->set_mirrored(true);
  const struct {
    const char* name;
    rect drawn;
  } cases[] = {
      {"Left", {-600, 280, -560, 320}},
      {"Middle", {-20, 280, 20, 320}},
      {"Long", {-80, 80, 80, 120}},
      {"Caption", {200, 280, 240, 320}},  // aligned right, set at the left in the mirrored row
      {"Gear", {540, -60, 660, 60}},
      {"Empty", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const rect r = rect_of(c.name);
    EXPECT_NEAR(r.x0, c.drawn.x0, 0.01f);
    EXPECT_NEAR(r.y0, c.drawn.y0, 0.01f);
    EXPECT_NEAR(r.x1, c.drawn.x1, 0.01f);
    EXPECT_NEAR(r.y1, c.drawn.y1, 0.01f);
  }
  // The room moving things keep out of: every label where it is drawn, none for the empty one.
  const std::vector<rect> hud = layout_of(e).hud;
  EXPECT_EQ(hud.size(), 5u);
  for (const rect& r : hud) EXPECT_FALSE(r.empty());
}

TEST(ParentTarget, IsSevenMillimetresAndTextsCapitalsTwoPointTwo) {
  const struct {
    int w, h;
    float ppi, target, text;  // window pixels
  } cases[] = {
      {1071, 2379, 0, 113.6f, 50.0f},  // a phone upright, density unknown: 7 mm and 3.08 mm of its 66 mm
      {2379, 1071, 0, 113.6f, 50.0f},  // and sideways
      {720, 1280, 0, 76.4f, 33.6f},   {1071, 2379, 416, 114.6f, 50.5f},  // the phone's browser
      {1920, 1080, 96, 26.5f, 11.6f},                                    // a desktop that reports its density
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(parent_target_px(c.w, c.h, c.ppi), c.target, 0.3f) << c.w << "x" << c.h << " at " << c.ppi;
    EXPECT_NEAR(parent_text_px(c.w, c.h, c.ppi), c.text, 0.3f) << c.w << "x" << c.h << " at " << c.ppi;
    EXPECT_LT(parent_target_px(c.w, c.h, c.ppi), child_target_px(c.w, c.h, c.ppi));
  }
}

TEST(ScreenShape, ClassesRunFromTallUprightToTheWidestSideways) {
  const struct {
    int w, h;
    screen_shape shape;
    bool upright;
  } cases[] = {
      {1071, 2379, screen_shape::tall, true},     {720, 1280, screen_shape::tall, true},
      {768, 1024, screen_shape::upright, true},   {1000, 1000, screen_shape::sideways, false},
      {1024, 768, screen_shape::sideways, false}, {1920, 1200, screen_shape::wide, false},
      {1920, 1080, screen_shape::wide, false},    {2379, 1071, screen_shape::widest, false},
      {2520, 1080, screen_shape::widest, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shape_of(c.w, c.h), c.shape) << c.w << "x" << c.h;
    EXPECT_EQ(upright_screen(c.w, c.h), c.upright) << c.w << "x" << c.h;
  }
}

// ---- every game scene at every size ------------------------------------------

struct Size {
  int w, h;
  bool upright() const { return h > w; }
};
constexpr Size kSizes[] = {{720, 1280},  {1071, 2379}, {768, 1024}, {1024, 768},
                           {1920, 1080}, {2379, 1071}, {2520, 1080}};

/// A panel with a child's targets on it, opened through its animation parameter.
struct Panel {
  const char* name;
  const char* param;
};

/// A scene as the table plays it: what brings it from its start to its game at
/// rest on the screen, and its panels with a child's targets. A game whose play
/// is things that move (balloons, craft) lays them out itself: `moving` checks
/// them where they stand, with the room they move in, instead of the play
/// content's rule.
struct SceneRow {
  const char* scene;
  std::function<void(AppRun&)> settle;
  std::vector<Panel> panels;
  std::function<void(AppRun&, const scene_layout&, float need)> moving = nullptr;
};

void balloons_move_clear(AppRun& run, const scene_layout& lay, float need);
void craft_move_clear(AppRun& run, const scene_layout& lay, float need);

const std::vector<SceneRow>& scene_rows() {
  static const std::vector<SceneRow> rows = {
      {"obuchalka", [](AppRun& run) { run.seconds(1); }, {{"PanelVnimanie", "Vihod"}}},
      {"ugadaika",
       [](AppRun& run) {
         run.seconds(1);
         run.call("ugadaika_start.knopka_horoshoVnimanie");  // the notice that opens on a first visit
         run.seconds(1);
       },
       {{"PanelVnimanie", "Vihod"}}},
      {"zapominalka", [](AppRun& run) { run.seconds(1); }, {}},
      {"shariki", [](AppRun& run) { run.frames(2); }, {}, balloons_move_clear},
      {"polet", [](AppRun& run) { run.seconds(5); }, {}, craft_move_clear},
      {"pishem", [](AppRun& run) { run.seconds(1); }, {}},
  };
  return rows;
}

struct Px {
  float x0, y0, x1, y1;
  float shorter() const { return std::min(x1 - x0, y1 - y0); }
  // Overlapping by more than rounding.
  bool meets(const Px& o) const {
    constexpr float e = 0.5f;
    return x0 + e < o.x1 && o.x0 + e < x1 && y0 + e < o.y1 && o.y0 + e < y1;
  }
  bool inside(int w, int h) const {
    constexpr float e = 0.5f;
    return x0 >= -e && y0 >= -e && x1 <= static_cast<float>(w) + e && y1 <= static_cast<float>(h) + e;
  }
  friend std::ostream& operator<<(std::ostream& os, const Px& p) {
    return os << "[" << p.x0 << ", " << p.y0 << " .. " << p.x1 << ", " << p.y1 << "]";
  }
};

Px px_of(const eng::Engine& e, const rect& r) {
  const eng::Vec2 a = e.world_to_screen({r.x0, r.y1}), b = e.world_to_screen({r.x1, r.y0});
  return {a.x, a.y, b.x, b.y};
}

void each(eng::Object& o, const std::function<void(eng::Object&)>& fn) {
  fn(o);
  for (std::size_t i = 0; i < o.child_count(); ++i) each(*o.child(i), fn);
}

int role(const eng::Object& o, bool upright) {
  const auto* l = o.get<eng::Layout>();
  return l ? l->role_for(upright) : eng::Layout::none;
}

const eng::Object* ancestor_with(const eng::Object& o, int r, bool upright) {
  for (const eng::Object* a = &o; a; a = a->parent())
    if (role(*a, upright) == r) return a;
  return nullptr;
}

// Whether `o` stands in `group` (or is it).
bool holds(const eng::Object& group, const eng::Object& o) {
  for (const eng::Object* a = &o; a; a = a->parent())
    if (a == &group) return true;
  return false;
}

float shorter_side_of(const eng::Object& o) {
  const rect r = world_rect(o);
  return std::min(r.w(), r.h());
}

bool seen(const eng::Object& o) {
  if (!o.active_in_hierarchy() || !(o.size().x > 0) || !(o.size().y > 0)) return false;
  const auto* img = o.get<eng::Image>();
  return !img || img->shown;
}

// The targets a child can touch now: shown, and on a panel only when that panel is `open`.
std::vector<eng::Object*> targets(AppRun& run, bool upright, const eng::Object* open = nullptr) {
  std::vector<eng::Object*> out;
  each(run.scene().root(), [&](eng::Object& o) {
    const auto* l = o.get<eng::Layout>();
    if (!l || !l->target || !seen(o)) return;
    if (ancestor_with(o, eng::Layout::panel, upright) == open) out.push_back(&o);
  });
  return out;
}

class SceneAtSize : public ::testing::TestWithParam<std::tuple<std::size_t, Size>> {
 protected:
  const SceneRow& row() const { return scene_rows()[std::get<0>(GetParam())]; }
  Size size() const { return std::get<1>(GetParam()); }
};

TEST_P(SceneAtSize, ChildTargetsAreLargeInsideAndClearOfEachOtherTheHudAndTheBar) {
  const Size s = size();
  AppRun run;
  run.engine().set_screen_size(s.w, s.h);
  run.load(row().scene);
  row().settle(run);
  const eng::Engine& e = run.engine();
  const float need = child_target_px(s.w, s.h, 0);
  const scene_layout lay = layout_of(e);
  const bool up = s.upright();

  const std::vector<eng::Object*> game = targets(run, up);
  ASSERT_FALSE(game.empty());
  for (eng::Object* t : game) {
    const Px p = px_of(e, world_rect(*t));
    EXPECT_GE(p.shorter(), need - 0.5f) << t->path() << " " << p;
    EXPECT_TRUE(p.inside(s.w, s.h)) << t->path() << " " << p;
    for (eng::Object* o : game)
      if (o != t) {
        EXPECT_FALSE(p.meets(px_of(e, world_rect(*o)))) << t->path() << " covers " << o->path();
      }
    // The HUD's controls and the bar, but for the one the target belongs to.
    const bool on_bar = ancestor_with(*t, eng::Layout::bar, up) != nullptr;
    each(run.scene().root(), [&](eng::Object& h) {
      if (role(h, up) != eng::Layout::hud || !seen(h)) return;
      if (ancestor_with(*t, eng::Layout::hud, up) == &h) return;
      EXPECT_FALSE(p.meets(px_of(e, world_rect(h)))) << t->path() << " under " << h.path();
    });
    if (!on_bar) {
      EXPECT_FALSE(p.meets(px_of(e, lay.bar))) << t->path() << " under the bar";
    }
  }

  // The bar: inside the screen, across at most its width; upright at its foot.
  ASSERT_FALSE(lay.bar.empty());
  const Px bar = px_of(e, lay.bar);
  EXPECT_TRUE(bar.inside(s.w, s.h)) << bar;
  if (up) {
    EXPECT_GE(bar.y1, static_cast<float>(s.h) - kLayoutEdge * e.pixels_per_unit() - 1) << bar;
  }

  if (row().moving) {
    row().moving(run, lay, need);
    return;
  }

  // The play content: clear of the HUD and the bar; upright it fills its area
  // across the width or down the height.
  rect content;
  each(run.scene().root(), [&](eng::Object& o) {
    if (role(o, up) != eng::Layout::play || !seen(o)) return;
    const rect r = world_rect(o);
    content = content.joined(r);
    for (const rect& h : lay.hud) EXPECT_FALSE(px_of(e, r).meets(px_of(e, h))) << o.path() << " under the HUD";
  });
  ASSERT_FALSE(content.empty());
  EXPECT_TRUE(px_of(e, content).inside(s.w, s.h)) << px_of(e, content);
  EXPECT_GE(lay.below.y0, lay.bar.y1) << "the play area starts above the bar";
  EXPECT_NEAR(lay.below.w(), lay.screen.view.w() - 2 * kLayoutEdge, 0.01f) << "below the corners, across the screen";
  for (const rect& h : lay.hud)
    if (h.y0 > lay.bar.y1) {
      EXPECT_GE(h.y0, lay.below.y1) << "the area lies below the HUD";
    }
  if (up) {
    const rect& area = lay.play_for({content.w(), content.h()});
    EXPECT_TRUE(content.grown(-0.5f).inside(area)) << px_of(e, content) << " in " << px_of(e, area);
    EXPECT_GT(std::max(content.w() / area.w(), content.h() / area.h()), 0.97f) << "the content fills its area";
  }
}

// ---- things that move ----------------------------------------------------------

// A rectangle clear of the HUD's controls and the bar (lay.hud holds both) and inside the screen.
void expect_on_screen_and_clear(const eng::Engine& e, const scene_layout& lay, const rect& r, const std::string& what) {
  const Px p = px_of(e, r);
  EXPECT_TRUE(p.inside(e.screen_w(), e.screen_h())) << what << " " << p;
  for (const rect& h : lay.hud) EXPECT_FALSE(p.meets(px_of(e, h))) << what << " " << p << " under " << px_of(e, h);
}

// The balloons just dealt: each one's touch area (its body down to the knot) a
// child's target, its body on the screen clear of the HUD and the bar, and its
// letter uncovered: a touch there reaches it (they drift and may pass over each
// other's edges later, the one drawn on top taking the touch). The room they
// drift in spans the screen above the bar, less the margin that keeps their
// bodies on it.
void balloons_move_clear(AppRun& run, const scene_layout& lay, float need) {
  const eng::Engine& e = run.engine();
  shariki_start& g = run.controller<shariki_start>();
  const rect& room = g.komnata();
  const rect& v = lay.screen.view;
  EXPECT_NEAR(room.x0, v.x0 + g.otstup(), 0.5f);
  EXPECT_NEAR(room.x1, v.x1 - g.otstup(), 0.5f);
  EXPECT_NEAR(room.y1, v.y1 - g.otstup(), 0.5f);
  EXPECT_NEAR(room.y0, lay.bar.y1 + g.otstup(), 0.5f);
  const eng::CircleCollider& c = *run.scene().template_object("Sharik")->get<eng::CircleCollider>();
  for (int s = 1; s <= 20; ++s) {
    eng::Object* o = g.sharik_v_slote(s);
    ASSERT_NE(o, nullptr) << s;
    const std::string what = "balloon " + std::to_string(s);
    const rect touch = world_rect(*o->child(0)->find_child("Kasanie"));
    EXPECT_GE(px_of(e, touch).shorter(), need - 0.5f) << what;
    // The body, down to its knot, lies within 84 of its units of its collider's centre.
    const float k = o->world_scale().x;
    const eng::Vec3 p = o->world_position();
    const eng::Vec2 centre{p.x + c.def.offset.x * k, p.y + c.def.offset.y * k};
    const float body = 84 * k;
    EXPECT_TRUE(px_of(e, rect{centre.x, centre.y, centre.x, centre.y}.grown(body)).inside(e.screen_w(), e.screen_h()))
        << what;
    for (const rect& h : lay.hud) {
      const float dx = std::max({h.x0 - centre.x, 0.0f, centre.x - h.x1});
      const float dy = std::max({h.y0 - centre.y, 0.0f, centre.y - h.y1});
      EXPECT_GT(std::hypot(dx, dy), body) << what << " reaches under " << px_of(e, h);
    }
    const eng::Vec3 letter = o->child(0)->world_position();
    EXPECT_EQ(e.control_at(e.world_to_screen({letter.x, letter.y})), o->child(0)->get<eng::Button>())
        << what << "'s letter is covered";
  }
}

// The craft in flight: each that takes touches is a child's target, on the
// screen, clear of the HUD, the bar and the other craft; the others are still
// behind the hill or fading away past the top controls. The six lanes span
// most of the screen's width, and the craft rise from the bar's top to below
// the top controls over their lane, or to the screen's top.
void craft_move_clear(AppRun& run, const scene_layout& lay, float need) {
  const eng::Engine& e = run.engine();
  start_polet& g = run.controller<start_polet>();
  EXPECT_FLOAT_EQ(g.kromka(), lay.bar.y1);
  // Above each craft the sky ends below the lowest top control over it, or at the screen's top.
  const auto sky = [&](const rect& r) {
    float top = lay.screen.view.y1;
    for (const rect& h : lay.hud)
      if (h.y0 > lay.bar.y1 && h.x0 < r.x1 && h.x1 > r.x0) top = std::min(top, h.y0);
    return top;
  };
  const eng::Object& groop = *g.owner();
  const float craft = run.scene().template_object("Apparat")->size().x;
  const float lane1 = groop.world_position().x + g.shag_polosi() + g.sdvig_polosi();
  const float lane6 = groop.world_position().x + 6 * g.shag_polosi() + g.sdvig_polosi();
  EXPECT_GE(lane6 - lane1 + craft, 0.8f * lay.screen.view.w()) << "the lanes span the screen";
  EXPECT_LE(lane6 + craft / 2, lay.screen.view.x1);
  EXPECT_GE(lane1 - craft / 2, lay.screen.view.x0);
  std::vector<std::pair<std::string, rect>> touchable;
  int hidden = 0, leaving = 0;
  for (std::size_t i = 0; i < groop.child_count(); ++i) {
    const eng::Object& o = *groop.child(i);
    const auto* button = o.get<eng::Button>();
    if (!button) continue;
    const rect r = world_rect(o);
    if (!button->interactable) {
      EXPECT_FLOAT_EQ(g.nebo(r), sky(r)) << o.path();
      EXPECT_TRUE(r.y1 > g.nebo(r) && o.alpha() < 1) << o.path() << " takes no touch below the top controls";
      ++leaving;
      continue;
    }
    if (r.y0 < lay.bar.y1) {
      ++hidden;  // rising from behind the hill: the hill takes the touches below its crest
      continue;
    }
    EXPECT_GE(px_of(e, r).shorter(), need - 0.5f) << o.path();
    expect_on_screen_and_clear(e, lay, r, o.path());
    for (const auto& [other, q] : touchable)
      EXPECT_FALSE(px_of(e, r).meets(px_of(e, q))) << o.path() << " on " << other;
    touchable.push_back({o.path(), r});
  }
  EXPECT_GE(touchable.size(), 2u);
  EXPECT_GE(hidden + leaving + static_cast<int>(touchable.size()), 4);
}

TEST_P(SceneAtSize, PanelsGrowUntilTheirTargetsAreLargeAndFitTheScreen) {
  const Size s = size();
  for (const Panel& panel : row().panels) {
    SCOPED_TRACE(panel.name);
    AppRun run;
    run.engine().set_screen_size(s.w, s.h);
    run.load(row().scene);
    row().settle(run);
    eng::Object& p = run.obj(panel.name);
    p.get<eng::Animator>()->set_bool(panel.param, true);
    run.seconds(1);
    const eng::Engine& e = run.engine();
    const std::vector<eng::Object*> on = targets(run, s.upright(), &p);
    ASSERT_FALSE(on.empty());
    EXPECT_TRUE(px_of(e, world_rect(p)).inside(s.w, s.h)) << px_of(e, world_rect(p));
    for (eng::Object* t : on) {
      const Px r = px_of(e, world_rect(*t));
      EXPECT_GE(r.shorter(), child_target_px(s.w, s.h, 0) - 0.5f) << t->path() << " " << r;
      EXPECT_TRUE(r.inside(s.w, s.h)) << t->path();
      for (eng::Object* o : on)
        if (o != t) {
          EXPECT_FALSE(r.meets(px_of(e, world_rect(*o)))) << t->path() << " covers " << o->path();
        }
    }
  }
}

// ---- the parents' panels and the notices ---------------------------------------

// Every panel of the scenes that hold them, at every size: upright it uses the
// screen's width; its texts and the controls a parent touches are a parent's
// size (on a phone always, elsewhere as far as the screen allows); it is never
// smaller than the scene file has it and fits the screen; its texts and controls
// stay on it, and its controls keep clear of each other (side by side at most).
TEST(ParentPanels, UseTheScreenReadAtAParentsSizeAndHoldTheirControls) {
  const bool is_phone[] = {true, true, false, false, false, false, false};  // kSizes' upright phones
  int panels = 0;
  for (std::size_t k = 0; k < std::size(kSizes); ++k) {
    const Size s = kSizes[k];
    for (const char* scene : {"zastavka", "obuchalka", "ugadaika"}) {
      SCOPED_TRACE(std::string(scene) + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
      AppRun run;
      run.engine().set_screen_size(s.w, s.h);
      run.load(scene);
      run.frames(2);
      const eng::Engine& e = run.engine();
      const screen_frame f = frame_of(e);
      const float room_w = f.view.w() - 2 * kLayoutEdge, room_h = f.view.h() - 2 * kLayoutEdge;
      each(run.scene().root(), [&](eng::Object& p) {
        if (role(p, s.upright()) != eng::Layout::panel) return;
        ++panels;
        const rect r = world_rect(p);
        const float scale = std::abs(p.world_scale().x);
        EXPECT_GE(scale, 0.999f) << p.path();
        EXPECT_LE(r.w(), room_w + 0.5f) << p.path();
        EXPECT_LE(r.h(), room_h + 0.5f) << p.path();
        const bool fills = r.w() >= room_w - 0.5f || r.h() >= room_h - 0.5f;
        if (s.upright()) {
          EXPECT_TRUE(fills) << p.path() << " is " << r.w() << "x" << r.h() << " of " << room_w << "x" << room_h;
        }
        bool read = true;
        std::vector<eng::Object*> controls;
        each(p, [&](eng::Object& o) {
          if (&o == &p || o.name() == "Zaslon") return;
          if (const auto* t = o.get<eng::Text>()) {
            const float size = static_cast<float>(t->px) * std::abs(o.world_scale().y);
            if (size < f.parent_text - 0.01f) {
              read = false;
              if (is_phone[k]) ADD_FAILURE() << o.path() << " is set at " << size * f.ppu << " px";
            }
          }
          if (o.get<eng::Button>() || o.get<eng::Toggle>() || o.get<eng::Dropdown>()) {
            controls.push_back(&o);
            if (shorter_side_of(o) < f.parent_target - 0.01f) {
              read = false;
              if (is_phone[k]) ADD_FAILURE() << o.path() << " is " << shorter_side_of(o) * f.ppu << " px";
            }
          }
          // Its texts and controls (a picture may stand out: the star above a notice).
          const rect c = world_rect(o);
          if (!c.empty() &&
              (o.get<eng::Text>() || o.get<eng::Button>() || o.get<eng::Toggle>() || o.get<eng::Dropdown>())) {
            EXPECT_TRUE(c.inside(r.grown(0.5f))) << o.path() << " stands out of " << p.path();
          }
        });
        EXPECT_TRUE(read || fills) << p.path() << " could grow for its texts and controls";
        for (eng::Object* a : controls)
          for (eng::Object* b : controls)
            if (a < b && !holds(*a, *b) && !holds(*b, *a)) {
              EXPECT_FALSE(world_rect(*a).grown(-0.5f).meets(world_rect(*b))) << a->path() << " covers " << b->path();
            }
      });
    }
  }
  EXPECT_GE(panels, 7 * 12);
}

// ---- a new shape while the scene runs ----------------------------------------

// Where everything the layout places stands: each laid-out object's rectangle
// (a panel's size only: its place is its animation's) and the bar's buttons.
std::map<std::string, rect> placement(AppRun& run, bool upright) {
  std::map<std::string, rect> out;
  each(run.scene().root(), [&](eng::Object& o) {
    if (!o.active_in_hierarchy()) return;
    const bool layout = o.get<eng::Layout>() != nullptr;
    const bool anchored = o.anchor().x != 0 || o.anchor().y != 0;
    if (!layout && !anchored) return;
    if (ancestor_with(o, eng::Layout::panel, upright)) {
      if (role(o, upright) != eng::Layout::panel) return;
      const rect r = world_rect(o);
      out[o.path()] = {0, 0, r.w(), r.h()};
      return;
    }
    out[o.path()] = world_rect(o);
  });
  return out;
}

void expect_same(const std::map<std::string, rect>& got, const std::map<std::string, rect>& want) {
  EXPECT_EQ(got.size(), want.size());
  for (const auto& [path, r] : want) {
    const auto it = got.find(path);
    if (it == got.end()) {
      ADD_FAILURE() << path << " is missing";
      continue;
    }
    const rect& g = it->second;
    EXPECT_TRUE(std::abs(g.x0 - r.x0) < 0.05f && std::abs(g.y0 - r.y0) < 0.05f && std::abs(g.x1 - r.x1) < 0.05f &&
                std::abs(g.y1 - r.y1) < 0.05f)
        << path << ": [" << g.x0 << ", " << g.y0 << " .. " << g.x1 << ", " << g.y1 << "] where a fresh start has ["
        << r.x0 << ", " << r.y0 << " .. " << r.x1 << ", " << r.y1 << "]";
  }
}

std::map<std::string, rect> fresh(const SceneRow& row, Size s) {
  AppRun run;
  run.engine().set_screen_size(s.w, s.h);
  run.load(row.scene);
  row.settle(run);
  return placement(run, s.upright());
}

class SceneTurned : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SceneTurned, LaysItselfOutAsIfItHadStartedOnTheNewShapeAndBack) {
  const SceneRow& row = scene_rows()[GetParam()];
  for (const auto& [from, to] : {std::pair<Size, Size>{{1920, 1080}, {1071, 2379}}, {{768, 1024}, {2520, 1080}}}) {
    SCOPED_TRACE(std::to_string(from.w) + "x" + std::to_string(from.h) + " to " + std::to_string(to.w) + "x" +
                 std::to_string(to.h));
    AppRun run;
    run.engine().set_screen_size(from.w, from.h);
    run.load(row.scene);
    row.settle(run);
    run.engine().set_screen_size(to.w, to.h);
    run.frames(1);
    expect_same(placement(run, to.upright()), fresh(row, to));
    // Back again: the first layout once more, not a layout of the second.
    run.engine().set_screen_size(from.w, from.h);
    run.frames(1);
    expect_same(placement(run, from.upright()), fresh(row, from));
  }
}

std::string scene_name(std::size_t i) { return scene_rows()[i].scene; }

INSTANTIATE_TEST_SUITE_P(Scenes, SceneAtSize,
                         ::testing::Combine(::testing::Range<std::size_t>(0, scene_rows().size()),
                                            ::testing::ValuesIn(kSizes)),
                         [](const auto& info) {
                           const Size s = std::get<1>(info.param);
                           return scene_name(std::get<0>(info.param)) + "_" + std::to_string(s.w) + "x" +
                                  std::to_string(s.h);
                         });
INSTANTIATE_TEST_SUITE_P(Scenes, SceneTurned, ::testing::Range<std::size_t>(0, scene_rows().size()),
                         [](const auto& info) { return scene_name(info.param); });

}  // namespace
}  // namespace talvesh::test

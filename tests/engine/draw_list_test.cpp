// The draw list in drawing order with overlays last, what it leaves out, its
// batches; hit tests in turned and scaled rectangles and where animations have
// moved a control or its parents; an open list's rows, the same for drawing and
// for taps.
#include "engine/draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/line_renderer.h"
#include "engine/ui.h"
#include "tests/engine/engine_rig.h"

namespace eng::test {
namespace {

// Fills of distinct red levels so items can be told apart; the list D is open
// and sits before B; Off lies off the screen, Gone is inactive, Shut is shrunk
// to nothing, Hide is not shown.
const char* const kScene = R"({"format": 1, "scene": "d", "objects": [
  {"name": "A", "pos": [-500, 300], "size": [100, 100], "image": {"fill": true, "color": [1, 0, 0, 255]},
   "children": [{"name": "A1", "size": [50, 50], "image": {"fill": true, "color": [2, 0, 0, 255]}},
                {"name": "Hide", "size": [50, 50], "image": {"fill": true, "shown": false, "color": [9, 0, 0, 255]}}]},
  {"name": "D", "pos": [0, 300], "size": [200, 60], "scale": [1.5, 0.75],
   "dropdown": {"options": ["a", "b", "c"], "value": 1}},
  {"name": "B", "pos": [500, 300], "size": [100, 100], "image": {"fill": true, "color": [3, 0, 0, 255]},
   "children": [{"name": "Label", "size": [100, 40], "text": {"text": "hi"}},
                {"name": "B1", "size": [20, 20], "image": {"fill": true, "color": [4, 0, 0, 255]}}]},
  {"name": "Off", "pos": [0, -2000], "size": [100, 100], "image": {"fill": true, "color": [8, 0, 0, 255]}},
  {"name": "Gone", "active": false, "size": [100, 100], "image": {"fill": true, "color": [7, 0, 0, 255]}},
  {"name": "Shut", "pos": [0, -300], "scale": [0, 0], "size": [100, 100],
   "image": {"fill": true, "color": [6, 0, 0, 255]},
   "children": [{"name": "S1", "size": [100, 100], "image": {"fill": true, "color": [5, 0, 0, 255]}}]}
]})";

// A kind that shows a few squares around its owner, as particles would.
class Sparks final : public Component {
 public:
  std::string_view kind() const override { return "Sparks"; }
  void draw(DrawList& list) const override {
    const Vec2 c = list.frame().centre;
    const DrawQuad two[] = {{{c.x - 5, c.y}, 4, 0, {}}, {{c.x + 5, c.y}, 4, 45, {}}};
    list.quads(nullptr, DrawBlend::Additive, two);
    list.quads(nullptr, DrawBlend::Additive, std::span<const DrawQuad>(two, 1));
  }
};

// A kind that shows a flat mesh beside its owner, as a line's band would: two
// triangles and a triple pointing past its vertices.
class Band final : public Component {
 public:
  std::string_view kind() const override { return "Band"; }
  void draw(DrawList& list) const override {
    const Vec2 c = list.frame().centre;
    const DrawVertex v[] = {{c, {}}, {{c.x + 10, c.y}, {}}, {{c.x, c.y + 10}, {}}, {{c.x + 10, c.y + 10}, {}}};
    const int idx[] = {0, 1, 2, 1, 3, 2, 0, 1, 4};
    list.triangles(v, idx);
  }
};

/// The scene above loaded, with D's list open.
struct Stage {
  Stage() {
    rig.load("d", kScene);
    get<Dropdown>("D").open = true;
  }
  Object& obj(const std::string& name) {
    Object* o = rig.scene().find_any(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  template <class T>
  T& get(const std::string& name) {
    return *obj(name).get<T>();
  }
  const DrawList& list() { return rig.engine().build_draw_list(); }
  /// Each item as a letter: a fill by its red level (p: a list's panel, r: its
  /// rows), t a text, q squares.
  std::string items() {
    std::string out;
    for (const DrawItem& it : list().items()) {
      if (it.type == DrawItem::Type::Text)
        out += 't';
      else if (it.type == DrawItem::Type::Quads)
        out += 'q';
      else if (it.type == DrawItem::Type::Triangles)
        out += 'm';
      else
        out += it.color.r < 10 ? static_cast<char>('0' + it.color.r) : it.color.r == 90 ? 'p' : 'r';
    }
    return out;
  }
  EngineRig rig;
};

TEST(DrawList, ItemsFollowTheTreeWithOpenListsLastAndLeaveOutWhatDoesNotShow) {
  const struct {
    const char* what;
    void (*change)(Stage&);
    const char* items;
  } rows[] = {
      // A, A1, B, its label, B1; then D's list: its panel and three rows of plate and text.
      {"as loaded", [](Stage&) {}, "123t4prtrtrt"},
      {"list closed", [](Stage& s) { s.get<Dropdown>("D").open = false; }, "123t4"},
      {"parent switched off", [](Stage& s) { s.obj("A").set_active(false); }, "3t4prtrtrt"},
      {"picture hidden", [](Stage& s) { s.get<Image>("B").shown = false; }, "12t4prtrtrt"},
      {"transparent", [](Stage& s) { s.obj("B").set_alpha(0); }, "12prtrtrt"},
      {"empty text", [](Stage& s) { s.get<Text>("Label").text.clear(); }, "1234prtrtrt"},
      {"moved off the screen",
       [](Stage& s) {
         s.obj("A1").set_local_position({0, 2000, 0});
       },
       "13t4prtrtrt"},
      {"back on the screen",
       [](Stage& s) {
         s.obj("Off").set_local_position({0, 0, 0});
       },
       "123t48prtrtrt"},
      {"unfolded",
       [](Stage& s) {
         s.obj("Shut").set_local_scale({1, 1});
       },
       "123t465prtrtrt"},
      {"moved before A", [](Stage& s) { s.obj("B").set_sibling_index(0); }, "3t412prtrtrt"},
      {"a new kind's squares", [](Stage& s) { s.obj("A1").add<Sparks>(); }, "12qq3t4prtrtrt"},
      {"a new kind's mesh", [](Stage& s) { s.obj("A").add<Band>(); }, "1m23t4prtrtrt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Stage s;
    row.change(s);
    EXPECT_EQ(s.items(), row.items);
  }
}

TEST(DrawList, BatchesAreRunsOfOneKindTextureAndBlendAndSquaresKeepTheirPlaces) {
  Stage s;
  s.obj("B1").add<Sparks>();
  const DrawList& l = s.list();
  ASSERT_EQ(s.items(), "123t4qqprtrtrt");
  std::vector<std::size_t> sizes;
  std::size_t next = 0;
  for (const DrawList::Batch& b : l.batches()) {
    EXPECT_EQ(b.begin, next);
    next = b.end;
    sizes.push_back(b.end - b.begin);
  }
  EXPECT_EQ(next, l.items().size());
  // 123 | t | 4 | qq | p r (a new layer) | t | r | t | r | t
  EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 1, 1, 2, 2, 1, 1, 1, 1, 1}));
  const DrawItem& q = l.items()[5];
  ASSERT_EQ(q.type, DrawItem::Type::Quads);
  EXPECT_EQ(q.blend, DrawBlend::Additive);
  const Vec2 c = s.rig.engine().world_to_screen({500, 300});
  ASSERT_EQ(l.quads_of(q).size(), 2u);
  EXPECT_EQ(l.quads_of(q)[1].centre, (Vec2{c.x + 5, c.y}));
  EXPECT_EQ(l.quads_of(l.items()[6]).size(), 1u);
}

TEST(DrawList, MeshesKeepTheirTrianglesDropBadOnesAndShareABatch) {
  Stage s;
  s.obj("B1").add<Band>();
  s.obj("B1").add<Band>();
  const DrawList& l = s.list();
  ASSERT_EQ(s.items(), "123t4mmprtrtrt");
  EXPECT_EQ(l.batches()[3].end - l.batches()[3].begin, 2u);
  const DrawItem& m = l.items()[6];
  EXPECT_EQ(l.vertices_of(m).size(), 4u);
  EXPECT_EQ(std::vector<int>(l.indices_of(m).begin(), l.indices_of(m).end()), (std::vector<int>{0, 1, 2, 1, 3, 2}));
  DrawList before = l;
  s.obj("B1").set_local_position({0, 1, 0});
  EXPECT_FALSE(s.list().same_picture(before));
}

// An edge drawn beneath a line and around a filled disc, in its own colour,
// as wide as asked; none when it has no width or no colour.
TEST(DrawList, AnOutlineIsDrawnBeneathALineAndAroundAFill) {
  const Color yellow{255, 216, 0, 255}, brown{120, 90, 0, 255};
  const struct {
    const char* what;
    float width;
    Color colour;
    bool edged;
  } cases[] = {
      {"edged", 3, brown, true},
      {"no width", 0, brown, false},
      {"transparent", 3, {120, 90, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EngineRig rig;
    rig.load("o", R"({"format": 1, "scene": "o", "objects": [
      {"name": "L", "line": {"start_width": 10, "end_width": 10}},
      {"name": "Disc", "pos": [300, 0], "size": [40, 40], "image": {"fill": true, "radius": 20}}]})");
    auto& line = *rig.scene().find("L")->get<LineRenderer>();
    line.start_color = line.end_color = yellow;
    line.outline_width = c.width;
    line.outline_color = c.colour;
    line.set_points({{-100, 0, 0}, {100, 0, 0}});
    auto& disc = *rig.scene().find("Disc")->get<Image>();
    disc.color = yellow;
    disc.outline = c.width;
    disc.outline_color = c.colour;
    const DrawList& l = rig.engine().build_draw_list();
    std::vector<const DrawItem*> bands, fills;
    for (const DrawItem& it : l.items()) {
      if (it.type == DrawItem::Type::Triangles) bands.push_back(&it);
      if (it.type == DrawItem::Type::Fill) fills.push_back(&it);
    }
    ASSERT_EQ(bands.size(), c.edged ? 2u : 1u);
    ASSERT_EQ(fills.size(), c.edged ? 2u : 1u);
    EXPECT_TRUE(l.vertices_of(*bands.back())[0].color == yellow) << "the band is drawn last, over its edge";
    EXPECT_TRUE(fills.back()->color == yellow);
    if (!c.edged) continue;
    for (const DrawVertex& v : l.vertices_of(*bands[0])) EXPECT_TRUE(v.color == brown);
    const float centre = l.vertices_of(*bands[1])[0].position.y;
    float edge = 0, band = 0;
    for (const DrawVertex& v : l.vertices_of(*bands[0])) edge = std::max(edge, std::abs(v.position.y - centre));
    for (const DrawVertex& v : l.vertices_of(*bands[1])) band = std::max(band, std::abs(v.position.y - centre));
    EXPECT_NEAR(band, 5, 0.5);
    EXPECT_NEAR(edge, 5 + 3, 0.5) << "the edge reaches its width beyond the band on either side";
    // The disc: its whole round in the edge's colour, the fill inset by the edge and still round.
    const DrawItem& outer = *fills[0];
    const DrawItem& inner = *fills[1];
    EXPECT_TRUE(outer.color == brown);
    EXPECT_NEAR(inner.rect.x - outer.rect.x, 3, 1e-3);
    EXPECT_NEAR(inner.rect.w, outer.rect.w - 6, 1e-3);
    EXPECT_NEAR(inner.rect.h, outer.rect.h - 6, 1e-3);
    EXPECT_NEAR(inner.radius, inner.rect.w / 2, 1e-3);
  }
}

TEST(DrawList, TheSamePictureIsKnownAndAnyDrawnChangeIsSeen) {
  Stage s;
  DrawList before = s.list();
  EXPECT_TRUE(s.list().same_picture(before));
  EXPECT_EQ(s.list().hash(), before.hash());
  const struct {
    const char* what;
    void (*change)(Stage&);
  } rows[] = {
      {"text", [](Stage& s) { s.get<Text>("Label").text = "ho"; }},
      {"option text", [](Stage& s) { s.get<Dropdown>("D").options[2] = "d"; }},
      {"chosen option", [](Stage& s) { s.get<Dropdown>("D").set_value_silently(2); }},
      {"colour", [](Stage& s) { s.get<Image>("A1").color.b = 1; }},
      {"position",
       [](Stage& s) {
         s.obj("B1").set_local_position({1, 0, 0});
       }},
      {"squares", [](Stage& s) { s.obj("B1").add<Sparks>(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Stage t;
    DrawList first = t.list();
    row.change(t);
    EXPECT_FALSE(t.list().same_picture(first));
    EXPECT_NE(t.list().hash(), first.hash());
  }
}

TEST(DrawList, AnOpenListsRowsAreWhereTheyAreDrawnAndWhereTheyAreTapped) {
  Stage s;
  Dropdown& d = s.get<Dropdown>("D");
  const DropdownLayout g = d.layout(s.rig.engine());
  const DrawList& l = s.list();
  // The list hangs below the control at its scale: 200 x 60 units at 1.5 x 0.75.
  const Vec2 top_left = s.rig.engine().world_to_screen({-150, 300 - 22.5f});
  EXPECT_FLOAT_EQ(g.left, top_left.x);
  EXPECT_FLOAT_EQ(g.top, top_left.y);
  EXPECT_FLOAT_EQ(g.width, 300);
  EXPECT_FLOAT_EQ(g.row_h, d.item_px * 1.6f * 0.75f);
  ASSERT_EQ(g.rows, 3u);
  EXPECT_EQ(l.items()[5].rect, g.list());
  for (std::size_t i = 0; i < g.rows; ++i) {
    SCOPED_TRACE(i);
    ScreenRect plate = g.row(i);
    plate.h -= 2;
    EXPECT_EQ(l.items()[6 + 2 * i].rect, plate);
    EXPECT_EQ(l.items()[7 + 2 * i].rect, plate);  // its text
    const Vec2 centre{plate.x + plate.w / 2, plate.y + g.row_h / 2};
    EXPECT_EQ(g.row_at(centre), static_cast<int>(i));
    d.open = true;
    s.rig.tap(s.rig.engine().screen_to_world(centre));
    EXPECT_FALSE(d.open);
    EXPECT_EQ(d.value(), static_cast<int>(i));
  }
  const ScreenRect last = g.row(2);
  EXPECT_EQ(g.row_at({last.x + 1, last.y + last.h + 1}), -1);
  EXPECT_EQ(g.row_at({last.x - 1, last.y + 1}), -1);
  EXPECT_EQ(g.row_at({g.left + 1, g.top - 1}), -1);
}

TEST(HitTest, TurnedAndScaledControlsAreHitInsideTheirTurnedRectangleOnly) {
  EngineRig rig;
  // Rot: 400 x 100 turned 30 degrees by its parent. Big: 100 x 100 scaled to
  // 200 x 50, then turned a quarter: it stands 50 wide and 200 high.
  rig.load("h", R"({"format": 1, "scene": "h", "objects": [
    {"name": "Turn", "pos": [-400, 0], "rot": 30,
     "children": [{"name": "Rot", "size": [400, 100], "button": {}}]},
    {"name": "Grow", "pos": [400, 0], "scale": [2, 0.5],
     "children": [{"name": "Big", "rot": 90, "size": [100, 100], "button": {}}]}
  ]})");
  const struct {
    Vec2 at;  // world units
    const char* hit;
  } rows[] = {
      {{-400, 0}, "Rot"},
      {{-400 + 155, 89}, "Rot"},     // near the far end along the turned axis
      {{-400 - 155, -89}, "Rot"},    // and the other end
      {{-400 + 190, 0}, nullptr},    // inside the unturned rectangle only
      {{-400 + 190, 135}, nullptr},  // corners of the box around the turned one
      {{-400 - 190, -135}, nullptr},
      {{-400 + 180, -120}, nullptr},
      {{400, 0}, "Big"},
      {{400, 95}, "Big"},
      {{420, -95}, "Big"},
      {{400 + 90, 0}, nullptr},  // inside its 200 x 50 unturned
      {{400 + 30, 0}, nullptr},
      {{400, 105}, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.at.x) + ", " + std::to_string(row.at.y));
    Pressable* p = rig.engine().control_at(rig.screen_of(row.at));
    if (row.hit) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->owner()->name(), row.hit);
    } else {
      EXPECT_EQ(p, nullptr) << p->owner()->name();
    }
  }
}

// An animation's offset moves what it drives and everything on it (a shaken
// balloon and its letter): a control is hit where it is drawn, not where its
// parents stand.
TEST(HitTest, ControlsAreHitWhereTheyAreDrawnWithEveryParentsAnimationOffset) {
  const struct {
    const char* what;
    Vec2 outer, inner, own;  // animation offsets, world units
  } rows[] = {
      {"at rest", {}, {}, {}},
      {"its own offset", {}, {}, {120, -40}},
      {"its parent shaken", {}, {-230, 0}, {}},
      {"its grandparent moved", {0, 260}, {}, {}},
      {"all three", {180, 0}, {0, -150}, {-35, 20}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EngineRig rig;
    rig.load("o", R"({"format": 1, "scene": "o", "objects": [
      {"name": "Outer", "pos": [100, 50], "children": [{"name": "Inner", "pos": [-20, 10], "children": [
        {"name": "Key", "size": [100, 80], "button": {}, "image": {"fill": true, "color": [1, 0, 0, 255]}}]}]}
    ]})");
    Object& key = *rig.scene().find_any("Key");
    key.parent()->parent()->anim_offset = row.outer;
    key.parent()->anim_offset = row.inner;
    key.anim_offset = row.own;
    const DrawItem* drawn = nullptr;
    for (const DrawItem& it : rig.engine().build_draw_list().items())
      if (it.type == DrawItem::Type::Fill && it.color.r == 1) drawn = &it;
    ASSERT_NE(drawn, nullptr);
    const ScreenRect r = drawn->rect;
    const Vec2 inside[] = {{r.x + r.w / 2, r.y + r.h / 2}, {r.x + 2, r.y + 2}, {r.x + r.w - 2, r.y + r.h - 2}};
    for (Vec2 px : inside) EXPECT_EQ(rig.engine().control_at(px), key.get<Button>()) << px.x << ", " << px.y;
    const Vec2 outside[] = {{r.x - 2, r.y + r.h / 2},
                            {r.x + r.w + 2, r.y + r.h / 2},
                            {r.x + r.w / 2, r.y - 2},
                            {r.x + r.w / 2, r.y + r.h + 2}};
    for (Vec2 px : outside) EXPECT_EQ(rig.engine().control_at(px), nullptr) << px.x << ", " << px.y;
  }
}

}  // namespace
}  // namespace eng::test

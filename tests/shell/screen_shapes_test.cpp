// Every screen shape from 9:16 to 21:9: the panels that are closed are neither
// seen nor touched, and the ring, the language buttons and the corner buttons
// lie inside the window at a size a child's finger can hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

struct Rect {
  float x0, y0, x1, y1;
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
  bool meets(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool inside(const Rect& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

// The object's rectangle in window pixels (upright objects).
Rect on_screen(const eng::Engine& e, const eng::Object& o) {
  const eng::Vec3 c = o.world_position();
  const eng::Vec2 s = o.world_scale();
  const eng::Vec2 off = o.drawn_offset();
  const eng::Vec2 p = e.world_to_screen({c.x + off.x, c.y + off.y});
  const float hw = o.size().x * std::abs(s.x) * e.pixels_per_unit() / 2;
  const float hh = o.size().y * std::abs(s.y) * e.pixels_per_unit() / 2;
  return {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
}

bool shows(const eng::Object& o) { return o.size().x > 0 && o.size().y > 0 && o.world_scale().x != 0; }

void collect(const eng::Object& o, std::vector<const eng::Object*>& out) {
  if (!o.active_self()) return;
  out.push_back(&o);
  for (std::size_t i = 0; i < o.child_count(); ++i) collect(*o.child(i), out);
}

// A panel, how it is opened and which scenes have it.
struct PanelCase {
  const char* name;
  const char* param;  // its animation parameter; true shows it
  bool start_screen_only;
};
constexpr PanelCase kPanels[] = {
    {"Panel_menu", "vihod_menu", false}, {"Panel_otkluch_knopok", "esti", false},
    {"Panel_spravki", "Esti", false},    {"PanelProverkiDetei", "vihodPanelProverkiDetei", false},
    {"Panel_podelitsya", "esti", false}, {"Panel_osenki", "vihod", true},
};

struct Shape {
  int w, h;
  float ring_min;  // smallest ring button side, as a share of the window's short side
  friend void PrintTo(const Shape& s, std::ostream* os) { *os << s.w << "x" << s.h; }
};

class ScreenShape : public ::testing::TestWithParam<Shape> {
 protected:
  Rect window() const { return {0, 0, static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)}; }

  // No part of a closed panel is in the window, and no touch in the window reaches it.
  void expect_closed_unseen(AppRun& run, const std::vector<std::string>& panels) {
    const eng::Engine& e = run.engine();
    for (const std::string& name : panels) {
      eng::Object* panel = run.scene().find_any(name);
      if (!panel) continue;  // the scene has no such panel
      std::vector<const eng::Object*> parts;
      collect(*panel, parts);
      for (const eng::Object* p : parts) {
        if (!shows(*p)) continue;
        EXPECT_FALSE(on_screen(e, *p).meets(window())) << p->path() << " is in the window";
      }
      for (int i = 0; i <= 24; ++i)
        for (int j = 0; j <= 24; ++j) {
          const eng::Vec2 px{GetParam().w * (i + 0.5f) / 25.5f, GetParam().h * (j + 0.5f) / 25.5f};
          for (const eng::Object* hit = e.object_at(px); hit; hit = hit->parent())
            EXPECT_NE(hit, panel) << name << " catches a touch at " << px.x << "," << px.y;
        }
    }
  }
};

TEST_P(ScreenShape, StartScreen) {
  AppRun run;
  run.engine().set_screen_size(GetParam().w, GetParam().h);
  run.load("zastavka");
  run.frames(30);
  run.call("obrab_knopok.knopka_horosho");  // the help panel that opens on a first run
  run.seconds(1);
  const eng::Engine& e = run.engine();
  const float short_side = static_cast<float>(std::min(GetParam().w, GetParam().h));
  expect_closed_unseen(run, {"Panel_spravki", "Panel_osenki", "Panel_otkluch_knopok", "Panel_menu",
                             "PanelProverkiDetei", "Panel_podelitsya"});

  for (const char* name : {"Help_button", "Nastroiki", "Podelitsya"}) {
    const Rect r = on_screen(e, run.obj(name));
    EXPECT_TRUE(r.inside(window())) << name;
    EXPECT_GE(std::min(r.w(), r.h()), 0.09f * short_side) << name;
    // In a top corner: within a fifth of the window from its top and side.
    EXPECT_LT(r.y0, 0.2f * GetParam().h) << name;
    EXPECT_TRUE(r.x0 < 0.2f * GetParam().w || r.x1 > 0.8f * GetParam().w) << name;
  }
  std::vector<Rect> languages;
  for (const char* name : {"Russkii", "English", "Arabic"}) {
    languages.push_back(on_screen(e, run.obj(name)));
    EXPECT_TRUE(languages.back().inside(window())) << name;
    EXPECT_GE(languages.back().h(), 0.065f * short_side) << name;
  }
  // The ring at several phases of its turn: inside the window, big enough, clear of the language buttons.
  for (int sample = 0; sample < 8; ++sample) {
    for (int g = 1; g <= 6; ++g) {
      const std::string name = "Ring/go" + std::to_string(g);
      const Rect r = on_screen(e, run.obj(name));
      EXPECT_TRUE(r.inside(window())) << name << " at sample " << sample;
      EXPECT_GE(std::min(r.w(), r.h()), GetParam().ring_min * short_side) << name;
      for (const Rect& l : languages) EXPECT_FALSE(r.meets(l)) << name << " covers a language button";
    }
    run.seconds(2.7);
  }
}

TEST_P(ScreenShape, CardsAndTheirPanels) {
  AppRun run;
  run.engine().set_screen_size(GetParam().w, GetParam().h);
  run.load("obuchalka");
  run.seconds(1);
  expect_closed_unseen(run, {"PanelVnimanie", "Panel_otkluch_knopok", "Panel_menu", "PanelProverkiDetei",
                             "Panel_spravki", "Panel_podelitsya"});
  EXPECT_TRUE(on_screen(run.engine(), run.obj("Nastroiki")).inside(window()));
  EXPECT_TRUE(on_screen(run.engine(), run.obj("Podelitsya")).inside(window()));
  EXPECT_TRUE(on_screen(run.engine(), run.obj("Kartochka")).inside(window()));
}

// Each panel of the parents' area (and the rating panel) opened alone: every part of it
// but the touch sheet behind it lies in the window; closed again, it leaves the window.
TEST_P(ScreenShape, OpenPanelsFitTheWindow) {
  for (const char* scene : {"zastavka", "obuchalka"}) {
    for (const PanelCase& p : kPanels) {
      if (p.start_screen_only && std::string(scene) != "zastavka") continue;
      auto store = platform::SettingsStore::in_memory();
      store.set_int("eto_vajno", 1);
      AppRun run(std::move(store));
      run.engine().set_screen_size(GetParam().w, GetParam().h);
      run.load(scene);
      run.frames(2);
      eng::Object& panel = run.obj(p.name);
      panel.get<eng::Animator>()->set_bool(p.param, true);
      run.seconds(1);
      std::vector<const eng::Object*> parts;
      collect(panel, parts);
      for (const eng::Object* part : parts) {
        if (!shows(*part)) continue;
        bool sheet = false;
        for (const eng::Object* o = part; o && !sheet; o = o->parent()) sheet = o->name() == "Zaslon";
        if (sheet) continue;
        EXPECT_TRUE(on_screen(run.engine(), *part).inside(window())) << scene << ": " << part->path();
      }
      // The panel is big enough to read: at least half the window's short side across.
      EXPECT_GE(on_screen(run.engine(), panel).w(), 0.5f * std::min(GetParam().w, GetParam().h)) << p.name;
      panel.get<eng::Animator>()->set_bool(p.param, false);
      run.seconds(1);
      expect_closed_unseen(run, {p.name});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShape,
                         ::testing::Values(Shape{720, 1280, 0.2f}, Shape{1080, 1920, 0.2f}, Shape{768, 1024, 0.15f},
                                           Shape{1024, 768, 0.2f}, Shape{1280, 720, 0.2f}, Shape{1920, 1080, 0.2f},
                                           Shape{2520, 1080, 0.2f}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace talvesh::test

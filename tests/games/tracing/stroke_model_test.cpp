// The pack's stroke model: the real one matches the stroke table for all 28
// letters; a letter that does not is left out with a message naming it.
#include "games/tracing/stroke_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "games/tracing/stroke_table.h"
#include "tests/support/app_fixture.h"

namespace talvesh::tracing {
namespace {

using nlohmann::json;

json pack_model() {
  std::ifstream in(test::data_dir() + "/chasti_bukv/strokes.json");
  return json::parse(in, nullptr, false);
}

TEST(StrokeModel, ThePacksModelMatchesTheStrokeTableForEveryLetter) {
  const json doc = pack_model();
  ASSERT_FALSE(doc.is_discarded()) << "the pack has no readable chasti_bukv/strokes.json";
  std::vector<std::string> errors;
  const stroke_model m = read_stroke_model(doc, errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  int dots = 0;
  for (int n = 1; n <= alphabet::kol_bukv; ++n) {
    SCOPED_TRACE(n);
    const letter_model& l = m.letters[static_cast<std::size_t>(n)];
    const letter_row& row = stroke_table[static_cast<std::size_t>(n)];
    ASSERT_EQ(static_cast<int>(l.parts.size()), row.stages);
    EXPECT_EQ(static_cast<int>(l.circles.size()), row.circles);
    for (int k = 0; k < row.stages; ++k) {
      const part_model& p = l.parts[static_cast<std::size_t>(k)];
      EXPECT_EQ(p.line.size() == 1, p.dot);
      EXPECT_FALSE(p.collider.empty());
      dots += p.dot;
    }
    // The first stage is traced: the start step shows its two circles apart.
    const part_model& first = l.parts.front();
    const eng::Vec2 a = l.circles[static_cast<std::size_t>(first.from)];
    const eng::Vec2 b = l.circles[static_cast<std::size_t>(first.to)];
    EXPECT_GT(std::hypot(b.x - a.x, b.y - a.y), m.reach) << "stage 0 starts and ends in one place";
  }
  EXPECT_EQ(dots, 22);
}

json one_letter(int n) {
  return json::parse(R"({"n": )" + std::to_string(n) + R"(, "colour": [255, 0, 0],
    "circles": [[10, 10], [10, 100]],
    "parts": [{"k": 0, "from": 0, "to": 1, "dot": false, "line": [[10, 10], [10, 100]],
               "collider": [[[0, 0], [20, 0], [20, 110], [0, 110]]]}]})");
}

TEST(StrokeModel, ALetterThatDoesNotMatchIsLeftOutWithAMessage) {
  struct Case {
    const char* what;
    void (*spoil)(json&);
    const char* message;  // part of the one error
  } cases[] = {
      {"fits", [](json&) {}, nullptr},
      {"two stages where the table has one", [](json& l) { l["parts"].push_back(l["parts"][0]); }, "stages"},
      {"the stage ends on another circle", [](json& l) { l["parts"][0]["to"] = 0; }, "not stage 0->1"},
      {"a traced stage marked as a dot", [](json& l) { l["parts"][0]["dot"] = true; }, "not stage"},
      {"a point outside the tile",
       [](json& l) {
         l["parts"][0]["line"][1] = json::array({10, 300});
       },
       "outside"},
      {"a point that is no point", [](json& l) { l["parts"][0]["line"][1] = "x"; }, "[x, y]"},
      {"no collider", [](json& l) { l["parts"][0]["collider"] = json::array(); }, "collider"},
      {"a line away from its circles",
       [](json& l) {
         l["circles"][1] = json::array({50, 100});
       },
       "circle"},
      {"a third circle",
       [](json& l) {
         l["circles"].push_back(json::array({1, 1}));
       },
       "circles"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json doc{{"tile", 256}, {"reach", 20}, {"letters", json::array()}};
    json l = one_letter(1);
    c.spoil(l);
    doc["letters"].push_back(l);
    std::vector<std::string> errors;
    const stroke_model m = read_stroke_model(doc, errors);
    // Letters 2 to 28 are missing: one line each.
    std::vector<std::string> about_one;
    for (const std::string& e : errors)
      if (e.find("letter 1:") != std::string::npos) about_one.push_back(e);
    EXPECT_EQ(errors.size() - about_one.size(), 27u);
    if (!c.message) {
      EXPECT_TRUE(about_one.empty()) << about_one.front();
      ASSERT_EQ(m.letters[1].parts.size(), 1u);
      EXPECT_EQ(m.letters[1].parts[0].line[1].y, 100);
    } else {
      ASSERT_EQ(about_one.size(), 1u);
      EXPECT_NE(about_one[0].find(c.message), std::string::npos) << about_one[0];
      EXPECT_TRUE(m.letters[1].parts.empty());
      EXPECT_TRUE(m.letters[1].circles.empty());
    }
  }
}

TEST(StrokeModel, ADocumentThatIsNoModelGivesEmptyLettersAndAMessage) {
  for (const char* text : {R"([])", R"({"letters": 5})", R"({"tile": 0, "letters": []})",
                           R"({"tile": 256, "letters": [{"n": 29}, {"n": 1}, {"n": 1}]})"}) {
    SCOPED_TRACE(text);
    std::vector<std::string> errors;
    const stroke_model m = read_stroke_model(json::parse(text), errors);
    EXPECT_FALSE(errors.empty());
    for (int n = 1; n <= alphabet::kol_bukv; ++n) EXPECT_TRUE(m.letters[static_cast<std::size_t>(n)].parts.empty());
  }
}

TEST(LetterBox, TilePixelsBecomeWorldPositionsAroundTheBoxCentreWithYUp) {
  const letter_box box{512, 256};
  const struct {
    eng::Vec2 px, world;
  } cases[] = {{{128, 128}, {0, 0}}, {{0, 0}, {-256, 256}}, {{256, 256}, {256, -256}}, {{192, 64}, {128, 128}}};
  for (const auto& c : cases) EXPECT_EQ(box.local(c.px), c.world) << c.px.x << "," << c.px.y;
  EXPECT_EQ(box.length(20), 40);
}

// A letter of one straight stroke with its band, and a dot's band elsewhere.
letter_model fixture_letter(eng::Vec2 from, eng::Vec2 to, eng::Vec2 dot, float reach) {
  letter_model l;
  l.circles = {from, to, dot};
  part_model stroke{0, 1, false, {from, to}, {}};
  stroke.collider.push_back({{from.x - reach, from.y - reach},
                             {to.x + reach, from.y - reach},
                             {to.x + reach, to.y + reach},
                             {from.x - reach, to.y + reach}});
  part_model d{2, 2, true, {dot}, {}};
  d.collider.push_back({{dot.x - reach, dot.y - reach}, {dot.x + reach, dot.y - reach}, {dot.x, dot.y + reach}});
  l.parts = {stroke, d};
  return l;
}

// Each letter gets its own view of the box: its band (dots included) grows to
// the fill share along its larger side, never past kMaxZoom, never shrinks,
// and is centred in the box; everything of it follows that one view.
TEST(LetterFit, ALetterFillsItsShareOfTheBoxCentredAndOnlySmallOnesGrow) {
  struct Case {
    const char* what;
    eng::Vec2 from, to, dot;
    float zoom;
  } cases[] = {
      {"small and off centre: enlarged", {40, 40}, {40, 120}, {80, 80}, kLetterFill * 256 / 100},
      {"a dot far below: counted", {100, 60}, {160, 60}, {130, 180}, kLetterFill * 256 / 140},
      {"tiny: no more than the largest zoom", {120, 120}, {126, 120}, {123, 124}, kMaxZoom},
      {"larger than the share: kept", {20, 128}, {236, 128}, {128, 150}, 1},
  };
  const letter_box box{720, 256};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const letter_model l = fixture_letter(c.from, c.to, c.dot, 10);
    const letter_box fit = fit_letter(box, l);
    EXPECT_NEAR(fit.zoom, c.zoom, 1e-4);
    EXPECT_EQ(fit.size, box.size);
    EXPECT_FLOAT_EQ(fit.scale(), box.scale());
    EXPECT_FLOAT_EQ(fit.zoomed_scale(), box.scale() * c.zoom);
    EXPECT_FLOAT_EQ(fit.length(10), box.length(10) * c.zoom);
    // The band's corners: centred on the box, inside it, the larger side at the share.
    eng::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const part_model& p : l.parts)
      for (const auto& piece : p.collider)
        for (eng::Vec2 v : piece) {
          const eng::Vec2 w = fit.local(v);
          lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
          hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
        }
    EXPECT_NEAR(lo.x + hi.x, 0, 1e-3);
    EXPECT_NEAR(lo.y + hi.y, 0, 1e-3);
    EXPECT_GE(lo.x, -360);
    EXPECT_LE(hi.y, 360);
    const float larger = std::max(hi.x - lo.x, hi.y - lo.y);
    if (c.zoom == 1) {
      EXPECT_GT(larger, kLetterFill * 720);
    } else if (c.zoom == kMaxZoom) {
      EXPECT_LT(larger, kLetterFill * 720);
    } else {
      EXPECT_NEAR(larger, kLetterFill * 720, 1e-2);
    }
    // The stroke keeps its shape: a length along it is the view's length.
    const eng::Vec2 a = fit.local(c.from), b = fit.local(c.to);
    EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), fit.length(std::hypot(c.to.x - c.from.x, c.to.y - c.from.y)), 1e-2);
  }
  // A letter the model left out is shown as the box lays it out.
  const letter_box empty = fit_letter(box, letter_model{});
  EXPECT_EQ(empty.zoom, 1);
  EXPECT_EQ(empty.local({128, 128}), (eng::Vec2{0, 0}));
}

// The pack may draw its parts at any resolution: a model whose tile, reach and
// points are all a power of two larger is the same letter in the same world
// units, to the last bit (what the game shows and where it takes touches).
TEST(LetterFit, AModelDrawnFinerLaysTheLetterOutIdenticallyInWorldUnits) {
  const struct {
    const char* what;
    eng::Vec2 from, to, dot;
  } cases[] = {
      {"enlarged", {40.25f, 40}, {40, 120.5f}, {80, 80}},
      {"at the largest zoom", {120, 120}, {126.75f, 120}, {123, 124}},
      {"kept", {20, 128}, {236.5f, 128}, {128, 150.25f}},
  };
  for (const auto& c : cases)
    for (const float k : {2.0f, 4.0f}) {
      SCOPED_TRACE(std::string(c.what) + " x" + std::to_string(static_cast<int>(k)));
      const letter_box coarse = fit_letter(letter_box{720, 256}, fixture_letter(c.from, c.to, c.dot, 20));
      const letter_box fine =
          fit_letter(letter_box{720, 256 * k}, fixture_letter(c.from * k, c.to * k, c.dot * k, 20 * k));
      EXPECT_EQ(fine.zoom, coarse.zoom);
      EXPECT_EQ(fine.zoomed_scale(), coarse.zoomed_scale());
      EXPECT_EQ(fine.length(20 * k), coarse.length(20));
      for (const eng::Vec2 p : {c.from, c.to, c.dot, eng::Vec2{0, 0}, eng::Vec2{128, 128}, eng::Vec2{256, 256}})
        EXPECT_EQ(fine.local(p * k), coarse.local(p)) << p.x << "," << p.y;
    }
}

}  // namespace
}  // namespace talvesh::tracing

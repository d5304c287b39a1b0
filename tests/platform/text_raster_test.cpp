#include "platform/text_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/arabic_shaper.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using platform::FontSet;
using platform::TextStyle;

const fs::path kNotoDir = "/usr/share/fonts/truetype/noto";
constexpr const char* kGate = "FOR ACCESS TO THE MENU SELECT THE RIGHT ANSWER FOR: \n3 X 5 = ?";

// Lets unique_ptr own a surface; it does not call the deleter for a null pointer, so a failed
// render needs no special case.
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Works only for surfaces with four bytes per pixel and for coordinates inside them. The pitch is
// in bytes, so the row is found by byte offset before it is indexed as 32-bit pixels.
SDL_Color pixel(const SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  SDL_Color c{};
  SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// The right and bottom edges are exclusive, so neighbouring bands can share a boundary without
// counting a pixel twice. Any alpha above zero counts, however faint.
int ink(const SDL_Surface* s, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) count += pixel(s, x, y).a > 0;
  return count;
}

// Mean absolute alpha difference between a region of a and the whole of b (placed at ax, ay).
double alpha_difference(const SDL_Surface* a, int ax, int ay, const SDL_Surface* b) {
  // Nothing is clipped, so b must fit inside a at the given offset. The result is on the 0 to 255
  // alpha scale, averaged over the whole of b with its empty pixels included.
  double sum = 0;
  for (int y = 0; y < b->h; ++y)
    for (int x = 0; x < b->w; ++x) sum += std::abs(pixel(a, ax + x, ay + y).a - pixel(b, x, y).a);
  return sum / (b->w * b->h);
}

class TextRaster : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::log_set_quiet(true);
    fonts_ = new FontSet;
    // The result is only stored here and asserted in SetUp after the check for the font files, so
    // a machine without them skips instead of failing.
    loaded_ = fonts_->load(kNotoDir);
  }
  static void TearDownTestSuite() {
    delete fonts_;
    fonts_ = nullptr;
  }
  void SetUp() override {
    if (!fs::exists(kNotoDir / "NotoSansArabic-Bold.ttf") || !fs::exists(kNotoDir / "NotoSans-Bold.ttf"))
      GTEST_SKIP() << "Noto fonts not installed in " << kNotoDir;
    ASSERT_TRUE(loaded_);
  }
  // Takes ownership of the raw surface that FontSet returns.
  static Surface render(const std::string& text, const TextStyle& style = {}) {
    return Surface(fonts_->render(text, style));
  }
  // Shared by the tests of the suite, so fonts opened by one test may still be open in the next.
  static FontSet* fonts_;
  static bool loaded_;
};
FontSet* TextRaster::fonts_ = nullptr;
bool TextRaster::loaded_ = false;

TEST_F(TextRaster, RendersInkInTheStyleColour) {
  struct Row {
    std::string text;
    TextStyle style;
  };
  const Row rows[] = {
      {"Mirelta", TextStyle{}},
      {"ا - ج ح خ", TextStyle{}},
      {"تفّاحة", TextStyle{32, SDL_Color{200, 40, 10, 255}, 0, false, 0}},
      {"Привет", TextStyle{24, SDL_Color{0, 90, 255, 128}, -1, true, 0}},
  };
  for (const Row& row : rows) {
    Surface s = render(row.text, row.style);
    ASSERT_TRUE(s) << row.text;
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA32);
    const SDL_Point size = fonts_->measure(row.text, row.style);
    EXPECT_EQ(s->w, size.x) << row.text;
    EXPECT_EQ(s->h, size.y) << row.text;
    EXPECT_GT(ink(s.get(), 0, 0, s->w, s->h), s->w * s->h / 50) << row.text;
    int max_alpha = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const SDL_Color c = pixel(s.get(), x, y);
        max_alpha = std::max<int>(max_alpha, c.a);
        if (c.a == 0) continue;
        // Anti-aliased edges keep the text colour; only coverage varies.
        ASSERT_EQ(c.r, row.style.color.r) << row.text;
        ASSERT_EQ(c.g, row.style.color.g) << row.text;
        ASSERT_EQ(c.b, row.style.color.b) << row.text;
      }
    EXPECT_EQ(max_alpha, row.style.color.a) << row.text;
  }
}

// Logical "beh beh" is drawn right to left: its final form on the left and its initial
// form on the right; a renderer that left it in logical order, or reversed the shaper's
// display order again, puts the initial form on the left.
TEST_F(TextRaster, ShapesLogicalArabicIntoDisplayOrder) {
  Surface whole = render("بب");
  Surface final_form = render("\uFE90");
  Surface initial_form = render("\uFE91");
  ASSERT_TRUE(whole && final_form && initial_form);
  ASSERT_EQ(whole->h, initial_form->h);
  ASSERT_GE(whole->w, std::max(final_form->w, initial_form->w));
  const int right = whole->w - initial_form->w;
  EXPECT_LT(alpha_difference(whole.get(), 0, 0, final_form.get()), 2.0);
  EXPECT_LT(alpha_difference(whole.get(), right, 0, initial_form.get()), 2.0);
  EXPECT_GT(alpha_difference(whole.get(), 0, 0, initial_form.get()), 10.0);
  EXPECT_GT(alpha_difference(whole.get(), whole->w - final_form->w, 0, final_form.get()), 10.0);
}

// A paragraph's direction puts a Latin word at its start: on the left when it reads left to
// right (or from its first strong letter, here Latin), on the right when it reads right to left.
TEST_F(TextRaster, ParagraphDirectionOrdersMixedRuns) {
  TextStyle ltr{40, SDL_Color{0, 0, 0, 255}, 0, true, 0};
  ltr.direction = platform::Direction::left_to_right;
  TextStyle rtl = ltr;
  rtl.direction = platform::Direction::right_to_left;
  TextStyle automatic = ltr;
  automatic.direction = platform::Direction::automatic;
  Surface word = render("Abc", ltr);
  ASSERT_TRUE(word);
  struct Row {
    const TextStyle* style;
    bool word_on_left;
  };
  for (const Row row : {Row{&ltr, true}, Row{&automatic, true}, Row{&rtl, false}}) {
    Surface s = render("Abc بب", *row.style);
    ASSERT_TRUE(s);
    // The Arabic run is set larger: the word stands lower in the line, on the shared baseline.
    double left = 1e9, right = 1e9;
    for (int y = 0; y + word->h <= s->h; ++y) {
      left = std::min(left, alpha_difference(s.get(), 0, y, word.get()));
      right = std::min(right, alpha_difference(s.get(), s->w - word->w, y, word.get()));
    }
    EXPECT_EQ(left < 2.0, row.word_on_left) << left << " " << right;
    EXPECT_EQ(right < 2.0, !row.word_on_left) << left << " " << right;
  }
}

// A text too big for its box is set smaller until it fits, never under the least size;
// one that fits keeps its size.
TEST_F(TextRaster, ShrinksToFitItsBoxDownToTheLeastSize) {
  const std::string text = "Hold the button for 3 seconds";
  TextStyle style{48, SDL_Color{0, 0, 0, 255}, 0, true, 0};
  const SDL_Point natural = fonts_->measure(text, style);
  const SDL_Point first_line = fonts_->measure("Hold the button for", style);
  struct Row {
    int wrap, fit_h, least;
    bool shrinks, fits;
  };
  const Row rows[] = {
      {natural.x + 10, natural.y + 10, 20, false, true},       // fits as it is
      {first_line.x + 4, natural.y * 2 + 4, 20, false, true},  // wraps to two lines and fits
      {natural.x / 2, natural.y, 10, true, true},              // must shrink
      {natural.x / 20, natural.y / 4, 30, true, false},        // cannot fit even at the least size
  };
  for (const Row& row : rows) {
    style.wrap_px = row.wrap;
    style.fit_h = row.fit_h;
    style.min_px = row.least;
    const int px = fonts_->fitted_px(text, style);
    const SDL_Point size = fonts_->measure(text, style);
    EXPECT_EQ(px < style.px, row.shrinks) << row.wrap << "x" << row.fit_h;
    EXPECT_GE(px, row.least);
    EXPECT_EQ(size.x <= row.wrap && size.y <= row.fit_h, row.fits) << size.x << "x" << size.y;
    if (row.fits && row.shrinks) {
      // The largest size that fits: one pixel more does not.
      TextStyle bigger = style;
      bigger.px = px + 1;
      bigger.fit_h = 0;
      const SDL_Point over = fonts_->measure(text, bigger);
      EXPECT_TRUE(over.x > row.wrap || over.y > row.fit_h) << px;
    }
    Surface s = render(text, style);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, size.x);
    EXPECT_EQ(s->h, size.y);
  }
}

// The rows of a surface that hold ink.
int ink_rows(const SDL_Surface* s) {
  int top = -1, bottom = -1;
  for (int y = 0; y < s->h; ++y)
    if (ink(s, 0, y, s->w, y + 1) > 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  return top < 0 ? 0 : bottom - top + 1;
}

// At one size an Arabic word's letter bodies (medial forms on the baseline, no
// ascender or descender) stand as high as the Latin letters without ascenders or
// descenders: the Arabic face is set larger to make up for its smaller letters.
TEST_F(TextRaster, ArabicLettersLookAsLargeAsLatinOnesAtOneSize) {
  for (bool bold : {true, false})
    for (int px : {40, 120}) {
      TextStyle style;
      style.px = px;
      style.bold = bold;
      Surface arabic = render("\u0640\u0633\u0640\u0635\u0640\u0645\u0640", style);  // medial seen, sad, meem
      Surface latin = render("xuvwzsn", style);
      ASSERT_TRUE(arabic && latin);
      const double ratio = static_cast<double>(ink_rows(arabic.get())) / ink_rows(latin.get());
      EXPECT_GT(ratio, bold ? 0.93 : 0.82) << px << (bold ? " bold" : " regular");
      EXPECT_LT(ratio, 1.07) << px << (bold ? " bold" : " regular");
    }
}

TEST_F(TextRaster, GateTextRendersTwoLines) {
  const TextStyle style{30, SDL_Color{0, 0, 0, 255}, 0, true, 0};
  const SDL_Point one = fonts_->measure("FOR ACCESS", style);
  const SDL_Point two = fonts_->measure(kGate, style);
  EXPECT_EQ(two.y, 2 * one.y);
  // The same words without the break must be wider, which shows that the break really split the
  // line.
  EXPECT_LT(two.x, fonts_->measure("FOR ACCESS TO THE MENU SELECT THE RIGHT ANSWER FOR: 3 X 5 = ?", style).x);
  Surface s = render(kGate, style);
  ASSERT_TRUE(s);
  EXPECT_GT(ink(s.get(), 0, 0, s->w, one.y), 0);
  EXPECT_GT(ink(s.get(), 0, one.y, s->w, 2 * one.y), 0);
  // The short second line is centred: no ink near either edge of its band.
  EXPECT_EQ(ink(s.get(), 0, one.y, s->w / 4, 2 * one.y), 0);
  EXPECT_EQ(ink(s.get(), s->w * 3 / 4, one.y, s->w, 2 * one.y), 0);
}

TEST_F(TextRaster, AlignsShortLineWithinTheBlock) {
  struct Row {
    int align;
    bool ink_left, ink_right;
  };
  // The values -1, 0 and 1 stand for left, centre and right.
  for (const Row row : {Row{-1, true, false}, Row{0, false, false}, Row{1, false, true}}) {
    const TextStyle style{40, SDL_Color{0, 0, 0, 255}, row.align, true, 0};
    Surface s = render("I\nIIIIIIIIIIII", style);
    ASSERT_TRUE(s);
    // Both lines have the same height, so half the surface is the band of the short line.
    const int line = s->h / 2;
    const int quarter = s->w / 4;
    EXPECT_EQ(ink(s.get(), 0, 0, quarter, line) > 0, row.ink_left) << row.align;
    EXPECT_EQ(ink(s.get(), s->w - quarter, 0, s->w, line) > 0, row.ink_right) << row.align;
  }
}

TEST_F(TextRaster, WrapsInLogicalOrder) {
  TextStyle style{40, SDL_Color{0, 0, 0, 255}, -1, true, 0};
  const SDL_Point latin_line = fonts_->measure("aaa", style);
  style.wrap_px = latin_line.x + latin_line.x / 2;
  Surface latin = render("aaa bbb ccc", style);
  ASSERT_TRUE(latin);
  EXPECT_EQ(latin->h, 3 * latin_line.y);
  EXPECT_LE(latin->w, style.wrap_px);
  Surface a = render("aaa", style);
  EXPECT_LT(alpha_difference(latin.get(), 0, 0, a.get()), 2.0);

  // "ا ب ت" is broken into lines in logical order: its first word, alef, comes out on the
  // top line and teh on the last.
  const std::string label = "ا ب ت";
  const SDL_Point alef_size = fonts_->measure("\uFE8D", style);
  style.wrap_px = alef_size.x * 2;
  Surface arabic = render(label, style);
  Surface alef = render("\uFE8D", style);
  Surface teh = render("\uFE95", style);
  ASSERT_TRUE(arabic && alef && teh);
  EXPECT_EQ(arabic->h, 3 * alef_size.y);
  EXPECT_LT(alpha_difference(arabic.get(), 0, 0, alef.get()), 2.0);
  EXPECT_LT(alpha_difference(arabic.get(), 0, 2 * alef_size.y, teh.get()), 2.0);
}

TEST_F(TextRaster, EmptyTextIsATransparentLine) {
  // Empty text still gives a surface, one pixel wide and one line high, so callers can tell it
  // from a failed render, which gives null.
  Surface s = render("");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 1);
  EXPECT_EQ(s->h, fonts_->measure("A", TextStyle{}).y);
  EXPECT_EQ(ink(s.get(), 0, 0, s->w, s->h), 0);
}

// Listing the directory opens a descriptor of its own, which is counted on every call and so
// cancels out when two counts are compared.
std::size_t open_descriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Text sizes follow the world scale, so an animation or a resize asks for many sizes in turn.
TEST_F(TextRaster, ManySizesKeepOpenDescriptorsBounded) {
  const std::string text = "Mirelta ا ب ت";
  const std::size_t before = open_descriptors();
  std::size_t most = before;
  for (int px = 1; px <= 1000; ++px) {
    TextStyle style;
    style.px = px;
    style.bold = px % 2 == 0;
    const SDL_Point size = fonts_->measure(text, style);
    ASSERT_GT(size.x, 0) << px;
    if (px % 100 == 0) {
      ASSERT_TRUE(render(text, style)) << px;
    }
    most = std::max(most, open_descriptors());
  }
  // A small fixed number of open fonts, where one per face and size would be about 2000.
  EXPECT_LE(most, before + 32) << "opened descriptors grow with the number of sizes";
}

// Rendering at a size gives the same pixels whether its fonts are still open, were closed
// and opened again, or come from a fresh set.
TEST_F(TextRaster, ReopenedSizesRenderTheSame) {
  const std::string text = "Ab 3 ا ب ت ث";
  FontSet fresh;
  ASSERT_TRUE(fresh.load(kNotoDir));
  for (const int px : {9, 37, 120}) {
    for (const bool bold : {true, false}) {
      TextStyle style;
      style.px = px;
      style.bold = bold;
      style.color = SDL_Color{20, 120, 200, 230};
      const Surface first = render(text, style);
      for (int other = 200; other < 260; ++other) fonts_->measure(text, TextStyle{other});
      const Surface again = render(text, style);
      const Surface reference(fresh.render(text, style));
      for (const SDL_Surface* s : {again.get(), reference.get()}) {
        ASSERT_TRUE(first && s) << px;
        ASSERT_EQ(s->w, first->w) << px;
        ASSERT_EQ(s->h, first->h) << px;
        for (int y = 0; y < s->h; ++y)
          ASSERT_EQ(std::memcmp(static_cast<const Uint8*>(s->pixels) + y * s->pitch,
                                static_cast<const Uint8*>(first->pixels) + y * first->pitch,
                                static_cast<std::size_t>(s->w) * 4),
                    0)
              << px << " px, bold " << bold << ", row " << y;
      }
    }
  }
}

TEST(TextRasterFallback, MissingOrCorruptFacesFallBackWithoutCrashing) {
  if (!fs::exists(kNotoDir / "NotoSans-Bold.ttf")) GTEST_SKIP() << "Noto fonts not installed";
  platform::log_set_quiet(true);
  const fs::path dir = fs::path(testing::TempDir()) / "talvesh_fonts_fallback";
  fs::create_directories(dir);
  std::ofstream(dir / "NotoSans-Bold.ttf", std::ios::binary) << "not a font at all";

  struct Row {
    fs::path dir;
    std::size_t logged;  // one line per face that is not taken from dir
  };
  for (const Row& row : {Row{dir, 4}, Row{"/nonexistent/fonts", 4}, Row{kNotoDir, 0}}) {
    platform::log_clear();
    FontSet fonts;
    EXPECT_TRUE(fonts.load(row.dir));
    EXPECT_EQ(platform::log_lines().size(), row.logged) << row.dir;
    Surface s(fonts.render("Mirelta ا ب ت", TextStyle{}));
    ASSERT_TRUE(s) << row.dir;
    EXPECT_GT(ink(s.get(), 0, 0, s->w, s->h), 0);
  }
  fs::remove_all(dir);
}

// Without loaded fonts render gives null and measure gives zero by zero, so neither needs load to
// have been called first.
TEST(TextRasterFallback, UnloadedSetRendersNothing) {
  FontSet fonts;
  EXPECT_EQ(fonts.render("Mirelta", TextStyle{}), nullptr);
  const SDL_Point size = fonts.measure("Mirelta", TextStyle{});
  EXPECT_EQ(size.x, 0);
  EXPECT_EQ(size.y, 0);
}

}  // namespace

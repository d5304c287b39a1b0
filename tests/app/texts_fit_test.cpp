// Every text in every language fits its box, in every scene, on every screen shape
// from 9:16 to 21:9: measured with the pack's fonts as the renderer sets it (wrapped
// at the box's width and, where it must, set smaller down to its least size; a
// button's caption leaves its margin clear at both sides). The
// walk reaches every message of the catalogue, those that code fills in included,
// and the scenes hold no shown text of their own beyond names.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "alphabet/bukvi.h"
#include "engine/sdl/renderer.h"
#include "engine/ui.h"
#include "parents/tablitsa_uspehov.h"
#include "platform/messages.h"
#include "platform/text_raster.h"
#include "shell/texts.h"
#include "tests/support/app_fixture.h"

namespace talvesh::test {
namespace {

using platform::Language;

const char* const kScenes[] = {"zastavka", "obuchalka", "ugadaika", "zapominalka", "shariki", "polet", "pishem"};

struct Screen {
  const char* shape;
  int w, h;
};
const Screen kScreens[] = {{"9x16", 1080, 1920}, {"3x4", 1536, 2048},  {"4x3", 2048, 1536},
                           {"16x9", 1920, 1080}, {"20x9", 2400, 1080}, {"21x9", 2520, 1080}};

// Labels that code fills in, by path, with every message each may show and the longest values.
struct CodeText {
  const char* path;
  std::string message;
  std::vector<platform::MessageArg> args;
};
std::vector<CodeText> code_texts() {
  std::vector<CodeText> out = {
      {"Canvas/Taimer", "hold.countdown", {{"seconds", "3"}}},
      {"Canvas/Taimer_share", "hold.countdown", {{"seconds", "3"}}},
      {"Panel_osenki/Taimer", "hold.countdown", {{"seconds", "3"}}},
      {"PanelProverkiDetei/Zadanie", "gate.question", {{"x", "6"}, {"y", "6"}}},
      {"Panel_podelitsya/Tema", "share.subject", {}},
      {"Panel_podelitsya/Tekst", "share.body", {{"address", std::string(kStoreUrl)}}},
      {"Panel_podelitsya/Soobshenie", "share.copied", {}},
      {"Panel_podelitsya/Soobshenie", "share.no_clipboard", {}},
      {"Panel_novie_bukvi/Soobshenie", "guess.all_letters", {}},
  };
  for (int level = 2; level <= alphabet::kol_urovnei; ++level)
    out.push_back({"Panel_novie_bukvi/Soobshenie",
                   "guess.new_letters",
                   {{"letters", std::string(alphabet::levels[static_cast<std::size_t>(level)].cumulative_label)}}});
  // The progress view, its counts at their largest and the longest words a placeholder takes.
  const std::string game = "Карточки", state = "Не встречалась", many = "99999";
  const std::vector<CodeText> uspehi = {
      {"Panel_uspehov/Znaet", "progress.known", {{"known", "28"}, {"all", "28"}}},
      {"Panel_uspehov/Podrobno/Zagolovok", "progress.hint", {}},
      {"Panel_uspehov/Podrobno/Zagolovok", "progress.detail_heading", {{"letter", "ب"}, {"state", state}}},
      {"Panel_uspehov/Podrobno/Stroka1", "progress.detail_answers", {{"game", game}, {"right", many}, {"wrong", many}}},
      {"Panel_uspehov/Podrobno/Stroka4", "progress.detail_memory", {{"game", game}, {"filled", many}}},
      {"Panel_uspehov/Podrobno/Stroka5",
       "progress.detail_tracing",
       {{"game", game}, {"finished", many}, {"given_up", many}}},
      {"Panel_uspehov/Podrobno/Stroka6", "progress.detail_cards", {{"game", game}, {"shown", many}}},
      {"Panel_uspehov/Podrobno/Stroka7", "progress.detail_last", {{"date", "30 сентября"}}},
      {"Panel_uspehov/Podrobno/Stroka7", "progress.detail_never", {}},
      {"Panel_uspehov/Podrobno/Stroka7", "date.day_month", {{"day", "30"}, {"month", "сентября"}}},
      {"Panel_uspehov/Soobshenie",
       "progress.saved",
       {{"file", "/home/parent/Documents/talvesh-progress-2025-09-30.csv"}}},
      {"Panel_uspehov/Soobshenie", "progress.save_failed", {}},
      {"Panel_uspehov/Soobshenie", "progress.reset_done", {}},
      {"Panel_uspehov/Soobshenie", "hold.countdown", {{"seconds", "3"}}},
  };
  out.insert(out.end(), uspehi.begin(), uspehi.end());
  for (int m = 1; m <= 12; ++m)
    out.push_back({"Panel_uspehov/Podrobno/Stroka7", "date.month_" + std::to_string(m), {}});
  return out;
}

// Texts a scene may hold as they are: names, which read the same in every language.
const std::set<std::string> kNames = {"Zorvani", "Mirelta", "Orsinet", "Русский", "English", "العربية"};

// Latin or Cyrillic letters: words of the interface. Arabic ones are the alphabet's
// letters and words, which code fills in.
bool holds_words(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if ((c == 0xD0 || c == 0xD1) && i + 1 < s.size()) return true;  // U+0400 to U+047F
  }
  return false;
}

class TextFit : public ::testing::TestWithParam<const char*> {
 protected:
  // Measures one label as drawn in `box`; a failure names everything needed to find it.
  void measure(const std::string& where, const std::string& text, eng::ScreenRect box, int px_units, float scale,
               float ppu, bool bold, int direction) {
    if (text.empty() || box.w <= 0 || box.h <= 0) return;
    eng::DrawItem it = eng::DrawList::text_item(box, px_units, scale, ppu, 0, direction);
    it.bold = bold;
    const platform::TextStyle style = eng::sdl::text_style(it);
    const std::string key = text + '\x1f' + std::to_string(it.px) + ',' + std::to_string(it.wrap) + ',' +
                            std::to_string(it.fit_h) + ',' + std::to_string(it.min_px) + (bold ? "b" : "r") +
                            std::to_string(direction);
    if (!m_measured.insert(key).second) return;
    const SDL_Point size = pack_fonts().measure(text, style);
    EXPECT_TRUE(size.x <= box.w + 1 && size.y <= box.h + 1)
        << where << ": \"" << text << "\" needs " << size.x << "x" << size.y << " px at "
        << pack_fonts().fitted_px(text, style) << " px (least " << it.min_px << "), its box is " << box.w << "x"
        << box.h;
  }

  static eng::ScreenRect box_of(const eng::Object& o, float ppu) {
    const eng::Vec2 ws = o.world_scale();
    return {0, 0, o.size().x * std::abs(ws.x) * ppu, o.size().y * std::abs(ws.y) * ppu};
  }

  // A caption's text must leave its margin clear at both sides: it is measured in
  // its box less the margins, and the renderer sets it in no wider a box.
  static eng::ScreenRect caption_box(const eng::Text& t, eng::ScreenRect box) {
    if (!t.caption()) return box;
    const float margin = eng::Text::kCaptionMargin * box.h;
    eng::ScreenRect inner{box.x + margin, box.y, box.w - 2 * margin, box.h};
    EXPECT_LE(t.text_box(box).w, inner.w + 0.5f) << t.owner()->path() << " is set wider than its margins allow";
    return inner;
  }

  void walk(AppRun& run, const std::string& where, Language l) {
    const float ppu = run.engine().pixels_per_unit();
    for (eng::Text* t : run.scene().root().get_in_children<eng::Text>()) {
      const eng::Object& o = *t->owner();
      if (!t->message.empty()) m_shown[l].insert(t->message);
      measure(where + " " + o.path(), t->text, caption_box(*t, box_of(o, ppu)), t->px, std::abs(o.world_scale().y), ppu,
              t->bold, t->direction());
    }
    for (eng::Dropdown* d : run.scene().root().get_in_children<eng::Dropdown>()) {
      const eng::DropdownLayout layout = d->layout(run.engine());
      for (std::size_t i = 0; i < d->option_count(); ++i) {
        if (i < d->messages.size() && !d->messages[i].empty()) m_shown[l].insert(d->messages[i]);
        eng::ScreenRect row = layout.row(i);
        row.h -= 2;
        measure(where + " " + d->owner()->path() + " option " + std::to_string(i), d->shown_option(static_cast<int>(i)),
                row, d->item_px, layout.scale, ppu, eng::Text{}.bold, 0);
      }
    }
    for (const CodeText& c : code_texts()) {
      eng::Object* o = run.scene().find_any(c.path);
      if (!o) continue;
      eng::Text& t = *o->get<eng::Text>();
      m_shown[l].insert(c.message);
      const std::string text = platform::messages().text(c.message, c.args);
      measure(where + " " + o->path() + " (" + c.message + ")", text, caption_box(t, box_of(*o, ppu)), t.px,
              std::abs(o->world_scale().y), ppu, t.bold, platform::messages().right_to_left() ? 1 : -1);
    }
  }

  std::set<std::string> m_measured;
  std::map<Language, std::set<std::string>> m_shown;
};

TEST_P(TextFit, EveryTextFitsItsBoxInEveryLanguageAndShape) {
  const std::string scene = GetParam();
  for (const Screen& screen : kScreens) {
    AppRun run;
    run.engine().set_screen_size(screen.w, screen.h);
    run.load(scene);
    run.frames(2);  // start steps and the layout for the screen's shape
    for (Language l : platform::kLanguages) {
      platform::messages().set_language(l);
      run.engine().refresh_texts();
      walk(run, scene + " " + screen.shape + " " + std::string(platform::language_code(l)), l);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, TextFit, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param); });

// Together the scenes show every message: a walk over all of them measures the whole catalogue.
TEST(TextFitCoverage, TheScenesShowEveryMessageAndNoTextOfTheirOwn) {
  std::set<std::string> shown;
  for (const CodeText& c : code_texts()) shown.insert(c.message);
  // The saved table's words go into the table, not onto the screen.
  for (std::string_view name : kSoobsheniyaTablitsi) shown.insert(std::string(name));
  for (const char* scene : kScenes) {
    AppRun run;
    run.load(scene);
    for (eng::Text* t : run.scene().root().get_in_children<eng::Text>()) {
      if (!t->message.empty()) {
        EXPECT_TRUE(platform::messages().has(t->message)) << scene << " " << t->owner()->path() << ": " << t->message;
        shown.insert(t->message);
      } else if (holds_words(t->text) && !kNames.count(t->text)) {
        // Letters and words of the alphabet are filled in by code, not written in the scene.
        ADD_FAILURE() << scene << " " << t->owner()->path() << " shows \"" << t->text
                      << "\" of its own: name a message instead";
      }
    }
    for (eng::Dropdown* d : run.scene().root().get_in_children<eng::Dropdown>())
      for (std::size_t i = 0; i < d->option_count(); ++i) {
        const bool message = i < d->messages.size() && !d->messages[i].empty();
        if (message) {
          shown.insert(d->messages[i]);
        } else if (holds_words(d->options[i])) {
          EXPECT_TRUE(kNames.count(d->options[i])) << scene << " option " << d->options[i];
        }
      }
  }
  // The web page shows its own lines ("web.") itself, before the app starts; the browser check reads them.
  for (Language l : platform::kLanguages)
    for (const std::string& name : platform::messages().names(l))
      EXPECT_TRUE(shown.count(name) || name.starts_with("web."))
          << name << " (" << platform::language_code(l) << ") is shown by no scene text";
}

}  // namespace
}  // namespace talvesh::test

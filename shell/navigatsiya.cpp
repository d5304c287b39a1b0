/*
 * Builds a game's navigation bar from a table row chosen by scene name. Binding the fields picks
 * the row and connects its buttons and toggles, start() records where the buttons stand, and
 * postroit_knopki() then fills those places with the games still switched on. Buttons, toggles and
 * scales are indexed by game number, positions by slot from 1, and the on/off state lives in the
 * shared flags.
 */
#include "shell/navigatsiya.h"

#include <string>

#include "shell/dlya_save.h"
#include "shell/screen_layout.h"

namespace talvesh {

// Each row leaves out its own game and holds the other five in two orders. Toggle names pair by
// index with the placement order, so reordering one means reordering the other.
const std::array<bar_row, 6> bar_rows = {{
    {"obuchalka",
     kGameObuchalka,
     {5, 2, 1, 4, 6},
     {1, 2, 4, 5, 6},
     {"vkl_vikl_polet", "vkl_vikl_shariki", "vkl_vikl_ugadaika", "vkl_vikl_zapominalka", "vkl_vikl_pishem"}},
    {"shariki",
     kGameShariki,
     {3, 5, 1, 4, 6},
     {1, 3, 4, 5, 6},
     {"vkl_vikl_polet", "vkl_vikl_obuchalku", "vkl_vikl_ugadaika", "vkl_vikl_zapominalka", "vkl_vikl_pishem"}},
    {"polet",
     kGamePolet,
     {3, 5, 2, 4, 6},
     {3, 2, 4, 5, 6},
     {"vkl_vikl_obuchalku", "vkl_vikl_shariki", "vkl_vikl_ugadaika", "vkl_vikl_zapominalka", "vkl_vikl_pishem"}},
    {"ugadaika",
     kGameUgadaika,
     {3, 5, 2, 1, 6},
     {1, 2, 3, 5, 6},
     {"vkl_vikl_polet", "vkl_vikl_shariki", "vkl_vikl_obuchalku", "vkl_vikl_zapominalka", "vkl_vikl_pishem"}},
    {"zapominalka",
     kGameZapominalka,
     {3, 2, 1, 4, 6},
     {1, 2, 4, 3, 6},
     {"vkl_vikl_polet", "vkl_vikl_shariki", "vkl_vikl_ugadaika", "vkl_vikl_obuchalku", "vkl_vikl_pishem"}},
    {"pishem",
     kGamePishem,
     {3, 5, 2, 1, 4},
     {5, 2, 1, 4, 3},
     {"vkl_vikl_zapominalka", "vkl_vikl_shariki", "vkl_vikl_polet", "vkl_vikl_ugadaika", "vkl_vikl_obuchalka"}},
}};

const bar_row* bar_row_of(std::string_view scene) {
  for (const bar_row& r : bar_rows)
    if (r.scene == scene) return &r;
  return nullptr;
}

// Returns a reference, so a caller can write the shared flag as well as read it; true means the
// game is hidden. Any number without a case falls to the pishem flag.
bool& switch_flag(int game) {
  switch (game) {
    case kGamePolet:
      return dlya_save::flag_vikl_polet;
    case kGameShariki:
      return dlya_save::flag_vikl_shariki;
    case kGameObuchalka:
      return dlya_save::flag_vikl_obuchalki;
    case kGameUgadaika:
      return dlya_save::flag_vikl_ugadaika;
    case kGameZapominalka:
      return dlya_save::flag_vikl_zapominalka;
    default:
      return dlya_save::flag_vikl_pishem;
  }
}

void navigation_bar::fields(eng::FieldBinder& b) {
  for (std::size_t i = 0; i < 5; ++i) {
    const int game = m_row->placement[i];
    const std::string name = "go" + std::to_string(game);
    b.ref(name, go[static_cast<std::size_t>(game)]);
    b.ref(m_row->toggles[i], toggles[static_cast<std::size_t>(game)]);
  }
}

// Must run before the first postroit_knopki(), which moves and rescales the buttons. Positions are
// stored by slot and scales by game, so a button keeps its own size in whichever slot it lands.
void navigation_bar::capture() {
  for (std::size_t k = 1; k <= 5; ++k) {
    const auto game = static_cast<std::size_t>(m_row->capture[k - 1]);
    const eng::Object* o = go[game];
    const eng::Vec3 p = o->local_position();
    x[k] = p.x;
    y[k] = p.y;
    scales[game] = o->local_scale();
  }
}

// Only a shown game uses up a slot, so the bar closes up without gaps. With placement {1, 2, 4, 5,
// 6} and game 2 hidden, games 1, 4, 5 and 6 take slots 1 to 4.
void navigation_bar::postroit_knopki() {
  std::size_t slot = 1;
  for (int game : m_row->placement) {
    eng::Object* button = go[static_cast<std::size_t>(game)];
    eng::Toggle* toggle = toggles[static_cast<std::size_t>(game)];
    if (switch_flag(game)) {
      button->set_active(false);
      toggle->set_on(true);
    } else {
      button->set_active(true);
      const eng::Layout::Placement* placed = bar_placement(*button);
      const eng::Vec2 at = placed ? placed->apply({x[slot], y[slot]}) : eng::Vec2{x[slot], y[slot]};
      button->set_local_position({at.x, at.y, 1});
      // Scales from the captured size, not the current one, so repeated rebuilds do not compound
      // the growth.
      button->set_local_scale(scales[static_cast<std::size_t>(game)] * (placed ? placed->grow : 1.0f));
      toggle->set_on(false);
      ++slot;
    }
  }
}

namespace {
const eng::Op kOps[] = {ENG_OP(navigatsiya, postroit_knopki)};
}
std::span<const eng::Op> navigatsiya::ops() const { return kOps; }

void navigatsiya::fields(eng::FieldBinder& b) {
  b.value("igra", igra);
  if (const bar_row* row = bar_row_of(igra)) {
    // Declaring runs again for copies and dumps: the bar is rebuilt only for another game.
    if (!m_bar || &m_bar->row() != row) m_bar.emplace(*row);
    m_bar->fields(b);
  } else {
    // Names no game: report it as a field that names no object.
    eng::Object* none = nullptr;
    b.ref("igra", none);
  }
}

void navigatsiya::start() {
  if (!m_bar) return;
  m_bar->capture();
  m_bar->postroit_knopki();
}

// Reachable by name as an operation, and canvas_izmenenie::relayout() calls it that way after
// laying the scene out again. Does nothing while igra matches no row.
void navigatsiya::postroit_knopki() {
  if (m_bar) m_bar->postroit_knopki();
}

}  // namespace talvesh

#pragma once
// The in-game navigation bar: five buttons to the other games, laid over five
// slots captured from the scene, with switched-off games hidden and the rest
// closed up. Every game controller holds one `navigation_bar` built from its
// row of `bar_rows`; the rows differ only in the own game and two orders.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/controller.h"
#include "engine/ui.h"

namespace talvesh {

/// Game numbers: the same as the button names go1 .. go6.
inline constexpr int kGamePolet = 1, kGameShariki = 2, kGameObuchalka = 3, kGameUgadaika = 4, kGameZapominalka = 5,
                     kGamePishem = 6;

struct bar_row {
  std::string_view scene;
  int own;
  std::array<int, 5> capture;               // the button whose scene position becomes slot 1 .. 5
  std::array<int, 5> placement;             // the buttons in the order they take the free slots
  std::array<std::string_view, 5> toggles;  // switch toggle field names, in placement order
};

extern const std::array<bar_row, 6> bar_rows;
/// The row of a game scene, or null for any other scene.
const bar_row* bar_row_of(std::string_view scene);
/// The shared switch flag of a game (true: switched off).
bool& switch_flag(int game);

class navigation_bar {
 public:
  explicit navigation_bar(const bar_row& row) : m_row(&row) { scales.fill({1, 1}); }

  /// Binds the five buttons "goN" and the five toggles of the row.
  void fields(eng::FieldBinder& b);
  /// Records the buttons' scene positions as slots 1 .. 5 (once, before any layout).
  void capture();
  /// Lays the bar out from the shared switch flags, over the slots as the
  /// screen's layout placed the bar (bar_placement).
  void postroit_knopki();

  const bar_row& row() const { return *m_row; }
  std::array<float, 6> x{};  // entry 0 unused
  std::array<float, 6> y{};
  std::array<eng::Object*, 7> go{};       // by game number; the own game's stays null
  std::array<eng::Toggle*, 7> toggles{};  // by game number
  std::array<eng::Vec2, 7> scales{};      // the buttons' scales in the scene, by game number

 private:
  const bar_row* m_row;
};

/// The bar of a scene whose game controller has not arrived yet: field "igra"
/// names the scene's game ("shariki", ...), then the row's buttons and toggles.
class navigatsiya : public eng::Controller {
  ENG_CONTROLLER(navigatsiya)
 public:
  void fields(eng::FieldBinder& b) override;
  void start() override;
  void postroit_knopki();
  navigation_bar* bar() { return m_bar ? &*m_bar : nullptr; }
  std::string igra;  // the scene's game

 private:
  std::optional<navigation_bar> m_bar;
};

}  // namespace talvesh

#pragma once
// The progress view of the parents' area, on "Panel_uspehov": the 28 letters
// in the alphabet's order, each coloured and marked by its state (the shape of
// the mark tells the states apart without their colours), the count of known
// letters, the minutes played on each of the last 14 days, and a letter's
// detail when it is touched. "Save as table" gives the record to a teacher as
// a spreadsheet's table; "Reset progress", held for 3 seconds, forgets it.
// The menu's "Progress" button opens it. The panel lays itself out for the
// screen each time it opens: sideways the letters with a column of detail
// beside them, upright everything one under the other, larger.
#include <array>
#include <string>

#include "engine/animator.h"
#include "engine/controller.h"
#include "engine/ui.h"
#include "parents/sostoyanie_bukvi.h"
#include "platform/play_record.h"
#include "shell/uderzhanie.h"

namespace talvesh {

class uspehi : public eng::Controller {
  ENG_CONTROLLER(uspehi)
 public:
  /// Days the strip shows, today the last.
  static constexpr int kDnei = 14;

  eng::Animator* panel = nullptr;  // "esti" true shows the panel
  eng::Text* text_znaet = nullptr;
  eng::Object* setka = nullptr;     // the tiles "1" .. "28"
  eng::Object* legenda = nullptr;   // the three states' marks and names
  eng::Object* podrobno = nullptr;  // a letter's detail: "Zagolovok", "Stroka1" .. "Stroka7"
  eng::Object* dni = nullptr;       // the strip: "Zagolovok", "D1" (the oldest) .. "D14" (today)
  eng::Object* knopki = nullptr;    // "Sohranit", "Sbros", "Zakrit"
  eng::Text* text_soobshenie = nullptr;
  uderzhanie derzhat;  // the reset's hold; its countdown shows on text_soobshenie
  int vibrannaya = 0;  // the letter whose detail is shown, 0 for none

  void fields(eng::FieldBinder& b) override;
  void start() override;
  /// A new screen shape (a turned phone, a resized window): laid out again, open or not.
  void relayout() override;

  void otkrit();  // the menu's "Progress" button
  void zakrit();
  void sohranit_tablitsu();
  void najatie_sbrosa();
  void otjatie_sbrosa();

  /// Shows the detail of letter n (a tile was touched).
  void pokazat_bukvu(int n);
  bool pokazana() const { return panel && panel->get_bool("esti"); }
  /// What the view shows of letter n: its state.
  sostoyanie sostoyanie_pokazannoi(int n) const { return m_sostoyaniya[static_cast<std::size_t>(n)]; }

 private:
  void obnovit();   // every part from the record as it is now
  void razmetka();  // the places of every part for the screen
  void podrobnosti();
  eng::Object* plitka(int n) const;

  platform::PlayRecord m_zapis;  // as the view shows it
  bool m_sbrosheno = false;      // the hold of the reset button completed
  float m_stolbik_w = 42;        // the strip's bars, as wide as the layout lets them be
  std::array<sostoyanie, platform::PlayRecord::kLetters + 1> m_sostoyaniya{};
};

/// A letter's tile: a touch shows its detail in the progress view.
class uspehi_bukva : public eng::Controller {
  ENG_CONTROLLER(uspehi_bukva)
 public:
  void najatie();
};

}  // namespace talvesh

#pragma once
// Hold to open: a button that must be held for 3 seconds while a label counts
// down. The owning controller binds its press and release to najatie/otjatie;
// the action runs when the hold completes.
#include <functional>
#include <string>

#include "engine/controller.h"
#include "engine/ui.h"

namespace talvesh {

class uderzhanie {
 public:
  static constexpr double kSekund = 3.0;

  eng::Text* text_taimera = nullptr;
  int n = 0;

  /// The label text of one countdown step, in the texts' language.
  static std::string tekst(int ostalos);

  void sbros();  // start step: empty label
  void najatie(eng::Controller& owner, std::function<void()> deistvie);
  void otjatie(eng::Controller& owner);

 private:
  eng::Routine start_sekund(eng::Controller& owner);
  eng::Routine start_taimera(eng::Controller& owner);
  void pokazat(int ostalos) {
    if (text_taimera) text_taimera->set_message(kSoobshenie, {{"seconds", std::to_string(ostalos)}});
  }
  void ochistit() {
    if (text_taimera) text_taimera->set_text("");
  }
  static constexpr std::string_view kSoobshenie = "hold.countdown";
  std::function<void()> m_deistvie;
};

}  // namespace talvesh

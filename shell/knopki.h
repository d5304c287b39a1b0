#pragma once
// The game launcher and language buttons: every handler that starts a game or
// picks a language. Bound by the start screen's game buttons and language
// panel and by every navigation bar; the settings menu reloads a game through
// the Russian variants.
#include <string_view>

#include "engine/animator.h"
#include "engine/controller.h"
#include "engine/ui.h"

namespace talvesh {

class knopki : public eng::Controller {
  ENG_CONTROLLER(knopki)
 public:
  eng::Animator* yaziki = nullptr;     // start screen only
  eng::Text* zastavka_text = nullptr;  // start screen only

  void fields(eng::FieldBinder& b) override;

#define TALVESH_GAME_HANDLERS(game) \
  void start_##game();              \
  void game##_russkii();            \
  void game##_england();            \
  void game##_arabic();
  TALVESH_GAME_HANDLERS(obuchalka)
  TALVESH_GAME_HANDLERS(shariki)
  TALVESH_GAME_HANDLERS(polet)
  TALVESH_GAME_HANDLERS(ugadaika)
  TALVESH_GAME_HANDLERS(zapominalka)
  TALVESH_GAME_HANDLERS(pishem)
#undef TALVESH_GAME_HANDLERS

  void zastavka_russkii();
  void zastavka_england();
  void zastavka_arabic();

 private:
  void zapusk(std::string_view scene, std::string_view code);
  void yazik_zastavki(std::string_view code, bool zakrit_panel);
};

}  // namespace talvesh

/*
 * Turns button presses into scene loads and language changes. The operation table exposes the
 * handlers by name, and each passes fixed arguments to one of two helpers, zapusk for the games or
 * yazik_zastavki for the start screen's language choice. Both helpers write a chosen code to the
 * shared state and the settings store together.
 */
#include "shell/knopki.h"

#include "engine/engine.h"
#include "platform/arabic_shaper.h"
#include "shell/dlya_save.h"
#include "shell/texts.h"

namespace talvesh {

namespace {
#define TALVESH_GAME_OPS(game)                                                                  \
  ENG_OP(knopki, start_##game), ENG_OP(knopki, game##_russkii), ENG_OP(knopki, game##_england), \
      ENG_OP(knopki, game##_arabic)
const eng::Op kOps[] = {
    TALVESH_GAME_OPS(obuchalka),      TALVESH_GAME_OPS(shariki),        TALVESH_GAME_OPS(polet),
    TALVESH_GAME_OPS(ugadaika),       TALVESH_GAME_OPS(zapominalka),    TALVESH_GAME_OPS(pishem),
    ENG_OP(knopki, zastavka_russkii), ENG_OP(knopki, zastavka_england), ENG_OP(knopki, zastavka_arabic),
};
#undef TALVESH_GAME_OPS
}  // namespace
std::span<const eng::Op> knopki::ops() const { return kOps; }

void knopki::fields(eng::FieldBinder& b) {
  b.ref("yaziki", yaziki, false);
  b.ref("zastavka_text", zastavka_text, false);
}

// A launch: an empty code keeps the current language; otherwise set it and store it first.
void knopki::zapusk(std::string_view scene, std::string_view code) {
  if (!code.empty()) {
    dlya_save::yazik = std::string(code);
    engine().store().set_text("yazik", code);
  }
  // The load comes last, so the new scene finds the chosen language whether it is built at once or
  // later.
  engine().load_scene(std::string(scene));
}

void knopki::yazik_zastavki(std::string_view code, bool zakrit_panel) {
  dlya_save::yazik = std::string(code);
  engine().store().set_text("yazik", code);
  if (zakrit_panel && yaziki) yaziki->set_bool("yaziki", false);
  // Only "_arab" gets the shaped Arabic title; any other code gets the Latin one.
  if (zastavka_text)
    zastavka_text->set_text(code == "_arab" ? platform::shape_arabic(kTitleArabic) : std::string(kTitleLatin));
}

// The token is both the method prefix and, through #game, the scene name: shariki_arabic() runs
// zapusk("shariki", "_arab"). Renaming a token therefore changes the scene that loads.
#define TALVESH_GAME_DEFS(game)                            \
  void knopki::start_##game() { zapusk(#game, ""); }       \
  void knopki::game##_russkii() { zapusk(#game, "_rus"); } \
  void knopki::game##_england() { zapusk(#game, "_eng"); } \
  void knopki::game##_arabic() { zapusk(#game, "_arab"); }
TALVESH_GAME_DEFS(obuchalka)
TALVESH_GAME_DEFS(shariki)
TALVESH_GAME_DEFS(polet)
TALVESH_GAME_DEFS(ugadaika)
TALVESH_GAME_DEFS(zapominalka)
TALVESH_GAME_DEFS(pishem)
#undef TALVESH_GAME_DEFS

void knopki::zastavka_russkii() { yazik_zastavki("_rus", false); }
void knopki::zastavka_england() { yazik_zastavki("_eng", true); }
void knopki::zastavka_arabic() { yazik_zastavki("_arab", true); }

}  // namespace talvesh

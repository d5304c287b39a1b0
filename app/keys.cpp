#include "app/keys.h"

#include "engine/ui.h"
#include "parents/obrab_knopok.h"

namespace talvesh {

KeyAction key_action(SDL_Keycode key) {
  switch (key) {
    case SDLK_F11:
      return KeyAction::toggle_fullscreen;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyAction::close_panel;
    default:
      return KeyAction::none;
  }
}

bool close_open_panel(eng::Engine& e) {
  if (!e.has_scene()) return false;
  // An open list lies over everything, its menu included; closing it chooses nothing.
  for (eng::Dropdown* d : e.scene().root().get_in_children<eng::Dropdown>())
    if (d->open) {
      d->open = false;
      return true;
    }
  // The parents' area knows its panels and how each one closes.
  for (eng::Controller* c : e.scene().controllers())
    if (auto* o = dynamic_cast<obrab_knopok*>(c)) return o->zakrit_otkrituyu_panel();
  return false;
}

}  // namespace talvesh

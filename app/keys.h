#pragma once
// What the keys of a keyboard do in the window: F11 switches full screen,
// Escape (or a Back key) closes the panel that is open. No key quits the app.
#include <SDL.h>

#include "engine/engine.h"

namespace talvesh {

enum class KeyAction { none, toggle_fullscreen, close_panel };

KeyAction key_action(SDL_Keycode key);

/// Closes what is open on top of the scene: an open drop-down list, else the
/// open panel of the parents' area drawn on top (share, switches, help, the gate, the
/// rating request as "Later", the settings menu as its Close button). False
/// when nothing was open.
bool close_open_panel(eng::Engine& e);

}  // namespace talvesh

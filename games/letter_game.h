#pragma once
// What the letter games share: the start step's bar and letter range, the
// range's glyphs and spoken names, the letter an object shows, the objects a
// game keeps by slot, and the click of a letter that reaches its touch component.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "alphabet/bukvi.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "shell/navigatsiya.h"

namespace eng {
class Engine;
}

namespace talvesh {

/// The beginning of a letter game's start step: the range option from the store, the
/// bar captured and laid out from the game switches, then the level step, whose label
/// `label` shows when there is one. Returns the range.
alphabet::letter_range start_letter_game(eng::Engine& e, navigation_bar& bar, eng::Text* label);

/// The range's glyphs ("Bukvi/n") and spoken names ("zvuki_tsifr_rus/n").
void load_letters(platform::Resources& res, int first, int last,
                  alphabet::per_letter<std::shared_ptr<platform::Sprite>>& glyphs,
                  alphabet::per_letter<std::shared_ptr<platform::Clip>>& names);

/// The letter an object's image shows: its sprite's name as a letter number, 0 for none.
int shown_letter(const eng::Object* o);

/// The object of slot s while it is in the scene, else null; `ids` holds an object id
/// a slot (0: none).
eng::Object* object_in_slot(const eng::Scene& scene, std::span<const std::uint64_t> ids, int s);

/// A click on the object's button calls the "najatie" of its touch component T.
template <class T>
void click_to_touch(eng::Object* o) {
  auto* knopka = o ? o->get<eng::Button>() : nullptr;
  auto* kasanie = o ? o->get<T>() : nullptr;
  if (knopka && kasanie)
    knopka->on_click.push_back(
        eng::Binding{std::string(T::kind_name) + ".najatie", kasanie, kasanie->find_op("najatie")});
}

}  // namespace talvesh

/*
 * Helpers that set up a letter game's range and bar, load that range's pictures and sounds, and
 * read scene objects back as letter numbers or by slot. They keep no state of their own.
 */
#include "games/letter_game.h"

#include <charconv>

#include "engine/engine.h"
#include "shell/level_step.h"

namespace talvesh {

alphabet::letter_range start_letter_game(eng::Engine& e, navigation_bar& bar, eng::Text* label) {
  refresh_cumulative_option(e.store());
  bar.capture();
  bar.postroit_knopki();
  alphabet::letter_range r = level_step(true);
  if (label) label->set_text(r.label);
  return r;
}

void load_letters(platform::Resources& res, int first, int last,
                  alphabet::per_letter<std::shared_ptr<platform::Sprite>>& glyphs,
                  alphabet::per_letter<std::shared_ptr<platform::Clip>>& names) {
  names = alphabet::load_clips(res, "zvuki_tsifr_rus/", first, last);
  glyphs = alphabet::load_sprites(res, "Bukvi/", first, last);
}

int shown_letter(const eng::Object* o) {
  const eng::Image* img = o ? o->get<eng::Image>() : nullptr;
  const std::string imya = img ? img->sprite_name() : std::string();
  int n = 0;
  // The whole name has to be a number: "12" gives 12, but "12a" stops before its end and gives 0,
  // as do an empty name and a number that is no letter.
  const auto [end, err] = std::from_chars(imya.data(), imya.data() + imya.size(), n);
  return err == std::errc() && end == imya.data() + imya.size() && alphabet::is_letter(n) ? n : 0;
}

eng::Object* object_in_slot(const eng::Scene& scene, std::span<const std::uint64_t> ids, int s) {
  // Slots count from 0, so with three ids slot 3 is already out of range.
  if (s < 0 || static_cast<std::size_t>(s) >= ids.size()) return nullptr;
  const std::uint64_t id = ids[static_cast<std::size_t>(s)];
  return id ? scene.by_id(id) : nullptr;
}

}  // namespace talvesh

#pragma once
// Where the letter sits on each craft picture: the spot the pack measured from
// the picture's opaque pixels (letat_apparati/mesta_bukv.json), so that a
// letter stands on its craft whatever the picture's shape.
#include <array>
#include <optional>
#include <string_view>

#include "engine/geometry.h"
#include "platform/resources.h"

namespace talvesh {

inline constexpr int kTipovApparatov = 10;  // craft pictures raketa1 .. raketa10

/// Spots by craft type 1 .. 10 as fractions of the picture's width and height
/// from its top left; none for a type the file does not give.
using mesta_bukv = std::array<std::optional<eng::Vec2>, kTipovApparatov + 1>;

/// Reads the spots from the text of the pack's file; what is wrong with it goes to `errors`.
mesta_bukv parse_mesta_bukv(std::string_view json, std::vector<std::string>& errors);
/// Reads the pack's spots; a missing or broken file gives none and a log line.
mesta_bukv read_mesta_bukv(platform::Resources& res);

/// The letter's local place on a craft whose rectangle is `size`, drawing a
/// picture of `picture` texels fitted inside it (its aspect kept); `spot` as above.
eng::Vec2 mesto_na_kartinke(eng::Vec2 spot, eng::Vec2 size, eng::Vec2 picture);

}  // namespace talvesh

/*
 * Reads where on each craft's picture its letter sits and turns such a spot into an offset from
 * the picture's centre. Faults in the data are gathered as messages and logged, and never stop the
 * load: an entry that fails keeps its default while the others are still read.
 */
#include "games/flight/mesta_bukv.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log.h"

namespace talvesh {

mesta_bukv parse_mesta_bukv(std::string_view text, std::vector<std::string>& errors) {
  mesta_bukv out{};
  // The false argument turns exceptions off, so malformed text comes back as a discarded value,
  // tested next.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    errors.push_back("not a JSON object");
    return out;
  }
  const auto spots = doc.find("spots");
  if (spots == doc.end() || !spots->is_object()) {
    errors.push_back("no \"spots\" object");
    return out;
  }
  for (int t = 1; t <= kTipovApparatov; ++t) {
    const std::string name = "raketa" + std::to_string(t);
    const auto s = spots->find(name);
    if (s == spots->end()) {
      errors.push_back("spots." + name + ": missing");
      continue;
    }
    const bool pair = s->is_array() && s->size() == 2 && (*s)[0].is_number() && (*s)[1].is_number();
    // Anything but two numbers becomes -1, so one range check rejects both a wrong shape and a
    // wrong value.
    const float x = pair ? (*s)[0].get<float>() : -1, y = pair ? (*s)[1].get<float>() : -1;
    if (!(x >= 0 && x <= 1 && y >= 0 && y <= 1)) {
      errors.push_back("spots." + name + ": expected [x, y] with both from 0 to 1");
      continue;
    }
    out[static_cast<std::size_t>(t)] = eng::Vec2{x, y};
  }
  return out;
}

mesta_bukv read_mesta_bukv(platform::Resources& res) {
  static constexpr std::string_view kJson[] = {".json"};
  const auto file = res.locate("letat_apparati/mesta_bukv", kJson);
  if (!file) {
    platform::log_line("start_polet: no letat_apparati/mesta_bukv.json in the pack: letters sit at the craft's centre");
    return {};
  }
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> errors;
  mesta_bukv out = parse_mesta_bukv(text.str(), errors);
  for (const std::string& e : errors)
    platform::log_line("start_polet: " + file->string() + ": " + e + " (that letter sits at the craft's centre)");
  return out;
}

eng::Vec2 mesto_na_kartinke(eng::Vec2 spot, eng::Vec2 size, eng::Vec2 picture) {
  eng::Vec2 drawn = size;
  // The picture is fitted whole into the box with its proportions kept; if a size is not positive,
  // the box itself is used. Spots count down from the top left, offsets up from the centre. A 100
  // by 100 picture in a 200 by 100 box has scale 1, so spot (0.75, 0.25) gives (25, 25).
  if (picture.x > 0 && picture.y > 0 && size.x > 0 && size.y > 0) {
    const float s = std::min(size.x / picture.x, size.y / picture.y);
    drawn = {picture.x * s, picture.y * s};
  }
  return {(spot.x - 0.5f) * drawn.x, (0.5f - spot.y) * drawn.y};
}

}  // namespace talvesh

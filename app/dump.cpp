/*
 * Gathers the state of a run into one JSON object for scripts to read. make_dump takes the
 * engine's scene, store, audio and device records in turn, and adds the shared state, the play
 * record and the log. Scene objects come from a depth-first walk that carries the summed animation
 * offset down the tree, so each object's screen rectangle shows where it is drawn. Lists and maps
 * that may be empty start as explicit arrays or objects, because a default nlohmann value would be
 * written as null.
 */
#include "app/dump.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/field_dump.h"
#include "engine/line_renderer.h"
#include "engine/ui.h"
#include "parents/sostoyanie_bukvi.h"
#include "platform/log.h"
#include "shell/dump_shared.h"
#include "shell/zhurnal.h"

namespace talvesh {

namespace {

// Where the object is drawn, in window pixels: its rectangle (or, without one,
// its picture's size) around its centre, moved by its own and its parents'
// animation offsets; a picture that covers the screen fills the screen.
nlohmann::json screen_rect(const eng::Engine& e, const eng::Object& o, eng::Vec2 offset) {
  const eng::Vec3 wp = o.world_position();
  const eng::Vec2 ws = o.world_scale();
  const eng::Vec2 c = e.world_to_screen({wp.x + offset.x, wp.y + offset.y});
  const float ppu = e.pixels_per_unit();
  // The scale's sign is dropped because a mirrored object has a negative one but still a positive
  // size. A width of 2 units at scale -1.5 and 100 pixels per unit gives 300.
  float w = o.size().x * std::abs(ws.x) * ppu, h = o.size().y * std::abs(ws.y) * ppu;
  if (const auto* img = o.get<eng::Image>(); img && img->sprite && !img->sprite->empty()) {
    if (img->cover) return {0, 0, e.screen_w(), e.screen_h()};
    // One missing side is enough to take both from the picture, whose w and h count in world units
    // here.
    if (w <= 0 || h <= 0) {
      w = img->sprite->w * std::abs(ws.x) * ppu;
      h = img->sprite->h * std::abs(ws.y) * ppu;
    }
  }
  // From centre to top left corner: centre x 400 and width 300 give a left edge of 250.
  return {std::lround(c.x - w / 2), std::lround(c.y - h / 2), std::lround(w), std::lround(h)};
}

void dump_object(const eng::Engine& e, const eng::Object& o, eng::Vec2 offset, nlohmann::json& out) {
  // Returning here leaves out the whole subtree, so an object is listed only if all its ancestors
  // are active too.
  if (!o.active_self()) return;
  // offset is this call's own copy: children inherit the sum, siblings do not see it.
  offset = offset + o.anim_offset;
  // The root has no parent and gets no entry of its own, but its offset counts and its children
  // are still walked.
  if (o.parent()) {
    nlohmann::json j;
    j["path"] = o.path();
    j["name"] = o.name();
    // x and y are the plain world position, without the animation offset that "screen" includes.
    const eng::Vec3 p = o.world_position();
    j["x"] = p.x;
    j["y"] = p.y;
    j["screen"] = screen_rect(e, o, offset);
    // Every component's declared fields, through its kind's one declaration.
    eng::dump_components(o, j);
    // A line's points in window pixels, so that scripts can follow or check it.
    if (const auto* line = o.get<eng::LineRenderer>()) {
      nlohmann::json pts = nlohmann::json::array();
      for (eng::Vec2 w : line->world_points()) {
        const eng::Vec2 s = e.world_to_screen(w);
        // Rounded to a tenth of a pixel: 12.34 becomes 12.3.
        pts.push_back({std::round(s.x * 10) / 10, std::round(s.y * 10) / 10});
      }
      j["line"] = std::move(pts);
    }
    out.push_back(std::move(j));
  }
  for (std::size_t i = 0; i < o.child_count(); ++i) dump_object(e, *o.child(i), offset, out);
}

// Each letter's state and counts per game, and the minutes played per day.
nlohmann::json dump_progress(const platform::PlayRecord& r) {
  using platform::Tally;
  nlohmann::json letters = nlohmann::json::object();
  for (int n = 1; n <= platform::PlayRecord::kLetters; ++n) {
    const platform::LetterTotals t = platform::letter_totals(r, n);
    const auto c = [&t](Tally k) { return platform::at(t.tallies, k); };
    nlohmann::json l;
    l["state"] = imya_sostoyaniya(sostoyanie_bukvi(t));
    // A game with a wrong-answer tally gives a pair, right then wrong; one without gives a bare
    // number, so readers must accept both shapes.
    for (const igra_v_zapisi& g : kIgriSOtvetami) {
      if (g.nepravilno)
        l[g.imya] = {c(g.pravilno), c(*g.nepravilno)};
      else
        l[g.imya] = c(g.pravilno);
    }
    l["tracing"] = c(Tally::tracing_finished);
    l["cards"] = c(Tally::cards_shown);
    // Keys are text and sorted as such: "10" comes before "2".
    letters[std::to_string(n)] = std::move(l);
  }
  nlohmann::json minutes = nlohmann::json::object();
  // Rounded to the nearest minute: 89 seconds give 1, 90 give 2. A day with 1 to 29 seconds stays
  // in as 0, while a day with none is left out.
  for (const auto& [day, row] : r.days)
    if (row.seconds > 0) minutes[platform::day_text(day)] = (row.seconds + 30) / 60;
  return {{"letters", std::move(letters)}, {"minutes", std::move(minutes)}};
}

}  // namespace

nlohmann::json make_dump(eng::Engine& e) {
  nlohmann::json d;
  d["scene"] = e.scene_name();
  d["frame"] = e.frame_count();
  d["time"] = e.time();
  d["shared"] = dump_shared();
  nlohmann::json store = nlohmann::json::object();
  for (const auto& [k, v] : e.store().entries()) {
    // Integers stay JSON numbers; any other entry is read as a string.
    if (std::holds_alternative<int>(v))
      store[k] = std::get<int>(v);
    else
      store[k] = std::get<std::string>(v);
  }
  d["store"] = store;
  d["progress"] = dump_progress(zhurnal::zapis().record());
  nlohmann::json objects = nlohmann::json::array();
  // Without a scene the list stays empty, and "objects" is still present.
  if (e.has_scene()) dump_object(e, e.scene().root(), {}, objects);
  d["objects"] = objects;
  nlohmann::json audio = nlohmann::json::array();
  for (const auto& ev : e.audio().events())
    audio.push_back(
        {{"time", ev.time}, {"source", ev.source}, {"clip", ev.clip}, {"volume", ev.volume}, {"action", ev.action}});
  d["audio"] = audio;
  d["audio_paused"] = e.audio().paused();
  d["vibrations"] = e.device().vibrations();
  d["opened_urls"] = e.device().opened_urls();
  nlohmann::json shares = nlohmann::json::array();
  for (const auto& s : e.device().shares())
    shares.push_back({{"subject", s.subject},
                      {"body", s.body},
                      {"title", s.title},
                      {"way", s.way == platform::Device::ShareWay::clipboard ? "clipboard"
                              : s.way == platform::Device::ShareWay::sheet   ? "sheet"
                                                                             : "mail"},
                      {"address", s.address}});
  d["shares"] = shares;
  d["clipboard"] = e.device().clipboard();
  nlohmann::json documents = nlohmann::json::array();
  for (const auto& doc : e.device().documents())
    documents.push_back(
        {{"name", doc.name}, {"path", doc.path}, {"type", doc.type}, {"text", doc.bytes}, {"saved", doc.saved}});
  d["documents"] = documents;
  d["quit"] = e.device().quit_requested();
  // Read last, so that anything logged while the sections above were gathered can be included.
  d["log"] = platform::log_lines();
  return d;
}

}  // namespace talvesh

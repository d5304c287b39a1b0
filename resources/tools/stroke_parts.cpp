// Cuts every letter of the alphabet into the stroke parts of the tracing
// game, from the authored stages in strokes.json and the same font, size and
// placement as the letter tiles. The stages must be the game's stroke table's
// (games/tracing/stroke_table.h, which also holds the letter colours): a
// letter whose stages differ fails the build. For stroke part k of letter n it writes
//   n.(k+1).png   the part of the glyph that stage k writes: white, with the
//                 letter's outline where the part meets the glyph's edge, so a
//                 tint colours it and the finished parts make up the letter;
//                 it runs a pixel or two on into the next part at a cut, with
//                 the glyph's own coverage there, and its transparent texels
//                 hold the glyph's colour, so no seam shows between them;
//   ns.(k+1).png  the guide: a dashed centre line with an arrowhead near its start;
// and strokes.json: per letter its circles, and per part its centre line, its
// collider (convex pieces of at most 8 vertices covering the band the finger
// may draw in) and its image names. All coordinates are pixels of the part
// images, y down.
//
// --tile, --em and --band are the letter tiles' (the strokes are authored on
// those tiles); --scale draws the parts and guides that many times larger
// (1, 2 or 4), cut from the letter tiles' own supersampled glyph, so a letter
// the game enlarges stays sharp. strokes.json then gives the tile, the reach
// and every point in the larger pixels: the same geometry relative to the tile.
//
// stroke_parts --font F --letters TSV --strokes JSON --out DIR [--tile 256]
//              [--em 168] [--band 5] [--colour 1f2a44] [--guide 5d6b86] [--reach 20]
//              [--scale 1]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "games/tracing/stroke_table.h"
#include "glyph_font.hpp"
#include "letter_set.hpp"
#include "letter_shapes.hpp"
#include "png_writer.hpp"
#include "stroke_geometry.hpp"

namespace {

using nlohmann::json;
using respack::point;

constexpr int k_supersample = 4;        // the letter tiles' supersampling, so the cut glyph is theirs exactly
constexpr int k_guide_supersample = 4;  // the guides' own, at the parts' size
constexpr int k_overlap = 2;            // how far, in the parts' pixels, a part runs on into the next at a cut

struct stage {
  int from = 0, to = 0;
  respack::stage_shape shape;
};

struct letter_strokes {
  int number = 0;
  std::vector<stage> stages;
};

std::map<std::string, std::string> parse_args(int argc, char** argv) {
  std::map<std::string, std::string> args{{"--tile", "256"},      {"--em", "168"},       {"--band", "5"},
                                          {"--colour", "1f2a44"}, {"--guide", "5d6b86"}, {"--reach", "20"},
                                          {"--scale", "1"}};
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    if (key.rfind("--", 0) != 0 || i + 1 >= argc) throw std::runtime_error("unexpected argument '" + key + "'");
    args[key] = argv[++i];
  }
  for (const char* required : {"--font", "--letters", "--strokes", "--out"})
    if (!args.count(required)) throw std::runtime_error(std::string("missing ") + required);
  return args;
}

point read_point(const json& j, int tile, const std::string& where) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw std::runtime_error(where + ": a point is [x, y]");
  const point p{j[0].get<double>(), j[1].get<double>()};
  if (!(p.x >= 0 && p.x <= tile && p.y >= 0 && p.y <= tile))
    throw std::runtime_error(where + ": point lies outside the " + std::to_string(tile) + " px tile");
  return p;
}

int read_int(const json& j, const char* key, const std::string& where) {
  if (!j.contains(key) || !j[key].is_number_integer())
    throw std::runtime_error(where + ": needs an integer \"" + key + "\"");
  return j[key].get<int>();
}

std::vector<letter_strokes> read_strokes(const std::string& path, int tile) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::parse_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
  if (!doc.is_object() || !doc.contains("tile") || doc["tile"] != tile)
    throw std::runtime_error(path + ": \"tile\" must be " + std::to_string(tile) + ", the letter tiles' size");
  if (!doc.contains("letters") || !doc["letters"].is_array()) throw std::runtime_error(path + ": needs \"letters\"");
  std::vector<letter_strokes> out;
  for (const json& l : doc["letters"]) {
    letter_strokes ls;
    ls.number = read_int(l, "n", path);
    const std::string where = path + ": letter " + std::to_string(ls.number);
    if (!l.contains("stages") || !l["stages"].is_array() || l["stages"].empty())
      throw std::runtime_error(where + ": needs at least one stage");
    for (const json& s : l["stages"]) {
      const std::string at = where + " stage " + std::to_string(ls.stages.size());
      stage st;
      st.from = read_int(s, "from", at);
      st.to = read_int(s, "to", at);
      if (st.from < 0 || st.to < 0) throw std::runtime_error(at + ": circle numbers start at 0");
      if (s.contains("dot") == s.contains("line")) throw std::runtime_error(at + ": needs either \"line\" or \"dot\"");
      if (s.contains("dot")) {
        if (st.from != st.to) throw std::runtime_error(at + ": a dot starts and ends on one circle");
        st.shape.dot = true;
        st.shape.line.push_back(read_point(s["dot"], tile, at));
      } else {
        if (st.from == st.to) throw std::runtime_error(at + ": a traced stage runs between two circles");
        if (!s["line"].is_array() || s["line"].size() < 2)
          throw std::runtime_error(at + ": a line has two points or more");
        for (const json& p : s["line"]) st.shape.line.push_back(read_point(p, tile, at));
      }
      ls.stages.push_back(st);
    }
    out.push_back(ls);
  }
  return out;
}

// The stages in the game's stroke table's order, each from and to the circles
// it names there, a dot where it has a dot, and as many circles.
void check_against_table(const letter_strokes& l, std::size_t circles) {
  const std::string where = "strokes.json: letter " + std::to_string(l.number);
  if (!talvesh::alphabet::is_letter(l.number)) throw std::runtime_error(where + " is no letter number 1 to 28");
  const talvesh::tracing::letter_row& row = talvesh::tracing::stroke_table[static_cast<std::size_t>(l.number)];
  const auto text = [](int from, int to, bool dot) {
    return dot ? "a dot on circle " + std::to_string(from) : std::to_string(from) + "->" + std::to_string(to);
  };
  if (static_cast<int>(l.stages.size()) != row.stages)
    throw std::runtime_error(where + " has " + std::to_string(l.stages.size()) + " stages, the game's stroke table " +
                             std::to_string(row.stages));
  for (std::size_t k = 0; k < l.stages.size(); ++k) {
    const stage& s = l.stages[k];
    const talvesh::tracing::stage_row& t = row.stage[k];
    if (s.from != t.from || s.to != t.to || s.shape.dot != t.dot)
      throw std::runtime_error(where + " stage " + std::to_string(k) + " is " + text(s.from, s.to, s.shape.dot) +
                               ", the game's stroke table has " + text(t.from, t.to, t.dot));
  }
  if (static_cast<int>(circles) != row.circles)
    throw std::runtime_error(where + " has " + std::to_string(circles) + " circles, the game's stroke table " +
                             std::to_string(row.circles));
}

// A circle's place: where the stages that start or end on it start or end. A
// circle shared by two stages must be the same point in both.
std::vector<point> circles_of(const letter_strokes& l) {
  std::map<int, point> at;
  auto place = [&](int circle, point p, std::size_t k) {
    const auto [it, fresh] = at.emplace(circle, p);
    if (!fresh && std::hypot(it->second.x - p.x, it->second.y - p.y) > 0.5)
      throw std::runtime_error("letter " + std::to_string(l.number) + " stage " + std::to_string(k) + ": circle " +
                               std::to_string(circle) + " lies at two different points");
  };
  for (std::size_t k = 0; k < l.stages.size(); ++k) {
    place(l.stages[k].from, l.stages[k].shape.line.front(), k);
    place(l.stages[k].to, l.stages[k].shape.line.back(), k);
  }
  std::vector<point> out;
  for (const auto& [circle, p] : at) {
    if (circle != static_cast<int>(out.size()))
      throw std::runtime_error("letter " + std::to_string(l.number) + ": no stage starts or ends on circle " +
                               std::to_string(out.size()));
    out.push_back(p);
  }
  return out;
}

double rounded(double v) { return std::round(v * 100.0) / 100.0; }

// A point of the authored tile in the parts' pixels. Rounded first and then
// scaled by a power of two, so the geometry relative to the tile is the same
// to the last bit at every scale.
struct to_parts {
  int scale = 1;
  json operator()(point p) const { return json::array({rounded(p.x) * scale, rounded(p.y) * scale}); }
};

int run(int argc, char** argv) {
  const auto args = parse_args(argc, argv);
  const int tile = std::stoi(args.at("--tile"));
  const int em = std::stoi(args.at("--em"));
  const float band = std::stof(args.at("--band"));
  const double reach = std::stod(args.at("--reach"));
  const respack::rgb outline = respack::parse_rgb(args.at("--colour"));
  const respack::rgb guide = respack::parse_rgb(args.at("--guide"));
  const int scale = std::stoi(args.at("--scale"));
  if (tile < 16 || tile > 4096 || em < 8 || em > 4 * tile || band <= 0 || !(reach > 0 && reach < tile))
    throw std::runtime_error("tile, em, band or reach out of range");
  if (scale < 1 || k_supersample % scale != 0 || tile * scale > 4096)
    throw std::runtime_error("--scale must be 1, 2 or 4 (and the parts no larger than 4096 px)");

  const std::vector<respack::letter> letters = respack::read_letters(args.at("--letters"));
  const std::vector<letter_strokes> strokes = read_strokes(args.at("--strokes"), tile);
  const int big = tile * k_supersample;
  const int part_tile = tile * scale, shrink = k_supersample / scale;
  const to_parts to_json{scale};
  const respack::glyph_font font(args.at("--font"), em * k_supersample);
  const respack::tile_layout layout = respack::lay_out_tiles(font, letters, big, 4.0 * k_supersample);

  const std::filesystem::path out_dir = args.at("--out");
  std::filesystem::create_directories(out_dir);
  json doc{{"tile", part_tile}, {"reach", reach * scale}, {"letters", json::array()}};
  std::set<int> done;
  std::size_t parts = 0;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const int n = letters[i].number;
    const auto found =
        std::find_if(strokes.begin(), strokes.end(), [n](const letter_strokes& l) { return l.number == n; });
    if (found == strokes.end()) throw std::runtime_error("no strokes for letter " + std::to_string(n));
    if (!done.insert(n).second) throw std::runtime_error("letter " + std::to_string(n) + " is listed twice");
    const letter_strokes& l = *found;
    const std::vector<point> circles = circles_of(l);
    check_against_table(l, circles.size());

    const respack::grey_image fine = font.render(letters[i].codepoint, layout.pens[i], layout.baseline, big, big);
    const respack::grey_image coverage = respack::downscale(fine, shrink);
    const respack::grey_image rim = respack::downscale(respack::edge_band(fine, band * k_supersample), shrink);
    std::vector<respack::stage_shape> shapes;
    for (const stage& s : l.stages) shapes.push_back(s.shape);
    const std::vector<int> owner = respack::assign_ink(coverage, shapes, scale);
    // The glyph's colour: white, or the outline at its edge.
    respack::grey_image shade(part_tile, part_tile);
    for (std::size_t p = 0; p < owner.size(); ++p)
      shade.pixels[p] = coverage.pixels[p] > 0 ? rim.pixels[p] / coverage.pixels[p] : 0.0f;

    json jl{{"n", n}, {"circles", json::array()}, {"parts", json::array()}};
    for (const point& c : circles) jl["circles"].push_back(to_json(c));
    for (std::size_t k = 0; k < l.stages.size(); ++k) {
      respack::grey_image alpha(part_tile, part_tile), edge(part_tile, part_tile);
      const std::vector<bool> mine =
          respack::part_pixels(owner, part_tile, part_tile, shapes, static_cast<int>(k), k_overlap);
      // One texel further the part is transparent but has the glyph's colour:
      // drawn filtered, its last texels at a cut mix with the colour the glyph
      // has there (the outline runs on unbroken over the next part), not white.
      const std::vector<bool> beside =
          respack::part_pixels(owner, part_tile, part_tile, shapes, static_cast<int>(k), k_overlap + 1);
      for (std::size_t p = 0; p < owner.size(); ++p) {
        if (mine[p]) alpha.pixels[p] = coverage.pixels[p];
        if (beside[p]) edge.pixels[p] = shade.pixels[p];
      }
      const std::string stem = std::to_string(n);
      const std::string number = std::to_string(k + 1);
      respack::write_mixed_png((out_dir / (stem + "." + number + ".png")).string(), alpha, edge, {255, 255, 255},
                               outline);
      const respack::grey_image guide_fine = respack::draw_guide(l.stages[k].shape, part_tile * k_guide_supersample,
                                                                 static_cast<double>(scale * k_guide_supersample));
      respack::write_alpha_png((out_dir / (stem + "s." + number + ".png")).string(),
                               respack::downscale(guide_fine, k_guide_supersample), guide);

      json part{{"k", k},
                {"from", l.stages[k].from},
                {"to", l.stages[k].to},
                {"dot", l.stages[k].shape.dot},
                {"image", "chasti_bukv/" + stem + "." + number},
                {"guide", "chasti_bukv/" + stem + "s." + number},
                {"line", json::array()},
                {"collider", json::array()}};
      for (const point& p : l.stages[k].shape.line) part["line"].push_back(to_json(p));
      for (const respack::polygon& piece : respack::band_pieces(l.stages[k].shape.line, reach)) {
        json poly = json::array();
        for (const point& p : piece) poly.push_back(to_json(p));
        part["collider"].push_back(poly);
      }
      jl["parts"].push_back(part);
      ++parts;
    }
    doc["letters"].push_back(jl);
  }
  if (done.size() != strokes.size()) throw std::runtime_error("strokes.json lists a letter the letter table lacks");

  const std::filesystem::path json_path = out_dir / "strokes.json";
  const std::filesystem::path tmp = out_dir / "strokes.json.tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << doc.dump(1) << "\n";
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  std::filesystem::rename(tmp, json_path);
  std::printf("stroke_parts: %zu letters, %zu stroke parts\n", done.size(), parts);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stroke_parts: %s\n", e.what());
    return 1;
  }
}

// Renders the alphabet's letter tiles: for every letter a filled tile and a
// hollow outline tile, both from the same high-resolution coverage so they
// register exactly. All tiles share one size and one baseline.
//
// letter_tiles --font F --letters TSV --out DIR [--tile 256] [--em 168]
//              [--band 5] [--colour 1f2a44] [--svg DIR]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "glyph_font.hpp"
#include "letter_shapes.hpp"
#include "png_writer.hpp"

namespace {

constexpr int k_supersample = 4;

struct letter {
  int number = 0;
  char32_t codepoint = 0;
};

char32_t decode_single_utf8(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t len = 0;
  char32_t c = 0;
  if (s.empty()) throw std::runtime_error("empty letter");
  if (p[0] < 0x80) {
    c = p[0];
    len = 1;
  } else if ((p[0] & 0xE0) == 0xC0) {
    c = p[0] & 0x1Fu;
    len = 2;
  } else if ((p[0] & 0xF0) == 0xE0) {
    c = p[0] & 0x0Fu;
    len = 3;
  } else if ((p[0] & 0xF8) == 0xF0) {
    c = p[0] & 0x07u;
    len = 4;
  } else
    throw std::runtime_error("bad UTF-8 in '" + s + "'");
  if (s.size() != len) throw std::runtime_error("expected one character, got '" + s + "'");
  for (std::size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) throw std::runtime_error("bad UTF-8 in '" + s + "'");
    c = (c << 6) | (p[i] & 0x3Fu);
  }
  return c;
}

std::vector<letter> read_letters(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<letter> out;
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string number, glyph;
    if (!std::getline(fields, number, '\t') || !std::getline(fields, glyph, '\t'))
      throw std::runtime_error(path + ":" + std::to_string(line_no) + ": expected number<TAB>letter");
    try {
      out.push_back({std::stoi(number), decode_single_utf8(glyph)});
    } catch (const std::exception& e) {
      throw std::runtime_error(path + ":" + std::to_string(line_no) + ": " + e.what());
    }
  }
  if (out.empty()) throw std::runtime_error(path + " lists no letters");
  return out;
}

std::map<std::string, std::string> parse_args(int argc, char** argv) {
  std::map<std::string, std::string> args{{"--tile", "256"}, {"--em", "168"}, {"--band", "5"}, {"--colour", "1f2a44"}};
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    if (key.rfind("--", 0) != 0 || i + 1 >= argc) throw std::runtime_error("unexpected argument '" + key + "'");
    args[key] = argv[++i];
  }
  for (const char* required : {"--font", "--letters", "--out"})
    if (!args.count(required)) throw std::runtime_error(std::string("missing ") + required);
  return args;
}

void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

int run(int argc, char** argv) {
  const auto args = parse_args(argc, argv);
  const int tile = std::stoi(args.at("--tile"));
  const int em = std::stoi(args.at("--em"));
  const float band = std::stof(args.at("--band"));
  const respack::rgb colour = respack::parse_rgb(args.at("--colour"));
  if (tile < 16 || tile > 4096 || em < 8 || em > 4 * tile || band <= 0)
    throw std::runtime_error("tile, em or band out of range");
  const std::vector<letter> letters = read_letters(args.at("--letters"));

  const int big = tile * k_supersample;
  const respack::glyph_font font(args.at("--font"), em * k_supersample);

  // One baseline for all: centre the union of the ink heights in the tile.
  double top = -1e9, bottom = 1e9, widest = 0;
  std::vector<respack::glyph_box> boxes;
  for (const letter& l : letters) {
    boxes.push_back(font.box(l.codepoint));
    top = std::max(top, boxes.back().y_max);
    bottom = std::min(bottom, boxes.back().y_min);
    widest = std::max(widest, boxes.back().x_max - boxes.back().x_min);
  }
  const double margin = 4.0 * k_supersample;  // keeps the outline's soft edge off the border
  if (top - bottom > big - 2 * margin || widest > big - 2 * margin) {
    std::fprintf(stderr, "letter_tiles: letters at em %d need %.0f x %.0f px but the tile is %d px; lower --em\n", em,
                 widest / k_supersample, (top - bottom) / k_supersample, tile);
    return 1;
  }
  const double baseline = (big - (top - bottom)) / 2.0 + top;

  const std::filesystem::path out_dir = args.at("--out");
  std::filesystem::create_directories(out_dir / "pustie");
  std::filesystem::path svg_dir;
  if (args.count("--svg")) {
    svg_dir = args.at("--svg");
    std::filesystem::create_directories(svg_dir);
  }

  for (std::size_t i = 0; i < letters.size(); ++i) {
    const letter& l = letters[i];
    // Centre each letter's ink horizontally; snap to whole tile pixels so
    // the filled and hollow tiles are identical in placement.
    const double pen = std::round((big - (boxes[i].x_max - boxes[i].x_min)) / 2.0 - boxes[i].x_min);
    const respack::grey_image coverage = font.render(l.codepoint, pen, baseline, big, big);
    const std::string name = std::to_string(l.number) + ".png";
    respack::write_alpha_png((out_dir / name).string(), respack::downscale(coverage, k_supersample), colour);
    respack::write_alpha_png((out_dir / "pustie" / name).string(),
                             respack::downscale(respack::edge_band(coverage, band * k_supersample), k_supersample),
                             colour);
    if (!svg_dir.empty()) {
      const double s = 1.0 / k_supersample;
      char head[256];
      std::snprintf(head, sizeof head,
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">"
                    "<path transform=\"scale(%g)\" d=\"",
                    tile, tile, tile, tile, s);
      write_text(svg_dir / (std::to_string(l.number) + ".svg"),
                 std::string(head) + font.svg_path(l.codepoint, pen, baseline) + "\"/></svg>\n");
    }
  }
  std::printf("letter_tiles: %zu letters, tile %d px, em %d px, ink %.0f..%.0f px\n", letters.size(), tile, em,
              (baseline - top) / k_supersample, (baseline - bottom) / k_supersample);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "letter_tiles: %s\n", e.what());
    return 1;
  }
}

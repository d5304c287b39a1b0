// Renders the alphabet's letter tiles: for every letter a filled tile, a white
// filled tile (tinted when drawn) and a hollow outline tile, all from the same
// high-resolution coverage so they register exactly. All tiles share one size
// and one baseline.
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
#include "letter_set.hpp"
#include "letter_shapes.hpp"
#include "png_writer.hpp"

namespace {

constexpr int k_supersample = 4;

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
  const std::vector<respack::letter> letters = respack::read_letters(args.at("--letters"));

  const int big = tile * k_supersample;
  const respack::glyph_font font(args.at("--font"), em * k_supersample);
  // The margin keeps the outline's soft edge off the border.
  const respack::tile_layout layout = respack::lay_out_tiles(font, letters, big, 4.0 * k_supersample);
  const double baseline = layout.baseline;

  const std::filesystem::path out_dir = args.at("--out");
  std::filesystem::create_directories(out_dir / "pustie");
  std::filesystem::create_directories(out_dir / "belie");
  std::filesystem::path svg_dir;
  if (args.count("--svg")) {
    svg_dir = args.at("--svg");
    std::filesystem::create_directories(svg_dir);
  }

  for (std::size_t i = 0; i < letters.size(); ++i) {
    const respack::letter& l = letters[i];
    const double pen = layout.pens[i];
    const respack::grey_image coverage = font.render(l.codepoint, pen, baseline, big, big);
    const std::string name = std::to_string(l.number) + ".png";
    respack::write_alpha_png((out_dir / name).string(), respack::downscale(coverage, k_supersample), colour);
    // White ink: a letter that takes its colour from the tint it is drawn with (a filled memory place).
    respack::write_alpha_png((out_dir / "belie" / name).string(), respack::downscale(coverage, k_supersample),
                             respack::rgb{255, 255, 255});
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
              (baseline - layout.top) / k_supersample, (baseline - layout.bottom) / k_supersample);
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

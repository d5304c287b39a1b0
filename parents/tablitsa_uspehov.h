#pragma once
// The record of play as a table for a teacher: CSV as spreadsheets read it
// (UTF-8 with a byte order mark, a header row, a letter a row, fields quoted
// where they need it, lines ended by CR LF): each letter's number and glyph,
// its state, its counts per game and the first and last day it was played.
#include <array>
#include <string>
#include <string_view>

#include "platform/play_record.h"

namespace talvesh {

/// The table's words: the header's columns and the names of the three states.
struct slova_tablitsi {
  std::array<std::string, 15> stolbtsi;
  std::array<std::string, 3> sostoyaniya;  // not met, practising, known
};
/// The messages of the table's words: its columns, then the states. They are
/// written into the table, and no scene shows them.
extern const std::array<std::string_view, 18> kSoobsheniyaTablitsi;
/// The words in the texts' language.
slova_tablitsi slova_iz_kataloga();

/// The whole table.
std::string tablitsa_uspehov(const platform::PlayRecord& r, const slova_tablitsi& slova);
/// The file name a table saved on `den` gets.
std::string imya_tablitsi(platform::Day den);

/// A field as CSV writes it: quoted when it holds a comma, a quote or a line break.
std::string pole_csv(std::string_view text);

}  // namespace talvesh

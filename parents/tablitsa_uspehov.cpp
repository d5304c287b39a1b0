/*
 * Turns the record of play into one CSV string. slova_iz_kataloga fetches the headings and state
 * names from the message catalogue, and tablitsa_uspehov joins them with the totals and the state
 * worked out for the letters. A heading is tied to its value by position alone, so the message
 * list, the tallies and the order in which a row is written must change together.
 */
#include "parents/tablitsa_uspehov.h"

#include "alphabet/bukvi.h"
#include "parents/sostoyanie_bukvi.h"
#include "platform/messages.h"

namespace talvesh {

using platform::Tally;

const std::array<std::string_view, 18> kSoobsheniyaTablitsi = {
    "table.number",
    "table.letter",
    "table.state",
    "table.guess_right",
    "table.guess_wrong",
    "table.balloons_right",
    "table.balloons_wrong",
    "table.flight_right",
    "table.flight_wrong",
    "table.memory_filled",
    "table.tracing_finished",
    "table.tracing_given_up",
    "table.cards_shown",
    "table.first_day",
    "table.last_day",
    "progress.state_not_met",
    "progress.state_practising",
    "progress.state_known",
};

slova_tablitsi slova_iz_kataloga() {
  const platform::Messages& m = platform::messages();
  slova_tablitsi s;
  for (std::size_t k = 0; k < s.stolbtsi.size(); ++k) s.stolbtsi[k] = m.text(kSoobsheniyaTablitsi[k]);
  // The states follow the 15 headings, so they start at index 15. They must keep the order of the
  // sostoyanie enum, whose value picks the name in a row.
  for (std::size_t k = 0; k < s.sostoyaniya.size(); ++k)
    s.sostoyaniya[k] = m.text(kSoobsheniyaTablitsi[s.stolbtsi.size() + k]);
  return s;
}

std::string pole_csv(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    // A quote inside a quoted field is doubled: a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string tablitsa_uspehov(const platform::PlayRecord& r, const slova_tablitsi& slova) {
  std::string out = "\xEF\xBB\xBF";  // the byte order mark tells a spreadsheet the table is UTF-8
  // Fields are written with a comma after them, so this turns the row's last comma into the line
  // end.
  const auto row_end = [&out] {
    out.back() = '\r';
    out += '\n';
  };
  for (const std::string& s : slova.stolbtsi) out += pole_csv(s) + ",";
  row_end();
  // In the order of headings 4 to 13, "table.guess_right" to "table.cards_shown".
  const Tally columns[] = {Tally::guess_right,      Tally::guess_wrong,  Tally::balloons_right, Tally::balloons_wrong,
                           Tally::flight_right,     Tally::flight_wrong, Tally::memory_filled,  Tally::tracing_finished,
                           Tally::tracing_given_up, Tally::cards_shown};
  for (int n = 1; n <= platform::PlayRecord::kLetters; ++n) {
    const platform::LetterTotals t = platform::letter_totals(r, n);
    out += std::to_string(n) + ",";
    out += pole_csv(alphabet::bukva(n)) + ",";
    out += pole_csv(slova.sostoyaniya[static_cast<std::size_t>(sostoyanie_bukvi(t))]) + ",";
    for (const Tally k : columns) out += std::to_string(platform::at(t.tallies, k)) + ",";
    // A letter without a day gets an empty field, which keeps later columns in place.
    out += (t.first ? platform::day_text(*t.first) : std::string()) + ",";
    out += (t.last ? platform::day_text(*t.last) : std::string()) + ",";
    row_end();
  }
  return out;
}

std::string imya_tablitsi(platform::Day den) { return "talvesh-progress-" + platform::day_text(den) + ".csv"; }

}  // namespace talvesh

// The record as a table for a spreadsheet: the header, a letter a row with
// its state, counts and days, UTF-8 with its mark, CR LF, and quoting.
#include "parents/tablitsa_uspehov.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace talvesh {
namespace {

using platform::Tally;

// Fixed words keep the expected rows independent of the message catalogue. The 15 headings stand
// in the order of the columns, and the three states run from not met to known.
slova_tablitsi english() {
  return {{"Number", "Letter", "State", "Guessing right", "Guessing wrong", "Balloons right", "Balloons wrong",
           "Flight right", "Flight wrong", "Memory places filled", "Tracing finished", "Tracing given up",
           "Cards shown", "First day", "Last day"},
          {"not met yet", "practising", "known"}};
}

// The rows of a table that has no quoted line breaks.
std::vector<std::string> rows(const std::string& table) {
  // Each search starts 2 past the last find, to skip the CR LF. Text after the final CR LF would
  // not become a row, so the check below compares the end position with the table's size. It is an
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t end; (end = table.find("\r\n", from)) != std::string::npos; from = end + 2)
    out.push_back(table.substr(from, end - from));
  EXPECT_EQ(from, table.size()) << "the last row ends with CR LF";
  return out;
}

TEST(TablitsaUspehov, AHeaderThenEachLetterWithItsStateCountsAndDays) {
  platform::PlayRecord r;
  for (int i = 0; i < 3; ++i) r.count(20150, 2, Tally::guess_right);
  // Day 20152 is written before 20151, so the first and last day must come from the dates and not
  // from the order of writing.
  r.count(20152, 2, Tally::guess_wrong);
  r.count(20151, 2, Tally::memory_filled);
  r.count(20152, 2, Tally::tracing_given_up);
  r.count(20150, 28, Tally::cards_shown);
  const std::string t = tablitsa_uspehov(r, english());
  // An ASSERT, because the next line cuts off these three bytes unseen.
  ASSERT_TRUE(t.starts_with("\xEF\xBB\xBF")) << "UTF-8 with its byte order mark";
  const std::vector<std::string> lines = rows(t.substr(3));
  // The header and 28 letters make 29 rows; stopping here keeps lines[28] within range.
  ASSERT_EQ(lines.size(), 29u);
  EXPECT_EQ(lines[0],
            "Number,Letter,State,Guessing right,Guessing wrong,Balloons right,Balloons wrong,Flight right,Flight wrong,"
            "Memory places filled,Tracing finished,Tracing given up,Cards shown,First day,Last day");
  // A letter without play still has its row, with zeros and two empty day fields.
  EXPECT_EQ(lines[1], "1,ا,not met yet,0,0,0,0,0,0,0,0,0,0,,");
  EXPECT_EQ(lines[2], "2,ب,practising,3,1,0,0,0,0,1,0,1,0,2025-03-03,2025-03-05");
  // Shown cards give a letter its days but leave its state at not met.
  EXPECT_EQ(lines[28], "28,ي,not met yet,0,0,0,0,0,0,0,0,0,1,2025-03-03,2025-03-03");
}

TEST(TablitsaUspehov, FieldsAreQuotedWhereASpreadsheetWouldSplitThem) {
  // A comma, a quote, a line feed or a carriage return puts the field in quotes, and quotes inside
  // it are doubled. Arabic letters alone need none.
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"عربي", "عربي"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(pole_csv(in), out) << in;
  slova_tablitsi s = english();
  s.stolbtsi[0] = "Nr, \"n\"";
  s.sostoyaniya[0] = "not met, yet";
  // Even an empty record gives the letter rows, so the quoting of both a heading and a state can
  // be seen.
  const std::string t = tablitsa_uspehov({}, s);
  EXPECT_TRUE(t.starts_with("\xEF\xBB\xBF\"Nr, \"\"n\"\"\",Letter,")) << t.substr(0, 40);
  EXPECT_NE(t.find("\r\n1,ا,\"not met, yet\",0,"), std::string::npos);
}

TEST(TablitsaUspehov, TheFileIsNamedByTheDayItIsSaved) {
  EXPECT_EQ(imya_tablitsi(20150), "talvesh-progress-2025-03-03.csv");
}

}  // namespace
}  // namespace talvesh

// A letter's state from its record: not met yet, practising or known.
#include "parents/sostoyanie_bukvi.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::Tally;
using talvesh::sostoyanie;

// The test copies counts and recent into the totals separately, so a row has to keep the two in
// step by itself. In recent, r is a right answer and w a wrong one.
struct Case {
  const char* name;
  std::vector<std::pair<Tally, int>> counts;
  std::string recent;  // the last answers, oldest first
  sostoyanie want;
};

// Together the rows pin four conditions for znaet: at least 8 recent answers, at least 8 right of
// the last 10, right answers in two games, and one finished tracing. Most uchit rows with right
// answers miss just one of them: "rrwrrwrrwr" has 7 right of 10, and "rrrrrrr" stops at 7 answers.
// A filled memory place counts as a second game, as the flight row shows.
const Case kCases[] = {
    {"nothing at all", {}, "", sostoyanie::ne_vstrechena},
    {"only cards shown", {{Tally::cards_shown, 12}}, "", sostoyanie::ne_vstrechena},
    {"one wrong guess", {{Tally::guess_wrong, 1}}, "w", sostoyanie::uchit},
    {"one place filled", {{Tally::memory_filled, 1}}, "", sostoyanie::uchit},
    {"a tracing begun and left", {{Tally::tracing_given_up, 1}}, "", sostoyanie::uchit},
    {"written once, nothing else", {{Tally::tracing_finished, 1}}, "", sostoyanie::uchit},
    {"known: guess and balloons, 8 of 10, written",
     {{Tally::guess_right, 5}, {Tally::balloons_right, 3}, {Tally::guess_wrong, 2}, {Tally::tracing_finished, 1}},
     "rrwrrrrwrr",
     sostoyanie::znaet},
    {"known: flight and memory, 8 answers all right",
     {{Tally::flight_right, 8}, {Tally::memory_filled, 1}, {Tally::tracing_finished, 2}},
     "rrrrrrrr",
     sostoyanie::znaet},
    {"7 of the last 10 right",
     {{Tally::guess_right, 20}, {Tally::balloons_right, 3}, {Tally::guess_wrong, 3}, {Tally::tracing_finished, 1}},
     "rrwrrwrrwr",
     sostoyanie::uchit},
    {"only 7 answers, all right",
     {{Tally::guess_right, 4}, {Tally::balloons_right, 3}, {Tally::tracing_finished, 1}},
     "rrrrrrr",
     sostoyanie::uchit},
    {"right in one game only",
     {{Tally::guess_right, 10}, {Tally::tracing_finished, 1}},
     "rrrrrrrrrr",
     sostoyanie::uchit},
    {"wrong in a second game is no second game",
     {{Tally::guess_right, 10}, {Tally::flight_wrong, 1}, {Tally::tracing_finished, 1}},
     "rrrrrrrrrw",
     sostoyanie::uchit},
    {"never written to the end",
     {{Tally::guess_right, 5}, {Tally::balloons_right, 5}, {Tally::tracing_given_up, 3}},
     "rrrrrrrrrr",
     sostoyanie::uchit},
    {"cards make no second game",
     {{Tally::guess_right, 10}, {Tally::cards_shown, 9}, {Tally::tracing_finished, 1}},
     "rrrrrrrrrr",
     sostoyanie::uchit},
    {"known long ago, wrong lately",
     {{Tally::guess_right, 50}, {Tally::balloons_right, 50}, {Tally::guess_wrong, 5}, {Tally::tracing_finished, 4}},
     "rrrrrrwwww",
     sostoyanie::uchit},
};

TEST(SostoyanieBukvi, FollowsTheRuleForEachCase) {
  for (const Case& c : kCases) {
    // Fresh totals for each row, so no tally carries over from the row before.
    platform::LetterTotals t;
    // This assigns and does not add, so a tally listed twice in a row would keep its last number.
    for (const auto& [tally, n] : c.counts) platform::at(t.tallies, tally) = n;
    t.recent = c.recent;
    // EXPECT lets the remaining rows run after a failure, and the name tells which row it was.
    EXPECT_EQ(talvesh::sostoyanie_bukvi(t), c.want) << c.name;
  }
}

// The record's recent answers are those that can be wrong: a letter found in
// memory places alone never fills them.
TEST(SostoyanieBukvi, MemoryPlacesDoNotCountAmongTheLastAnswers) {
  platform::PlayRecord r;
  // Ten filled places, a right guess and a finished tracing already give two games and a written
  // letter. If the places counted as answers there would be 11, and the letter would be known too
  // early.
  for (int i = 0; i < 10; ++i) r.count(20150, 4, Tally::memory_filled);
  r.count(20150, 4, Tally::guess_right);
  r.count(20150, 4, Tally::tracing_finished);
  EXPECT_EQ(talvesh::sostoyanie_bukvi(platform::letter_totals(r, 4)), sostoyanie::uchit);
  // Seven balloons on the next day bring the answers from 1 to 8, all right, which is just enough.
  // The answers of both days are counted together.
  for (int i = 0; i < 7; ++i) r.count(20151, 4, Tally::balloons_right);
  EXPECT_EQ(talvesh::sostoyanie_bukvi(platform::letter_totals(r, 4)), sostoyanie::znaet);
}

}  // namespace

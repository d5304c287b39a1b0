// The record of play as data: dates, counting, adding another run's changes,
// folding rows older than a year, and the file's form read back, damaged
// entries included.
#include "platform/play_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Day;
using platform::PlayRecord;
using platform::Tally;

// Drives PlayRecord and its text form in memory, with days as plain numbers counted from
// 1970-01-01. count and play fill one row a day, add merges another record into this one, and
// fold_before moves old rows into one total per letter. letter_totals joins those folded totals
// with the day rows, so a letter's sums stay the same when rows are folded. encode_record and
// decode_record turn the whole record into text and back, and the tests compare both the records
// and the bytes.
TEST(PlayRecordDays, TextAndBackForRealDatesOnly) {
  struct Case {
    const char* text;
    // Empty where the text must be refused; such a case skips the way back through day_text.
    std::optional<Day> day;
  };
  // 2025-03-03 is 55 * 365 + 14 leap days + 61 days into the year = 20150, the day most tests here
  // use. "+025-03-03" and " 2025-03-03" matter because common number parsers accept a leading sign
  // or space.
  const Case cases[] = {
      {"1970-01-01", 0},   {"2025-03-03", 20150}, {"2024-02-29", 19782}, {"2025-12-31", 20453}, {"2025-02-29", {}},
      {"2025-13-01", {}},  {"2025-00-10", {}},    {"2025-04-31", {}},    {"1969-12-31", {}},    {"2025-3-3", {}},
      {"2025-03-03x", {}}, {"2025/03/03", {}},    {"+025-03-03", {}},    {" 2025-03-03", {}},   {"", {}},
      {"abcd-ef-gh", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::parse_day(c.text), c.day) << c.text;
    if (c.day) {
      EXPECT_EQ(platform::day_text(*c.day), c.text);
    }
  }
}

TEST(PlayRecordCounting, AnswersJoinTheRecentOnesAndKeepTheLastTen) {
  PlayRecord r;
  for (int i = 0; i < 7; ++i) r.count(20150, 3, Tally::guess_wrong);
  for (int i = 0; i < 5; ++i) r.count(20151, 3, Tally::flight_right);
  r.count(20151, 3, Tally::cards_shown);       // not an answer
  r.count(20151, 3, Tally::memory_filled);     // no wrong ones: not among the answers
  r.count(20151, 3, Tally::tracing_finished);  // nor a written letter
  r.count(20151, 0, Tally::guess_right);       // no letter: nothing
  r.count(20151, 29, Tally::guess_right);
  // Twelve answers came in, 7 wrong and then 5 right; the two oldest fell off the front.
  EXPECT_EQ(r.recent[3], "wwwwwrrrrr");
  EXPECT_EQ(platform::at(r.days[20150].letters[3], Tally::guess_wrong), 7);
  EXPECT_EQ(platform::at(r.days[20151].letters[3], Tally::flight_right), 5);
  // Letters 0 and 29 lie outside the range and made no row, so letter 3 stands alone.
  EXPECT_EQ(r.days[20151].letters.size(), 1u);
  const platform::LetterTotals t = platform::letter_totals(r, 3);
  EXPECT_EQ(t.first, Day{20150});
  EXPECT_EQ(t.last, Day{20151});
  // Kept out of the recent answers, yet still tallied.
  EXPECT_EQ(platform::at(t.tallies, Tally::cards_shown), 1);
}

TEST(PlayRecordAdding, CountsAndTimeAddUpAndLaterAnswersComeLast) {
  PlayRecord disk;
  disk.count(20150, 1, Tally::guess_right);
  disk.play(20150, 100);
  // Overwrites the single "r" that count left, so that 9 old answers and 2 new ones pass the limit
  // of ten by one.
  disk.recent[1] = "rrrrrrrrr";
  PlayRecord run;
  run.count(20150, 1, Tally::guess_right);
  run.count(20150, 1, Tally::balloons_wrong);
  run.count(20151, 2, Tally::cards_shown);
  run.play(20150, 50);
  disk.add(run);
  EXPECT_EQ(platform::at(disk.days[20150].letters[1], Tally::guess_right), 2);
  EXPECT_EQ(platform::at(disk.days[20150].letters[1], Tally::balloons_wrong), 1);
  EXPECT_EQ(disk.days[20150].seconds, 150);
  // The disk record had no row for this day; add makes it.
  EXPECT_EQ(platform::at(disk.days[20151].letters[2], Tally::cards_shown), 1);
  EXPECT_EQ(disk.recent[1], "rrrrrrrrrw");  // the 9 on disk, then this run's two, the last 10 kept

  // A day holds at most a day of play, and counts stop at the largest number.
  disk.play(20150, PlayRecord::kSecondsPerDay);
  EXPECT_EQ(disk.days[20150].seconds, PlayRecord::kSecondsPerDay);
  PlayRecord huge;
  // 47 below the largest int. The disk holds 2, so the first add gives 2147483602 and the second
  // would overflow if the sum were not capped.
  platform::at(huge.days[20150].letters[1], Tally::guess_right) = 2147483600;
  disk.add(huge);
  disk.add(huge);
  EXPECT_EQ(platform::at(disk.days[20150].letters[1], Tally::guess_right), 2147483647);
}

TEST(PlayRecordFolding, RowsBeforeTheCutoffBecomeOneTotalPerLetter) {
  PlayRecord r;
  r.count(19000, 5, Tally::guess_right);
  r.count(19100, 5, Tally::guess_wrong);
  r.count(19100, 6, Tally::cards_shown);
  r.play(19000, 600);
  r.count(20150, 5, Tally::guess_right);
  // Days 19000 and 19100 lie before the cutoff and are folded; 20150 stays a row of its own.
  r.fold_before(19500);
  EXPECT_EQ(r.days.size(), 1u);
  EXPECT_EQ(r.older_seconds, 600);
  EXPECT_TRUE(r.older[5].any);
  EXPECT_EQ(r.older[5].first, 19000);
  EXPECT_EQ(r.older[5].last, 19100);
  EXPECT_EQ(platform::at(r.older[5].tallies, Tally::guess_wrong), 1);
  // One right answer comes from the folded total and one from the row of day 20150, and the dates
  // span both.
  const platform::LetterTotals t = platform::letter_totals(r, 5);
  EXPECT_EQ(platform::at(t.tallies, Tally::guess_right), 2);
  EXPECT_EQ(t.first, Day{19000});
  EXPECT_EQ(t.last, Day{20150});

  // Folding again later keeps the first day and moves the last.
  r.fold_before(20200);
  EXPECT_TRUE(r.days.empty());
  EXPECT_EQ(r.older[5].first, 19000);
  EXPECT_EQ(r.older[5].last, 20150);
  // The folded total grows by the newly folded row, 1 + 1, and is not replaced by it.
  EXPECT_EQ(platform::at(r.older[5].tallies, Tally::guess_right), 2);
}

TEST(PlayRecordFile, WhatIsWrittenReadsBackTheSame) {
  PlayRecord r;
  // Each tally gets one count, so one that is left out when writing or reading makes the records
  // differ below. Letter 28 is the upper end of the range.
  for (Tally t : {Tally::guess_right, Tally::guess_wrong, Tally::balloons_right, Tally::balloons_wrong,
                  Tally::flight_right, Tally::flight_wrong, Tally::memory_filled, Tally::tracing_finished,
                  Tally::tracing_given_up, Tally::cards_shown})
    r.count(20150, 28, t);
  r.count(20151, 1, Tally::cards_shown);
  r.play(20151, 61);
  r.play(20152, 5);  // a day of play time only
  // Lies before the cutoff of the fold that follows, so the file also has a folded total to carry.
  r.count(18000, 2, Tally::memory_filled);
  r.fold_before(19000);
  // Set by hand, as day 18000 has no play time to fold.
  r.older_seconds = 1234;
  const std::string bytes = platform::encode_record(r);
  const platform::DecodedRecord back = platform::decode_record(bytes);
  EXPECT_EQ(back.problem, "");
  EXPECT_TRUE(back.skipped.empty());
  EXPECT_EQ(back.record, r);
  // Reading and writing again gives the same bytes, so a record has one form in the file.
  EXPECT_EQ(platform::encode_record(back.record), bytes);
  // One line a day.
  EXPECT_NE(bytes.find("\n  \"2025-03-04\": {\"letters\":{\"1\":{\"cards\":1}},\"seconds\":61}"), std::string::npos)
      << bytes;
}

// A write encodes again only the days that changed; the file is the same as a
// whole encoding's, whatever changed, went or came before the kept days.
TEST(PlayRecordFile, KeptDayLinesGiveTheSameFile) {
  PlayRecord r;
  // Carried from one call to the next, while the second encoding in each check starts without it.
  // Nothing tells it which days changed: encode_record has to find that out itself, or a stale
  // line would reach the file.
  platform::EncodedDays lines;
  r.count(20150, 1, Tally::guess_right);
  r.count(20151, 2, Tally::cards_shown);
  EXPECT_EQ(platform::encode_record(r, &lines), platform::encode_record(r));
  r.count(20151, 2, Tally::cards_shown);    // a kept day changes
  r.count(20149, 3, Tally::memory_filled);  // a day before the first
  EXPECT_EQ(platform::encode_record(r, &lines), platform::encode_record(r));
  r.fold_before(20151);  // the first two go
  EXPECT_EQ(platform::encode_record(r, &lines), platform::encode_record(r));
  // The lines of the two folded days must leave the kept ones too, or they would pile up and could
  // be written again.
  EXPECT_EQ(lines.lines.size(), 1u);
  // Empties the days without a fold, so the last kept line has no day left.
  r.days.clear();
  EXPECT_EQ(platform::encode_record(r, &lines), platform::encode_record(r));
}

TEST(PlayRecordFile, UnusableFilesSayWhy) {
  // Only the start of the problem is compared, so more detail may follow it. In the last case the
  // version is the string "1", which does not pass for the number 1.
  const std::pair<const char*, const char*> cases[] = {
      {"", "not valid JSON"},
      {"{\"format\": 1, \"days\": {", "not valid JSON"},
      {"[1, 2]", "the top level is not an object"},
      {"{\"days\": {}}", "no \"format\" version"},
      {"{\"format\": 2, \"days\": {}}", "unknown \"format\" version 2"},
      {"{\"format\": \"1\"}", "unknown \"format\" version"},
  };
  for (const auto& [bytes, problem] : cases)
    EXPECT_TRUE(platform::decode_record(bytes).problem.starts_with(problem))
        << bytes << ": " << platform::decode_record(bytes).problem;
}

TEST(PlayRecordFile, BadEntriesAreSkippedAndTheRestKept) {
  struct Case {
    const char* name;
    const char* bytes;
    std::size_t skipped;
  };
  // Stands before the bad entry in every case, and must come through whole: 2 right, 1 wrong, 60
  // seconds.
  const char* good = R"("2025-03-03": {"seconds": 60, "letters": {"1": {"guess": [2, 1]}}})";
  const Case cases[] = {
      {"not a date", R"("2025-02-30": {"seconds": 5})", 1},
      {"letter out of range", R"("2025-03-04": {"letters": {"29": {"guess": [1, 0]}, "0": {"cards": 1}}})", 2},
      {"letter with a leading zero", R"("2025-03-04": {"letters": {"01": {"cards": 1}}})", 1},
      {"negative count", R"("2025-03-04": {"letters": {"2": {"cards": -1}}})", 1},
      {"fraction", R"("2025-03-04": {"letters": {"2": {"memory": 1.5}}})", 1},
      {"pair of one", R"("2025-03-04": {"letters": {"2": {"flight": [1]}}})", 1},
      {"unknown game", R"("2025-03-04": {"letters": {"2": {"chess": 3}}})", 1},
      {"too many seconds", R"("2025-03-04": {"seconds": 90000})", 1},
      {"day not an object", R"("2025-03-04": 7)", 1},
  };
  for (const Case& c : cases) {
    const std::string bytes = std::string(R"({"format": 1, "days": {)") + good + ", " + c.bytes + "}}";
    // Not const, because the lookups below use operator[]. If the good day were lost, they would
    // insert an empty one and the checks would fail on its zeros.
    platform::DecodedRecord d = platform::decode_record(bytes);
    EXPECT_EQ(d.problem, "") << c.name;
    EXPECT_EQ(d.skipped.size(), c.skipped) << c.name;
    EXPECT_EQ(platform::at(d.record.days[20150].letters[1], Tally::guess_wrong), 1) << c.name;
    EXPECT_EQ(d.record.days[20150].seconds, 60) << c.name;
  }
  const platform::DecodedRecord recent =
      platform::decode_record(R"({"format": 1, "recent": {"1": "rrw", "2": "rx", "3": 5, "30": "r"}, "extra": 1})");
  EXPECT_EQ(recent.record.recent[1], "rrw");
  // The four are the unknown letter x in "rx", a number in place of text, letter 30 out of range,
  // and the unknown key "extra".
  EXPECT_EQ(recent.skipped.size(), 4u);
}

}  // namespace

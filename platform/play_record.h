#pragma once
// The record of play: what the games counted for each letter on each day, the
// minutes played each day, and each letter's last few judged answers. Plain
// data with the operations the record store and its readers need: adding one
// run's changes to what is on disk, folding rows older than a year into one
// total per letter, and the file's JSON form.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// One thing a game counts for a letter.
enum class Tally : std::uint8_t {
  guess_right,       // the guessing game: the asked letter found
  guess_wrong,       // another letter touched instead of the asked one
  balloons_right,    // a balloon of the asked letter burst
  balloons_wrong,    // a balloon of another letter touched
  flight_right,      // a craft of the asked letter hit
  flight_wrong,      // a craft of another letter touched
  memory_filled,     // the letter put onto its place
  tracing_finished,  // the letter written to its last stage
  tracing_given_up,  // the letter left or erased after it was begun, before its last stage
  cards_shown,       // the letter's learning card shown
};
inline constexpr std::size_t kTallyKinds = 10;

/// Counts of each tally, indexed by Tally.
using Tallies = std::array<int, kTallyKinds>;
inline int& at(Tallies& t, Tally k) { return t[static_cast<std::size_t>(k)]; }
inline int at(const Tallies& t, Tally k) { return t[static_cast<std::size_t>(k)]; }

/// Whether a tally is a judged answer, and then whether it is right.
std::optional<bool> answer_of(Tally t);

/// A calendar date as days since 1970-01-01.
using Day = int;
/// "YYYY-MM-DD".
std::string day_text(Day d);
/// The day of "YYYY-MM-DD" (a real date of the years 1970 to 9999), else nothing.
std::optional<Day> parse_day(std::string_view text);
/// Today on the device's clock, in its local time zone.
Day local_today();

struct PlayRecord {
  static constexpr int kLetters = 28;
  /// Answers a letter keeps, newest last.
  static constexpr std::size_t kRecentAnswers = 10;
  /// Rows older than this many days before today are folded into `older`.
  static constexpr int kKeptDays = 366;
  static constexpr int kSecondsPerDay = 24 * 60 * 60;

  struct DayRow {
    int seconds = 0;                 // played on that day
    std::map<int, Tallies> letters;  // by letter number 1..28
    bool operator==(const DayRow&) const = default;
  };
  /// A letter's rows folded together once they are more than a year old.
  struct Folded {
    Tallies tallies{};
    Day first = 0, last = 0;  // the earliest and latest day folded in (when any is)
    bool any = false;
    bool operator==(const Folded&) const = default;
  };

  std::map<Day, DayRow> days;
  std::array<Folded, kLetters + 1> older{};  // entry 0 unused
  long long older_seconds = 0;               // play time of the folded days
  /// Each letter's last judged answers, oldest first: 'r' right, 'w' wrong.
  std::array<std::string, kLetters + 1> recent{};

  bool operator==(const PlayRecord&) const = default;
  bool empty() const;

  /// Counts one tally for a letter (1..28) on a day; answers also join the letter's recent ones.
  void count(Day day, int letter, Tally t);
  /// Adds play time to a day (at most a day's worth).
  void play(Day day, int seconds);
  /// Adds another record's counts, time and answers (its answers after this one's).
  void add(const PlayRecord& later);
  /// Folds the rows of days before `cutoff` into `older`.
  void fold_before(Day cutoff);
};

/// A letter's whole record: every day's and the folded counts together.
struct LetterTotals {
  Tallies tallies{};
  std::optional<Day> first, last;  // days with anything counted for the letter
  std::string recent;              // as PlayRecord::recent
};
LetterTotals letter_totals(const PlayRecord& r, int letter);

/// What a file's bytes hold.
struct DecodedRecord {
  std::string problem;               // non-empty: not a record file at all
  std::vector<std::string> skipped;  // entries left out, each with its reason
  PlayRecord record;
};
DecodedRecord decode_record(const std::string& bytes);
/// Each day's line of the file as last encoded, so that the next encoding of a
/// record redoes only the days that changed.
struct EncodedDays {
  struct Line {
    PlayRecord::DayRow row;
    std::string text;
  };
  std::map<Day, Line> lines;
};
/// The file's JSON form.
std::string encode_record(const PlayRecord& r, EncodedDays* cache = nullptr);

}  // namespace platform

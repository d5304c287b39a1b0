/*
 * Counts play by day and letter, and turns the record into JSON text and back. New counts go into
 * the row of their day; folding moves old rows into sums per letter, and the totals of a letter
 * join both parts again. Merging appends another record's recent answers after this one's, so the
 * order of the two matters. Reading and writing share one table of group names, which keeps them
 * in step. Decoding keeps what it can and lists what it skipped, while encoding can reuse the
 * lines of unchanged days from a cache that the caller holds.
 */
#include "platform/play_record.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/json_text.h"

namespace platform {
namespace {

using json = nlohmann::json;
namespace chr = std::chrono;

// A file with any other number is refused whole by parse_versioned, so raising this shuts out the
// files already stored unless decoding learns to accept them.
constexpr int kFormatVersion = 1;

// How the file names the tallies: a game's right and wrong as a pair, or one count.
struct Group {
  const char* name;
  Tally first;
  // Empty for a group that is stored as a single number instead of a pair.
  std::optional<Tally> second;
};
// These names are part of the stored format: after a renaming, older files report the old name as
// an unknown member. A tally without a row here is neither written nor read.
const Group kGroups[] = {
    {"guess", Tally::guess_right, Tally::guess_wrong},
    {"balloons", Tally::balloons_right, Tally::balloons_wrong},
    {"flight", Tally::flight_right, Tally::flight_wrong},
    {"memory", Tally::memory_filled, std::nullopt},
    {"tracing", Tally::tracing_finished, Tally::tracing_given_up},
    {"cards", Tally::cards_shown, std::nullopt},
};

int saturated_sum(int a, int b) {
  // Added in the wider type, because the largest int plus 1 would overflow; here it is clamped
  // back to the largest int.
  const long long s = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(s, 0, std::numeric_limits<int>::max()));
}

void add_tallies(Tallies& to, const Tallies& from) {
  for (std::size_t k = 0; k < kTallyKinds; ++k) to[k] = saturated_sum(to[k], from[k]);
}

bool any_counted(const Tallies& t) {
  return std::any_of(t.begin(), t.end(), [](int n) { return n != 0; });
}

void keep_last_answers(std::string& recent) {
  // New answers are appended, so the oldest stand at the front and are cut first.
  if (recent.size() > PlayRecord::kRecentAnswers) recent.erase(0, recent.size() - PlayRecord::kRecentAnswers);
}

// Letters count from 1 and index the recent and older arrays directly, so this test has to come
// before any such access.
bool valid_letter(int n) { return n >= 1 && n <= PlayRecord::kLetters; }

std::optional<int> parse_letter(const std::string& key) {
  int n = 0;
  const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
  // The comparison with to_string refuses other spellings: "07" parses as 7 but is not "7". Two
  // keys of one object thus cannot mean the same letter.
  if (ec != std::errc() || end != key.data() + key.size() || !valid_letter(n) || key != std::to_string(n)) return {};
  return n;
}

std::optional<int> count_value(const json& v) {
  if (!v.is_number_integer()) return {};
  // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed number would
  // be -1. A value such as 3000000000 is refused, not cut down to an int.
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return {};
    return static_cast<int>(n);
  }
  const auto n = v.get<std::int64_t>();
  if (n < 0 || n > std::numeric_limits<int>::max()) return {};
  return static_cast<int>(n);
}

json tallies_json(const Tallies& t) {
  json j = json::object();
  for (const Group& g : kGroups) {
    const int a = at(t, g.first);
    if (g.second) {
      const int b = at(t, *g.second);
      // One nonzero half is enough to write both: 0 right and 2 wrong give [0,2]. A group at zero
      // is left out, and the reader leaves its tallies at zero.
      if (a != 0 || b != 0) j[g.name] = {a, b};
    } else if (a != 0) {
      j[g.name] = a;
    }
  }
  return j;
}

// A day named by a member of j ("first": "2025-03-03").
bool day_member(const json& j, const char* key, Day& out) {
  // The output is set only from a real date and keeps its value otherwise.
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  const std::optional<Day> d = parse_day(it->get<std::string>());
  if (d) out = *d;
  return d.has_value();
}

// Copies the parsed members into the record one by one, so a bad member costs only itself and a
// line in the skipped list. It holds a reference, so the DecodedRecord must outlive it.
class Reader {
 public:
  explicit Reader(DecodedRecord& out) : m_out(out) {}

  void skip(const std::string& where, const std::string& why) { m_out.skipped.push_back(where + " (" + why + ")"); }

  // Fills t from an object of groups; members it does not know are skipped.
  void tallies(const json& j, const std::string& where, Tallies& t, std::initializer_list<const char*> also = {}) {
    // Plain item access: clang 14 cannot capture a structured binding in a lambda.
    for (const auto& item : j.items()) {
      const std::string& name = item.key();
      const json& value = item.value();
      const Group* g =
          std::find_if(std::begin(kGroups), std::end(kGroups), [&name](const Group& x) { return name == x.name; });
      if (g == std::end(kGroups)) {
        // Members named in `also` belong to the caller, which reads them itself, so they are
        // passed over without a note.
        if (std::find_if(also.begin(), also.end(), [&name](const char* a) { return name == a; }) == also.end())
          skip(where + "." + name, "unknown member");
        continue;
      }
      if (g->second) {
        std::optional<int> a, b;
        if (value.is_array() && value.size() == 2) {
          a = count_value(value[0]);
          b = count_value(value[1]);
        }
        // Both halves must be good before either is stored: [3, "x"] leaves both tallies
        // untouched.
        if (!a || !b) {
          skip(where + "." + name, "not a pair of counts");
          continue;
        }
        at(t, g->first) = *a;
        at(t, *g->second) = *b;
      } else if (const std::optional<int> a = count_value(value)) {
        at(t, g->first) = *a;
      } else {
        skip(where + "." + name, "not a count");
      }
    }
  }

  void day(const std::string& key, const json& j) {
    const std::optional<Day> d = parse_day(key);
    if (!d) return skip("days." + key, "not a date");
    if (!j.is_object()) return skip("days." + key, "not an object");
    PlayRecord::DayRow row;
    for (const auto& [name, value] : j.items()) {
      const std::string where = "days." + key + "." + name;
      if (name == "seconds") {
        const std::optional<int> s = count_value(value);
        if (s && *s <= PlayRecord::kSecondsPerDay)
          row.seconds = *s;
        else
          skip(where, "not a number of seconds in a day");
      } else if (name == "letters" && value.is_object()) {
        for (const auto& [letter, counts] : value.items()) {
          const std::optional<int> n = parse_letter(letter);
          if (!n) {
            skip(where + "." + letter, "not a letter number");
          } else if (!counts.is_object()) {
            skip(where + "." + letter, "not an object");
          } else {
            Tallies t{};
            tallies(counts, where + "." + letter, t);
            if (any_counted(t)) row.letters[*n] = t;
          }
        }
      } else {
        skip(where, name == "letters" ? "not an object" : "unknown member");
      }
    }
    // The row is built aside and stored only if something was counted, so an empty day leaves no
    // entry in the map.
    if (row.seconds > 0 || !row.letters.empty()) m_out.record.days[*d] = std::move(row);
  }

  void recent(const json& j) {
    if (!j.is_object()) return skip("recent", "not an object");
    for (const auto& [letter, value] : j.items()) {
      const std::optional<int> n = parse_letter(letter);
      // The type is tested first because get_ref throws on a value that is not a string. An empty
      // text passes, as it holds no other character.
      const bool answers =
          value.is_string() && value.get_ref<const std::string&>().find_first_not_of("rw") == std::string::npos;
      if (!n) {
        skip("recent." + letter, "not a letter number");
      } else if (!answers) {
        skip("recent." + letter, "not a text of r and w");
      } else {
        std::string& r = m_out.record.recent[static_cast<std::size_t>(*n)];
        r = value.get<std::string>();
        keep_last_answers(r);
      }
    }
  }

  void older(const json& j) {
    if (!j.is_object()) return skip("older", "not an object");
    for (const auto& [name, value] : j.items()) {
      if (name == "seconds") {
        // An unsigned value too large for long long turns negative in the conversion, so it is
        // refused here as well.
        if (value.is_number_integer() && value.get<long long>() >= 0)
          m_out.record.older_seconds = value.get<long long>();
        else
          skip("older.seconds", "not a number of seconds");
      } else if (name == "letters" && value.is_object()) {
        for (const auto& [letter, counts] : value.items()) older_letter(letter, counts);
      } else {
        skip("older." + name, name == "letters" ? "not an object" : "unknown member");
      }
    }
  }

 private:
  void older_letter(const std::string& letter, const json& j) {
    const std::string where = "older.letters." + letter;
    const std::optional<int> n = parse_letter(letter);
    if (!n) return skip(where, "not a letter number");
    if (!j.is_object()) return skip(where, "not an object");
    PlayRecord::Folded f;
    // Without a valid span the whole entry is dropped, counts included. A span of a single day,
    // first equal to last, is accepted.
    if (!day_member(j, "first", f.first) || !day_member(j, "last", f.last) || f.first > f.last)
      return skip(where, "no first and last day");
    tallies(j, where, f.tallies, {"first", "last"});
    // Marks the two days as real; merging, totals and encoding look at this flag before they use
    // them.
    f.any = true;
    m_out.record.older[static_cast<std::size_t>(*n)] = f;
  }

  DecodedRecord& m_out;
};

}  // namespace

std::optional<bool> answer_of(Tally t) {
  switch (t) {
    case Tally::guess_right:
    case Tally::balloons_right:
    case Tally::flight_right:
      return true;
    case Tally::guess_wrong:
    case Tally::balloons_wrong:
    case Tally::flight_wrong:
      return false;
    default:
      // Tracing is stored as a pair too, but finishing or giving up is not an answer and so never
      // enters the recent answers.
      return std::nullopt;
  }
}

std::string day_text(Day d) {
  // A Day counts from 1970-01-01, which is day 0; day 59 is 1970-03-01, after 31 and 28 days.
  const chr::year_month_day ymd{chr::sys_days{chr::days{d}}};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

std::optional<Day> parse_day(std::string_view text) {
  // Checked first, since the fixed offsets below read all ten characters.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return {};
  int y = 0;
  unsigned m = 0, d = 0;
  const char* s = text.data();
  const auto digits = [](const char* from, const char* to, auto& out) {
    const auto [end, ec] = std::from_chars(from, to, out);
    // The whole field must be consumed, so a month written "3-" fails although its first digit
    // parses.
    return ec == std::errc() && end == to;
  };
  if (!digits(s, s + 4, y) || !digits(s + 5, s + 7, m) || !digits(s + 8, s + 10, d) || y < 1970) return {};
  const chr::year_month_day ymd{chr::year{y}, chr::month{m}, chr::day{d}};
  // Refuses dates the calendar lacks, such as 2025-02-30.
  if (!ymd.ok()) return {};
  return static_cast<Day>(chr::sys_days{ymd}.time_since_epoch().count());
}

Day local_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Without a local time the day is the UTC one.
  if (!localtime_r(&now, &local)) return static_cast<Day>(now / PlayRecord::kSecondsPerDay);
  // tm_year counts from 1900 and tm_mon from 0. The local date is then numbered as if it were a
  // UTC date, so the day changes at local midnight.
  const chr::year_month_day ymd{chr::year{local.tm_year + 1900}, chr::month{static_cast<unsigned>(local.tm_mon + 1)},
                                chr::day{static_cast<unsigned>(local.tm_mday)}};
  return static_cast<Day>(chr::sys_days{ymd}.time_since_epoch().count());
}

bool PlayRecord::empty() const { return *this == PlayRecord{}; }

void PlayRecord::count(Day day, int letter, Tally t) {
  if (!valid_letter(letter)) return;
  // The lookups create the day and the letter where they are new, which is why a bad letter has to
  // be turned away before this line.
  int& n = at(days[day].letters[letter], t);
  n = saturated_sum(n, 1);
  if (const std::optional<bool> right = answer_of(t)) {
    std::string& r = recent[static_cast<std::size_t>(letter)];
    r += *right ? 'r' : 'w';
    keep_last_answers(r);
  }
}

void PlayRecord::play(Day day, int seconds) {
  if (seconds <= 0) return;
  int& s = days[day].seconds;
  // Capped twice: the sum cannot overflow, and a day cannot hold more seconds than it has.
  s = std::min(saturated_sum(s, seconds), kSecondsPerDay);
}

void PlayRecord::add(const PlayRecord& later) {
  for (const auto& [day, row] : later.days) {
    DayRow& mine = days[day];
    mine.seconds = std::min(saturated_sum(mine.seconds, row.seconds), kSecondsPerDay);
    for (const auto& [letter, t] : row.letters) add_tallies(mine.letters[letter], t);
  }
  for (std::size_t n = 1; n <= kLetters; ++n) {
    const Folded& f = later.older[n];
    if (f.any) {
      Folded& mine = older[n];
      add_tallies(mine.tallies, f.tallies);
      // Until `any` is set, the days in `mine` mean nothing and must be replaced, not compared;
      // the flag is therefore set last.
      mine.first = mine.any ? std::min(mine.first, f.first) : f.first;
      mine.last = mine.any ? std::max(mine.last, f.last) : f.last;
      mine.any = true;
    }
    // The other record's answers go behind ours before the cut: "rrw" and "w" give "rrww", and the
    // newest survive.
    recent[n] += later.recent[n];
    keep_last_answers(recent[n]);
  }
  older_seconds += later.older_seconds;
}

void PlayRecord::fold_before(Day cutoff) {
  // Stops at the first day that is not before the cutoff, so it relies on the days being in
  // ascending order; the cutoff day itself stays. erase returns the next entry, which keeps the
  // loop valid.
  for (auto it = days.begin(); it != days.end() && it->first < cutoff; it = days.erase(it)) {
    older_seconds += it->second.seconds;
    for (const auto& [letter, t] : it->second.letters) {
      Folded& f = older[static_cast<std::size_t>(letter)];
      add_tallies(f.tallies, t);
      f.first = f.any ? std::min(f.first, it->first) : it->first;
      f.last = f.any ? std::max(f.last, it->first) : it->first;
      f.any = true;
    }
  }
}

LetterTotals letter_totals(const PlayRecord& r, int letter) {
  LetterTotals out;
  if (!valid_letter(letter)) return out;
  const auto n = static_cast<std::size_t>(letter);
  if (const PlayRecord::Folded& f = r.older[n]; f.any) {
    out.tallies = f.tallies;
    out.first = f.first;
    out.last = f.last;
  }
  for (const auto& [day, row] : r.days) {
    const auto it = row.letters.find(letter);
    // A letter with only zero counts must not stretch the span of days.
    if (it == row.letters.end() || !any_counted(it->second)) continue;
    add_tallies(out.tallies, it->second);
    // Days come in ascending order, so the first one met is the earliest; it counts only when the
    // folded part gave no first day.
    if (!out.first) out.first = day;
    out.last = out.last ? std::max(*out.last, day) : day;
  }
  out.recent = r.recent[n];
  return out;
}

DecodedRecord decode_record(const std::string& bytes) {
  DecodedRecord out;
  std::optional<json> parsed = parse_versioned(bytes, kFormatVersion, out.problem);
  // The record is still empty here, and `problem` says why.
  if (!parsed) return out;
  const json doc = std::move(*parsed);
  Reader read(out);
  for (const auto& [name, value] : doc.items()) {
    if (name == "format") continue;
    if (name == "days") {
      if (!value.is_object()) {
        read.skip("days", "not an object");
        continue;
      }
      for (const auto& [key, day] : value.items()) read.day(key, day);
    } else if (name == "recent") {
      read.recent(value);
    } else if (name == "older") {
      read.older(value);
    } else {
      read.skip(name, "unknown member");
    }
  }
  return out;
}

namespace {
// A day's entry, "date": {...}; "" when nothing was counted on it.
std::string day_line(Day day, const PlayRecord::DayRow& row) {
  json letters = json::object();
  for (const auto& [letter, t] : row.letters)
    if (any_counted(t)) letters[std::to_string(letter)] = tallies_json(t);
  json d = json::object();
  if (row.seconds > 0) d["seconds"] = row.seconds;
  if (!letters.empty()) d["letters"] = std::move(letters);
  // Dumping the date as JSON adds its quotes. The empty text is the sign by which encode_record
  // leaves the day out.
  return d.empty() ? std::string() : json(day_text(day)).dump() + ": " + d.dump();
}
}  // namespace

// One line a day, so that a year of rows stays small and still reads as text.
std::string encode_record(const PlayRecord& r, EncodedDays* cache) {
  std::string out = "{\n \"format\": " + std::to_string(kFormatVersion) + ",\n \"days\": {";
  bool first_day = true;
  // Days that were folded away leave the cache too, so it does not outgrow the record.
  if (cache) std::erase_if(cache->lines, [&r](const auto& line) { return !r.days.count(line.first); });
  for (const auto& [day, row] : r.days) {
    std::string fresh;
    const std::string* line = &fresh;
    if (cache) {
      EncodedDays::Line& kept = cache->lines[day];
      // A new cache entry has a default row, which could equal the day's own; the test for empty
      // text makes sure that its line is still built.
      if (!(kept.row == row) || kept.text.empty()) {
        kept.row = row;
        kept.text = day_line(day, row);
      }
      line = &kept.text;
    } else {
      fresh = day_line(day, row);
    }
    if (line->empty()) continue;
    // The comma goes before a line, not after it, because later days may turn out empty: of three
    // days with the middle one empty, only the last brings a comma.
    out += first_day ? "\n  " : ",\n  ";
    out += *line;
    first_day = false;
  }
  out += first_day ? "}" : "\n }";
  json recent = json::object();
  json older_letters = json::object();
  for (int n = 1; n <= PlayRecord::kLetters; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (!r.recent[i].empty()) recent[std::to_string(n)] = r.recent[i];
    if (const PlayRecord::Folded& f = r.older[i]; f.any) {
      json o = tallies_json(f.tallies);
      o["first"] = day_text(f.first);
      o["last"] = day_text(f.last);
      older_letters[std::to_string(n)] = std::move(o);
    }
  }
  out += ",\n \"recent\": " + recent.dump();
  if (r.older_seconds > 0 || !older_letters.empty()) {
    // A braced list of pairs that each start with a string becomes a JSON object, not an array.
    const json older = {{"seconds", r.older_seconds}, {"letters", std::move(older_letters)}};
    out += ",\n \"older\": " + older.dump();
  }
  return out + "\n}\n";
}

}  // namespace platform

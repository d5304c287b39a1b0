#pragma once
// A letter's state, from the record of play: not met yet, practising, or
// known. The rule lives here alone (the README gives it to parents):
//
//   not met yet  nothing was asked of the letter or traced: no answer for it
//                in the guessing, balloon or flight game, no place filled with
//                it in the memory game, no stroke of it begun in the tracing game;
//   known        found right in at least two different games (guessing,
//                balloons, flight, memory), at least 8 of its last 10 answers
//                right (answers of the guessing, balloon and flight games,
//                which can be wrong), and written to the end at least once;
//   practising   any other letter that was met.
//
// Learning cards shown count for the record, not for the state: a card asks nothing.
#include <optional>
#include <string_view>

#include "platform/play_record.h"

namespace talvesh {

enum class sostoyanie { ne_vstrechena, uchit, znaet };

inline constexpr int kIgrDlyaZnaniya = 2;        // games with the letter found right
inline constexpr int kPravilnihIzPoslednih = 8;  // right of the last answers (PlayRecord::kRecentAnswers)
inline constexpr int kNapisanaRaz = 1;           // times written to the end

sostoyanie sostoyanie_bukvi(const platform::LetterTotals& t);
/// "not met", "practising", "known": the dump's and the table's words.
std::string_view imya_sostoyaniya(sostoyanie s);

/// The games that count right answers for a letter, each with its right and wrong
/// tallies (memory has no wrong ones), in the order the parents' view shows them.
struct igra_v_zapisi {
  std::string_view imya;  // as the dump and the table name the game
  platform::Tally pravilno;
  std::optional<platform::Tally> nepravilno;
};
inline constexpr igra_v_zapisi kIgriSOtvetami[] = {
    {"guess", platform::Tally::guess_right, platform::Tally::guess_wrong},
    {"balloons", platform::Tally::balloons_right, platform::Tally::balloons_wrong},
    {"flight", platform::Tally::flight_right, platform::Tally::flight_wrong},
    {"memory", platform::Tally::memory_filled, std::nullopt},
};

}  // namespace talvesh

/*
 * Sorts a letter into not met, practising or known from its answer and tracing tallies, and names
 * each state.
 */
#include "parents/sostoyanie_bukvi.h"

#include <algorithm>

namespace talvesh {

using platform::Tally;

sostoyanie sostoyanie_bukvi(const platform::LetterTotals& t) {
  const auto n = [&t](Tally k) { return platform::at(t.tallies, k); };
  int igr = 0;
  bool otvechala = false;
  for (const igra_v_zapisi& g : kIgriSOtvetami) {
    // Counts games with at least one right answer, not the answers: ten right answers in one game
    // still add 1.
    if (n(g.pravilno) > 0) ++igr;
    if (n(g.pravilno) > 0 || (g.nepravilno && n(*g.nepravilno) > 0)) otvechala = true;
  }
  const int napisana = n(Tally::tracing_finished);
  // A tracing that was given up counts as a meeting too, so such a letter is practising.
  if (!otvechala && napisana == 0 && n(Tally::tracing_given_up) == 0) return sostoyanie::ne_vstrechena;
  const auto pravilnih = std::count(t.recent.begin(), t.recent.end(), 'r');
  if (igr >= kIgrDlyaZnaniya && pravilnih >= kPravilnihIzPoslednih && napisana >= kNapisanaRaz)
    return sostoyanie::znaet;
  return sostoyanie::uchit;
}

std::string_view imya_sostoyaniya(sostoyanie s) {
  switch (s) {
    case sostoyanie::znaet:
      return "known";
    case sostoyanie::uchit:
      return "practising";
    case sostoyanie::ne_vstrechena:
      break;
  }
  return "not met";
}

}  // namespace talvesh

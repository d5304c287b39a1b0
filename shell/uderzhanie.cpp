/*
 * A press starts two routines side by side: one rewrites the label each second, the other waits
 * out the hold, then clears the label and runs the stored action. A release before that stops
 * both, so the action does not run.
 */
#include "shell/uderzhanie.h"

#include "platform/messages.h"

namespace talvesh {

std::string uderzhanie::tekst(int ostalos) {
  const platform::MessageArg seconds{"seconds", std::to_string(ostalos)};
  return platform::messages().text(kSoobshenie, {&seconds, 1});
}

void uderzhanie::sbros() { ochistit(); }

void uderzhanie::najatie(eng::Controller& owner, std::function<void()> deistvie) {
  m_deistvie = std::move(deistvie);
  n = 0;
  owner.start_routine("start_sekund", start_sekund(owner));
  owner.start_routine("start_taimera", start_taimera(owner));
}

void uderzhanie::otjatie(eng::Controller& owner) {
  owner.stop_routine("start_sekund");
  ochistit();
  owner.stop_routine("start_taimera");
}

// One countdown step; each step starts the next, so the label reads 3, 2, 1.
eng::Routine uderzhanie::start_sekund(eng::Controller& owner) {
  pokazat(3 - n);
  n += 1;
  co_await eng::wait_seconds(1.0);
  owner.start_routine("start_sekund", start_sekund(owner));
}

eng::Routine uderzhanie::start_taimera(eng::Controller& owner) {
  co_await eng::wait_seconds(kSekund);
  // Without this stop the countdown would write 0 and then negative numbers over the cleared
  // label.
  owner.stop_routine("start_sekund");
  ochistit();
  if (m_deistvie) m_deistvie();
}

}  // namespace talvesh

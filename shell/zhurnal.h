#pragma once
// zhurnal: the run's record of play, reached like the shared state. The games
// count what a child did with each letter, the game scenes add their play
// time, the parents' progress panel reads it. Counting is a few steps in
// memory that never fail; the record writes itself off the frame loop.
#include "platform/play_record.h"
#include "platform/record_store.h"

namespace talvesh {

struct zhurnal {
  zhurnal() = delete;

  /// The run's record; a fresh run starts with one in memory on the headless day.
  static platform::RecordStore& zapis();
  /// Makes `zapis` the run's record; the one before writes what it still holds.
  static void otkrit(platform::RecordStore zapis);
  /// Counts a tally of letter n today.
  static void schet(int n, platform::Tally t) { zapis().count(n, t); }

  /// The day the headless clock starts on, unless a run is given another.
  static constexpr platform::Day kPervyiDen = 20150;  // 2025-03-03
};

}  // namespace talvesh

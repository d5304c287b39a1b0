#pragma once
// The level step: the shared level and the cumulative option turned into the
// letter range a game plays, written back into the shared state.
#include "alphabet/bukvi.h"
#include "platform/settings_store.h"

namespace talvesh {

/// Reads "flag_izmenit_diapazon_tsifr": 111 sets the shared cumulative flag,
/// 100 clears it, anything else leaves it.
void refresh_cumulative_option(platform::SettingsStore& store);

/// The range and label of the shared level. A level below 1 becomes level 1
/// and one above 7 level 7 in the shared state. Sets the shared current card letter to the group's first
/// letter. With `honours_cumulative` and the shared flag set the range starts at
/// letter 1 and carries the cumulative label.
alphabet::letter_range level_step(bool honours_cumulative);

}  // namespace talvesh

#pragma once
// The one list of every controller kind that scene files may name.
#include "engine/registry.h"

namespace talvesh {
const eng::Registry& app_registry();
}

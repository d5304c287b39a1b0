#pragma once
// Every shared field by its name, for the automation dump.
#include <nlohmann/json.hpp>

namespace talvesh {
nlohmann::json dump_shared();
}

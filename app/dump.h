#pragma once
// The automation dump: the whole observable state of a run as JSON.
#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace talvesh {
nlohmann::json make_dump(eng::Engine& e);
}

#pragma once
// JSON read from files: scene files, the pack's tables, the settings file.
// Nesting is bounded before anything walks the document, so a hostile file
// cannot drive the recursive code that copies, prints or reads it off the
// stack, and a failure is one message with the line where it has one.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Arrays and objects a file may nest; the app's own files nest at most 12.
inline constexpr int kMaxJsonDepth = 100;

struct JsonError {
  std::size_t line = 0;  // line of a syntax error, from 1; 0 when the error has no place
  std::string what;      // the reason, without the library's "[json.exception...]" prefix

  /// "label:LINE: what", or "label: what" when there is no line.
  std::string message(std::string_view label) const;
};

/// Parses `text`; on failure (bad syntax, a number beyond double range, values
/// nested deeper than `max_depth`) returns nothing and fills `error`.
std::optional<nlohmann::json> parse_json(std::string_view text, JsonError& error, int max_depth = kMaxJsonDepth);

/// Parses a stored file: a JSON object whose "format" member is `version`.
/// On anything else returns nothing and sets `problem` to why, in words for
/// the log ("not valid JSON: ...", "no \"format\" version", ...).
std::optional<nlohmann::json> parse_versioned(std::string_view text, int version, std::string& problem,
                                              int max_depth = kMaxJsonDepth);

}  // namespace platform

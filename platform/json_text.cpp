#include "platform/json_text.h"

namespace platform {

using nlohmann::json;

namespace {

std::size_t line_of(std::string_view text, std::size_t byte) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return line;
}

std::string without_prefix(std::string_view text) {
  if (text.starts_with('[')) {
    const std::size_t end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

}  // namespace

std::string JsonError::message(std::string_view label) const {
  // Appended piece by piece: GCC 12's optimiser warns falsely on a short literal
  // plus a temporary string.
  std::string out(label);
  if (line) {
    out += ':';
    out += std::to_string(line);
  }
  out += ": ";
  out += what;
  return out;
}

std::optional<json> parse_json(std::string_view text, JsonError& error, int max_depth) {
  // The parser itself keeps its stack on the heap; the callback sees each
  // value's depth (0 for the outermost) and drops what lies too deep, so a deep
  // file costs no more than its size before it is refused.
  bool too_deep = false;
  const json::parser_callback_t within = [&](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= max_depth) {
      too_deep = true;
      return false;
    }
    return !too_deep;
  };
  error = {};
  try {
    json doc = json::parse(text.begin(), text.end(), within);
    if (!too_deep) return doc;
    error.what = "arrays and objects nest more than " + std::to_string(max_depth) + " deep";
  } catch (const json::parse_error& e) {
    error.line = line_of(text, e.byte);
    error.what = without_prefix(e.what());
  } catch (const json::exception& e) {
    // A number beyond double range is reported as out_of_range, which carries no position.
    error.what = without_prefix(e.what());
  }
  return std::nullopt;
}

std::optional<json> parse_versioned(std::string_view text, int version, std::string& problem, int max_depth) {
  JsonError error;
  std::optional<json> doc = parse_json(text, error, max_depth);
  if (!doc) {
    problem = "not valid JSON: " + error.what;
    return std::nullopt;
  }
  if (!doc->is_object()) {
    problem = std::string("the top level is not an object (") + doc->type_name() + ")";
    return std::nullopt;
  }
  const auto format = doc->find("format");
  if (format == doc->end()) {
    problem = "no \"format\" version";
    return std::nullopt;
  }
  if (!format->is_number_integer() || *format != version) {
    // A list or an object is named by its type: printing it would walk every level of it.
    problem = "unknown \"format\" version " + (format->is_structured() ? format->type_name() : format->dump());
    return std::nullopt;
  }
  return doc;
}

}  // namespace platform

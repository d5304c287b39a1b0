#pragma once
// The states the kill test's writer cycles through. Each is complete on its
// own, its index can be read back, and the length varies so a torn or mixed
// file cannot pass for a valid one.
#include <cstdio>
#include <string>

namespace settings_test {

inline std::string payload(int index) {
  // Appended piece by piece: GCC 12 misreads "literal + string" at -O3 as an
  // overlapping copy (-Wrestrict).
  std::string text = "v";
  text += std::to_string(index);
  text += ':';
  text.append(static_cast<std::size_t>(300 + (index % 5) * 900), static_cast<char>('a' + index % 26));
  return text;
}

/// The index of a text made by payload(), or -1 for anything else.
inline int index_of(const std::string& text) {
  int index = -1;
  if (std::sscanf(text.c_str(), "v%d:", &index) != 1 || index < 0 || text != payload(index)) return -1;
  return index;
}

}  // namespace settings_test

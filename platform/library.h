#pragma once
// Libraries the program loads the first time it needs them instead of linking
// them: they, and the libraries they bring, cost nothing before main, and their
// symbols stay out of the lookups of the libraries loaded after them (the
// window's drawing). Not in the browser build, which links them.
#include <string>

namespace platform {

/// Opens a library by its file name, its symbols bound before it returns (on the
/// thread that loads it, not in its first calls) and none made visible to other
/// libraries. Null, with one log line saying what runs without it, when it
/// cannot be opened.
void* open_library(const char* file, const char* without);

/// The address of a function of an opened library; null when it has none.
void* library_symbol(void* lib, const char* name);

/// Sets `fn` to the library's function `name`; a missing name is added to `missing`.
template <class F>
void find_function(void* lib, const char* name, F& fn, std::string& missing) {
  fn = reinterpret_cast<F>(library_symbol(lib, name));
  if (!fn) missing += std::string(missing.empty() ? "" : ", ") + name;
}

/// True when find_function found every function; otherwise one log line names
/// the missing ones and what runs without them (the library stays loaded:
/// nothing of it is called).
bool found_all(const char* file, const std::string& missing, const char* without);

}  // namespace platform

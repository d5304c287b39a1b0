#include "platform/browser.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(void, talvesh_js_save_storage, (), {
  if (Module['talveshSaveSettings']) Module['talveshSaveSettings']();
});
EM_JS(int, talvesh_js_vibrate, (int ms), {
  return typeof navigator != 'undefined' && navigator.vibrate ? (navigator.vibrate(ms) ? 1 : 0) : 0;
});
// A draft goes to the mail program without leaving the page; an address opens in a new tab.
EM_JS(int, talvesh_js_open, (const char* url), {
  var address = UTF8ToString(url);
  if (address.startsWith('mailto:')) {
    location.href = address;
    return 1;
  }
  var tab = window.open(address, '_blank');
  if (!tab) return 0;
  tab.opener = null;
  return 1;
});
// The sheet is a promise the user settles later. Closing it is no failure; any
// other refusal (no share target, no recent touch) is kept for the program to
// take (talvesh_js_take_share_failure), which then offers its own ways.
EM_JS(int, talvesh_js_share, (const char* title, const char* text), {
  var data = { title: UTF8ToString(title), text: UTF8ToString(text) };
  if (!navigator.share || (navigator.canShare && !navigator.canShare(data))) return 0;
  Module['talveshShareFailed'] = false;
  try {
    navigator.share(data).catch(function(e) {
      if (e && e.name == 'AbortError') return;
      console.warn('talvesh: sharing failed: ' + e);
      Module['talveshShareFailed'] = true;
    });
  } catch (e) {
    console.warn('talvesh: sharing failed: ' + e);
    return 0;
  }
  return 1;
});
EM_JS(int, talvesh_js_take_share_failure, (), {
  if (!Module['talveshShareFailed']) return 0;
  Module['talveshShareFailed'] = false;
  return 1;
});
// A link to the bytes, clicked: the browser saves the file as its downloads go.
EM_JS(int, talvesh_js_download, (const char* name, const char* data, int size, const char* type), {
  if (typeof document == 'undefined' || typeof Blob == 'undefined') return 0;
  try {
    var blob = new Blob([HEAPU8.slice(data, data + size)], { type: UTF8ToString(type) });
    var url = URL.createObjectURL(blob);
    var link = document.createElement('a');
    link.href = url;
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
  } catch (e) {
    console.warn('talvesh: the download failed: ' + e);
    return 0;
  }
  return 1;
});
EM_JS(int, talvesh_js_copy, (const char* text), {
  if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
  navigator.clipboard.writeText(UTF8ToString(text)).catch(function(e) {
    console.warn('talvesh: copying failed: ' + e);
  });
  return 1;
});
// The page's languages, most wanted first, one a line, into a buffer of `size` bytes;
// returns the bytes the whole list needs.
EM_JS(int, talvesh_js_languages, (char* out, int size), {
  var list = typeof navigator == 'undefined' ? [] : (navigator.languages || [navigator.language || ""]);
  var text = Array.prototype.join.call(list, '\n');
  stringToUTF8(text, out, size);
  return lengthBytesUTF8(text) + 1;
});
// About 160 CSS pixels to the inch on a phone's or a tablet's touch screen; a
// mouse's screen says nothing reliable about its size.
EM_JS(double, talvesh_js_pixels_per_inch, (), {
  if (typeof window == 'undefined' || !window.matchMedia || !window.matchMedia('(pointer: coarse)').matches) return 0;
  return 160 * (window.devicePixelRatio || 1);
});
// clang-format on

namespace platform::browser {
void save_storage() { talvesh_js_save_storage(); }
std::vector<std::string> languages() {
  std::string buffer(256, '\0');
  const int needed = talvesh_js_languages(buffer.data(), static_cast<int>(buffer.size()));
  if (needed > static_cast<int>(buffer.size())) {
    buffer.assign(static_cast<std::size_t>(needed), '\0');
    talvesh_js_languages(buffer.data(), needed);
  }
  buffer.resize(buffer.find('\0'));
  std::vector<std::string> out;
  for (std::size_t at = 0; at <= buffer.size();) {
    const std::size_t end = std::min(buffer.find('\n', at), buffer.size());
    if (end > at) out.push_back(buffer.substr(at, end - at));
    at = end + 1;
  }
  return out;
}
bool vibrate(int ms) { return talvesh_js_vibrate(ms) != 0; }
bool open_in_tab(const std::string& url) { return talvesh_js_open(url.c_str()) != 0; }
bool share(const std::string& title, const std::string& text) {
  return talvesh_js_share(title.c_str(), text.c_str()) != 0;
}
bool take_share_failure() { return talvesh_js_take_share_failure() != 0; }
bool download(const std::string& name, const std::string& bytes, const std::string& type) {
  return talvesh_js_download(name.c_str(), bytes.data(), static_cast<int>(bytes.size()), type.c_str()) != 0;
}
bool copy(const std::string& text) { return talvesh_js_copy(text.c_str()) != 0; }
float pixels_per_inch() { return static_cast<float>(talvesh_js_pixels_per_inch()); }
}  // namespace platform::browser

#else

namespace platform::browser {
void save_storage() {}
std::vector<std::string> languages() { return {}; }
bool vibrate(int) { return false; }
bool open_in_tab(const std::string&) { return false; }
bool share(const std::string&, const std::string&) { return false; }
bool take_share_failure() { return false; }
bool download(const std::string&, const std::string&, const std::string&) { return false; }
bool copy(const std::string&) { return false; }
float pixels_per_inch() { return 0; }
}  // namespace platform::browser

#endif

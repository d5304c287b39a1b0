#pragma once
// What the page offers the program in the browser build: its languages, persistent
// storage, vibration, new tabs, the share sheet, the clipboard and the screen's density. Elsewhere each call
// does nothing and reports that it did nothing.
#include <string>
#include <vector>

namespace platform::browser {

/// The page's languages ("ar-EG", "ru", ...), most wanted first; empty outside the browser.
std::vector<std::string> languages();
/// Copies the settings folder into the browser's persistent storage (after each change).
void save_storage();
/// Vibrates for ms milliseconds; false where the browser cannot.
bool vibrate(int ms);
/// Opens an address in a new tab (a mailto: address in the mail program); false when refused.
bool open_in_tab(const std::string& url);
/// Offers the text to the browser's share sheet; false where there is none.
bool share(const std::string& title, const std::string& text);
/// True once after a sheet offered by share() failed (other than closed by the user).
bool take_share_failure();
/// Offers bytes as a file the browser downloads under `name`; false where it cannot.
bool download(const std::string& name, const std::string& bytes, const std::string& type);
/// The screen's density in the program's pixels per inch where the page can tell:
/// on a touch screen (a coarse pointer) about 160 CSS pixels to the inch, times
/// the device pixel ratio. 0 elsewhere (a mouse, or no browser).
float pixels_per_inch();
/// Puts the text on the clipboard; false where the page cannot.
bool copy(const std::string& text);

}  // namespace platform::browser

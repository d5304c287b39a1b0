#pragma once
// Arabic text shaping for a renderer that lays glyphs out strictly left to right.
#include <string>
#include <string_view>

namespace platform {

/// Turns logical-order UTF-8 (Arabic mixed with spaces, Latin, digits, punctuation) into joined
/// presentation forms (Arabic Presentation Forms-B, lam-alef ligatures) in display order.
/// diacritics=false removes the harakat; true keeps them as combining marks after their base
/// letter. hindi_digits=true maps 0-9 to Arabic-Indic digits. Each '\n'-separated line is
/// shaped on its own; line order is kept. Malformed UTF-8 bytes become U+FFFD.
std::string shape_arabic(std::string_view utf8, bool diacritics, bool hindi_digits);
/// Diacritics off, Hindi digits on.
std::string shape_arabic(std::string_view utf8);

}  // namespace platform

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

/// A paragraph's base direction: from its first strong letter, or given.
enum class Direction { automatic, left_to_right, right_to_left };
/// One line of logical-order text (no '\n') in display order, in a paragraph of
/// the given direction: Arabic joined, runs of the other direction reordered.
/// Diacritics off, Western digits: the form every label is drawn in.
std::u32string display_line(std::u32string_view logical, Direction direction);
/// Whether the text's first strong letter is a right-to-left one.
bool reads_right_to_left(std::u32string_view logical);

}  // namespace platform

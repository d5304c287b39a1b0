#pragma once
// UTF-8 <-> code point conversion for the text shaper and rasteriser.
#include <string>
#include <string_view>

namespace platform {

/// Decodes UTF-8; every malformed byte (bad lead, truncated or overlong sequence, surrogate,
/// value above U+10FFFF) becomes one U+FFFD and decoding goes on at the next byte.
std::u32string utf8_decode(std::string_view utf8);
/// Encodes code points; values that cannot be encoded are written as U+FFFD.
std::string utf8_encode(std::u32string_view text);
/// Appends one encoded code point to out.
void utf8_append(std::string& out, char32_t cp);

}  // namespace platform

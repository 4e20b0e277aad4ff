#pragma once
// A small JSON writer for the tool's machine-readable output.

#include <string>
#include <string_view>

namespace tool {

// A JSON string literal of 8-bit text. Valid UTF-8 passes through (control characters as JSON
// escapes); a byte that starts no UTF-8 character is written as the four characters "\xNN" of
// the string, and a backslash of the text itself as two backslashes, so that the byte 0xFF
// ("\\xff" in the JSON) and the character U+00FF ("ÿ") differ and nothing is ambiguous.
std::string JsonString(std::string_view bytes);

// Length of the valid UTF-8 sequence at text[i], or 0 when the byte starts none.
size_t Utf8SequenceLength(std::string_view text, size_t i);

} // namespace tool

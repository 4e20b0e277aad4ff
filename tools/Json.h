#pragma once
// A small JSON writer for the tool's machine-readable output.

#include <string>
#include <string_view>

namespace tool {

// A JSON string literal of 8-bit text: valid UTF-8 passes through, every other byte is
// written as \u00XX with the byte's value.
std::string JsonString(std::string_view bytes);

} // namespace tool

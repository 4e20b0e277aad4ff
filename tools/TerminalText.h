#pragma once
// Text from books, logs and records shown on a terminal or in a table: a name or comment may
// hold control characters that would move the cursor or recolour the terminal, so they are
// shown as "\xNN" instead, byte by byte. Everything else passes unchanged.

#include <string>
#include <string_view>

namespace tool {

// The text with every control character (C0, DEL, and C1 whether written as one byte or as
// UTF-8) and every byte that starts no UTF-8 character written as "\xNN".
std::string Shown(std::string_view text);

} // namespace tool

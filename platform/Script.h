#pragma once
// What the program needs to know of a text's writing: which way it reads, and which of its
// characters no installed font can show.

#include <vector>

#include "platform/String.h"

namespace platform {

// True when the text's first strong character (a letter, not a digit, blank or punctuation)
// reads right to left; false for a text without one.
bool IsRightToLeft(const CString& text);

// A character of a text: as the text writes it, and its Unicode code point.
struct TextCharacter {
    CString text;
    char32_t codePoint;
};

// The characters of the text, each once in the order of their first appearance, that no
// installed font has. Blanks, controls and invisible formatting characters are never listed.
// Asks fontconfig, so it needs no window system.
std::vector<TextCharacter> CharactersWithoutFont(const CString& text);

} // namespace platform

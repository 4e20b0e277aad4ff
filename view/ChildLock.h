#pragma once
// Lock for a Child: what keeps a young child inside the book, apart from the window that
// carries it out. Unlocking asks what a young child can't answer: a number written in words,
// to be typed as digits.

#include <random>
#include <string>

#include "platform/String.h"
#include "platform/Types.h"

namespace childlock {

// Escape held this long opens the Unlock window; a tap does nothing.
inline constexpr UINT kHoldMilliseconds = 3000;
// The numbers asked: two digits, so that the words are not a child's first ones.
inline constexpr int kFirstQuestion = 21;
inline constexpr int kLastQuestion = 99;

// The number in English words, "forty-seven"; for 1 to 99.
std::string NumberInWords(int number);

// A number to ask, never `previous` (0: none asked yet).
int NextQuestion(int previous, std::mt19937& random);

// Whether `typed` is `number` in digits; blanks around it are allowed.
bool IsAnswer(const CString& typed, int number);

// Which commands work while the reader is locked: turning pages, the highlight, reading aloud
// and along, and the bookshelf. Everything else does nothing.
bool AllowedWhileLocked(UINT command);

} // namespace childlock

#pragma once
// Caption words as the dictionary spells them.

#include <string>
#include <string_view>

namespace listen {

// The word as a pronouncing dictionary looks it up: lower case, without the punctuation around
// it ("Kite!" is "kite", "'Tis" is "'tis", "don't" stays). Empty for a word of punctuation
// alone, which nobody reads aloud. Letters beyond ASCII are kept as they are.
std::string SpokenForm(std::string_view captionWord);

} // namespace listen

#pragma once
// How the page's words sound, in the model's phones: from its dictionary, and from espeak-ng
// for a word the dictionary lacks.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace listen {

// Each word's pronunciations, each phones separated by blanks ("HH IY").
using Pronunciations = std::map<std::string, std::vector<std::string>>;

struct PageSounds {
    Pronunciations words;
    std::set<std::string> phones; // every phone of the dictionary, for the garbage loop
};

// The pronunciations of `words` (spoken forms) that the dictionary holds, reading it through
// once; a hyphenated word the dictionary lacks sounds as its parts one after another.
PageSounds LookUp(const std::filesystem::path& dictionary, const std::set<std::string>& words);

// The word's pronunciation from espeak-ng's phonemes for `language`, in the phones of the
// model's phone set `phones`; empty when espeak-ng is missing or the phonemes map to none.
// Only English models' phones (the CMU set) are mapped.
std::string EspeakPronunciation(std::string_view word, std::string_view language,
                                const std::set<std::string>& phones);

} // namespace listen

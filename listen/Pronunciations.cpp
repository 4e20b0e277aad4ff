/*
 * Reads a pronouncing dictionary line by line, keeping the pronunciations of the wanted words and
 * the phones of all entries, then builds hyphenated words from their parts. The parts have to join
 * the wanted set before the reading, as the building step sees only what was kept. The result can
 * therefore hold parts nobody asked for by themselves.
 */
#include "listen/Pronunciations.h"

#include <fstream>
#include <sstream>

namespace listen {
namespace {

// "word(2)" is the second pronunciation of "word".
std::string_view BaseWord(std::string_view entry) {
    const size_t paren = entry.find('(');
    if (paren != std::string_view::npos && paren > 0 && entry.back() == ')')
        return entry.substr(0, paren);
    return entry;
}

// Joins each part's first pronunciation: "W EH L" and "N OW N" make "W EH L N OW N". One part
// without a pronunciation leaves the whole word out.
void AddHyphenated(PageSounds& sounds, const std::string& word) {
    if (word.find('-') == std::string::npos || sounds.words.count(word))
        return;
    std::string phones;
    std::istringstream parts(word);
    for (std::string part; std::getline(parts, part, '-');) {
        if (part.empty())
            continue;
        const auto found = sounds.words.find(part);
        if (found == sounds.words.end())
            return;
        phones += (phones.empty() ? "" : " ") + found->second.front();
    }
    if (!phones.empty())
        sounds.words[word].push_back(phones);
}

} // namespace

PageSounds LookUp(const std::filesystem::path& dictionary, const std::set<std::string>& words) {
    // The parts of hyphenated words are looked up too.
    std::set<std::string> wanted = words;
    for (const std::string& word : words) {
        std::istringstream parts(word);
        for (std::string part; std::getline(parts, part, '-');)
            if (!part.empty())
                wanted.insert(part);
    }
    PageSounds sounds;
    // A dictionary that can't be opened yields no lines, so the result is empty.
    std::ifstream in(dictionary);
    std::string line;
    while (std::getline(in, line)) {
        const size_t blank = line.find_first_of(" \t");
        if (blank == std::string::npos || blank == 0)
            continue;
        std::istringstream rest(line.substr(blank));
        std::string phones;
        for (std::string phone; rest >> phone;) {
            // A comment after the phones ends them.
            if (phone[0] == '#')
                break;
            sounds.phones.insert(phone);
            phones += (phones.empty() ? "" : " ") + phone;
        }
        // Variants are appended in file order, so front() is the first one listed.
        const std::string base(BaseWord(std::string_view(line).substr(0, blank)));
        if (!phones.empty() && wanted.count(base))
            sounds.words[base].push_back(phones);
    }
    for (const std::string& word : words)
        AddHyphenated(sounds, word);
    return sounds;
}

} // namespace listen

#include "listen/Words.h"

#include <cctype>

namespace listen {
namespace {

bool IsPunctuation(char c) {
    return std::ispunct(static_cast<unsigned char>(c)) != 0;
}

// The length of the punctuation mark of more than one byte that `text` starts with (dashes,
// curly quotes, ellipses: U+2000 to U+206F; Latin-1's marks; CJK marks), or 0.
size_t WidePunctuationAt(std::string_view text) {
    const auto byte = [&](size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    };
    if (byte(0) == 0xC2 && byte(1) >= 0xA1 && byte(1) <= 0xBF)
        return 2;
    if (((byte(0) == 0xE2 && (byte(1) == 0x80 || byte(1) == 0x81)) ||
         (byte(0) == 0xE3 && byte(1) == 0x80)) &&
        byte(2) >= 0x80 && byte(2) <= 0xBF)
        return 3;
    return 0;
}

// The same for the mark that `text` ends with.
size_t WidePunctuationBefore(std::string_view text) {
    for (size_t length : {2, 3})
        if (text.size() >= length && WidePunctuationAt(text.substr(text.size() - length)) == length)
            return length;
    return 0;
}

} // namespace

std::string SpokenForm(std::string_view captionWord) {
    for (size_t wide; (wide = WidePunctuationAt(captionWord)) > 0;)
        captionWord.remove_prefix(wide);
    for (size_t wide; (wide = WidePunctuationBefore(captionWord)) > 0;)
        captionWord.remove_suffix(wide);
    size_t first = 0, end = captionWord.size();
    // A leading apostrophe belongs to words such as "'tis"; quotes of other kinds do not.
    while (first < end && IsPunctuation(captionWord[first]) &&
           !(captionWord[first] == '\'' && first + 1 < end &&
             std::isalpha(static_cast<unsigned char>(captionWord[first + 1])) &&
             captionWord.find('\'', first + 1) == std::string_view::npos))
        ++first;
    while (end > first && (IsPunctuation(captionWord[end - 1]) ||
                           std::isspace(static_cast<unsigned char>(captionWord[end - 1]))))
        --end;
    std::string spoken;
    for (size_t i = first; i < end; ++i) {
        const char c = captionWord[i];
        if (std::isspace(static_cast<unsigned char>(c)))
            continue; // the decoder's names hold no blank
        spoken += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return spoken;
}

} // namespace listen

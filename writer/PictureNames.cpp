/*
 * Turns a picture's file name into caption words, joins words into the caption a book stores, and
 * finds a name for a copied picture. Words are cut from the stem first and only then passed
 * through BookWord, so the ':' that BookCaption puts between them can't be confused with one
 * inside a word. BookCaption itself replaces nothing and relies on that earlier step.
 */
#include "writer/PictureNames.h"

#include "page/ImageType.h"
#include "writer/WordSplit.h"

namespace bookwriter {
namespace {
// Where a caption's words part in a picture's name.
constexpr const char* kNameWordBreaks = "_- .";
constexpr char kCaptionSeparator = ':';
constexpr std::string_view kRatio = "\xE2\x88\xB6";
// Stands for a stem that holds nothing a book's line can keep.
constexpr std::string_view kPlainStem = "picture";

std::string UsableStem(std::string_view stem) {
    std::string usable;
    for (const char ch : stem)
        if (ch != '\0' && ch != '\r' && ch != '\n')
            usable += ch == '.' ? '_' : ch;
    return usable.empty() ? std::string(kPlainStem) : usable;
}
} // namespace

std::vector<std::string> CaptionWordsOf(const std::filesystem::path& picture) {
    return BookWords(picture.stem().string(), kNameWordBreaks);
}

std::string BookWord(std::string_view word) {
    std::string kept;
    for (const char ch : word)
        if (ch == kCaptionSeparator)
            kept += kRatio;
        else
            kept += ch;
    return kept;
}

std::vector<std::string> BookWords(std::string_view text, std::string_view separators) {
    std::vector<std::string> words = SplitWords(text, separators);
    for (std::string& word : words)
        word = BookWord(word);
    return words;
}

std::string BookCaption(const std::vector<std::string>& words) {
    std::string caption;
    for (const std::string& word : words) {
        // The address, not the text, tells the first word, so a repeated word still gets its
        // separator: "no", "no" gives "no:no".
        if (&word != &words.front())
            caption += kCaptionSeparator;
        caption += word;
    }
    return caption;
}

std::string CopyName(std::string_view stem, int type,
                     const std::function<bool(const std::string&)>& usable) {
    const std::string usableStem = UsableStem(stem);
    // Nothing bounds this loop but `usable`, which has to accept some candidate sooner or later.
    for (int number = 1;; ++number) {
        std::string name = usableStem;
        if (number > 1)
            name.append("_").append(std::to_string(number));
        name.append(".").append(ImageTypeExtension(type));
        if (usable(name))
            return name;
    }
}

} // namespace bookwriter

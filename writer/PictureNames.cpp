#include "writer/PictureNames.h"

#include "page/ImageType.h"

namespace bookwriter {
namespace {
// Where a caption's words part in a picture's name.
constexpr const char* kNameWordBreaks = "_- :.";
constexpr char kCaptionSeparator = ':';
} // namespace

std::vector<std::string> CaptionWordsOf(const std::filesystem::path& picture) {
    const std::string stem = picture.stem().string();
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= stem.size()) {
        size_t end = stem.find_first_of(kNameWordBreaks, start);
        if (end == std::string::npos)
            end = stem.size();
        if (end > start)
            words.push_back(stem.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::string BookCaption(const std::vector<std::string>& words) {
    std::string caption;
    for (const std::string& word : words) {
        if (&word != &words.front())
            caption += kCaptionSeparator;
        caption += word;
    }
    return caption;
}

std::string CopyName(const std::filesystem::path& picture, int type,
                     const std::function<bool(const std::string&)>& usable) {
    std::string stem = picture.stem().string();
    for (char& ch : stem)
        if (ch == '.')
            ch = '_';
    for (int number = 1;; ++number) {
        std::string name = stem;
        if (number > 1)
            name.append("_").append(std::to_string(number));
        name.append(".").append(ImageTypeExtension(type));
        if (usable(name))
            return name;
    }
}

} // namespace bookwriter

#include "book/PictureName.h"

#include <system_error>

namespace {

namespace fs = std::filesystem;

// Stands for a stem that holds nothing a file name can keep.
constexpr std::string_view kPlainStem = "picture";

bool Exists(const fs::path& file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

std::string UsableStem(std::string_view stem) {
    // Only the last part of a path is a name; the rest would name a folder.
    const size_t slash = stem.find_last_of("/\\");
    if (slash != std::string_view::npos)
        stem.remove_prefix(slash + 1);
    std::string usable;
    for (const char ch : stem)
        if (ch != '\0' && ch != '\r' && ch != '\n')
            usable += ch == '.' ? '_' : ch;
    return usable.empty() ? std::string(kPlainStem) : usable;
}

} // namespace

std::string FreePictureName(std::string_view stem, std::string_view extension,
                            const fs::path& folder, const std::set<std::string>& taken) {
    const std::string usable = UsableStem(stem);
    for (int number = 1;; ++number) {
        std::string name = usable;
        if (number > 1)
            name.append("_").append(std::to_string(number));
        name.append(".").append(extension);
        if (!taken.count(name) && !Exists(folder / name))
            return name;
    }
}

// tovaleen-tool make: writes a book of one page per picture, so that a teacher can make a book
// from a folder of pictures without learning the file format.

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "book/BookFile.h"
#include "book/PictureName.h"
#include "imagekit/ImageKit.h"
#include "page/ImageType.h"
#include "platform/DateTime.h"
#include "platform/Settings.h"
#include "reading/ReadingLog.h"
#include "tools/Command.h"
#include "tools/PagePicture.h"

namespace tool {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "make OUT.ubk --title TITLE [--author NAME] [--date D/M/YYYY] "
                               "[--copy] [--force] PICTURE...";
constexpr const char* kUnknownAuthor = "Unknown";
// Where a caption's words part in a picture's name; ':' parts them in a caption already.
constexpr const char* kWordBreaks = "_- :";

struct Options {
    std::string out;
    std::string title;
    std::string author;
    std::string date;
    bool hasTitle = false;
    bool hasAuthor = false;
    bool hasDate = false;
    bool copy = false;
    bool force = false;
    std::vector<std::string> pictures;
};

using Page = BookFilePage;

// A picture copied into the book's folder, removed again when the book can't be written.
struct Copies {
    std::vector<fs::path> made;
    void Undo() {
        std::error_code ignored;
        for (const fs::path& file : made)
            fs::remove(file, ignored);
        made.clear();
    }
};

int Refuse(const std::string& message) {
    std::fprintf(stderr, "tovaleen-tool make: %s\n", message.c_str());
    return kFailure;
}

// Options that take a value: where it goes and whether it was given.
struct ValueOption {
    const char* name;
    std::string Options::*value;
    bool Options::*given;
};
constexpr ValueOption kValueOptions[] = {
    {"--title", &Options::title, &Options::hasTitle},
    {"--author", &Options::author, &Options::hasAuthor},
    {"--date", &Options::date, &Options::hasDate},
};

// False for a usage error.
bool ReadOptions(const Arguments& arguments, Options& options) {
    bool optionsEnded = false;
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--copy") {
            options.copy = true;
        } else if (argument == "--force") {
            options.force = true;
        } else {
            const ValueOption* option = nullptr;
            for (const ValueOption& candidate : kValueOptions)
                if (argument == candidate.name)
                    option = &candidate;
            if (!option || i + 1 >= arguments.size() || options.*option->given)
                return false;
            options.*option->value = arguments[++i];
            options.*option->given = true;
        }
    }
    if (positional.size() < 2 || !options.hasTitle)
        return false;
    options.out = positional.front();
    options.pictures.assign(positional.begin() + 1, positional.end());
    return true;
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// D/M/YYYY naming a real day, as the loader reads it.
bool IsBookDate(const std::string& text) {
    int day = 0, month = 0, year = 0, length = 0;
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d%n", &day, &month, &year, &length) != 3 ||
        static_cast<size_t>(length) != text.size() ||
        text.find_first_of(" +-") != std::string::npos)
        return false;
    COleDateTime date;
    return date.SetDateTime(year, month, day, 0, 0, 0) == 0;
}

std::string DefaultAuthor() {
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    const CString name =
        settings.GetProfileString(readinglog::kUserSection, readinglog::kUserEntry);
    return name.IsEmpty() ? kUnknownAuthor : name.str();
}

// The picture's stem cut into words: "the_red_kite.jpg" gives "the:red:kite".
std::string CaptionOf(const fs::path& picture) {
    const std::string stem = picture.stem().string();
    std::string caption;
    size_t start = 0;
    while (start <= stem.size()) {
        size_t end = stem.find_first_of(kWordBreaks, start);
        if (end == std::string::npos)
            end = stem.size();
        if (end > start) {
            if (!caption.empty())
                caption += ':';
            caption.append(stem, start, end - start);
        }
        start = end + 1;
    }
    return caption;
}

// The folder's real path joined with the file's name, so that a link in the folder's path
// doesn't put the picture outside the book's folder, while a picture that is itself a link
// stays where it is named.
fs::path RealLocation(const fs::path& file) {
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error).lexically_normal();
    const fs::path folder = fs::weakly_canonical(absolute.parent_path(), error);
    return error ? absolute : folder / absolute.filename();
}

// The name relative to the book's folder, or empty when the picture is outside it.
std::string NameInFolder(const fs::path& picture, const fs::path& folder) {
    const fs::path relative = picture.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..")
        return {};
    return relative.generic_string();
}

// The image type code of the format the file reads as, trying the one its extension names first;
// or IMAGETYPE_NONE.
int ReadableType(const fs::path& file, bool& tooLarge) {
    tooLarge = false;
    const int named = ImageTypeFromName(CString(file.extension().string()));
    for (int type : {named, IMAGETYPE_BMP, IMAGETYPE_JPEG, IMAGETYPE_GIF, IMAGETYPE_PNG}) {
        if (type == IMAGETYPE_NONE)
            continue;
        const imagekit::PictureFacts facts = imagekit::InspectPicture(CString(file.string()), type);
        if (facts.problem == imagekit::PictureProblem::None)
            return type;
        tooLarge = tooLarge || facts.problem == imagekit::PictureProblem::TooLarge;
    }
    return IMAGETYPE_NONE;
}

bool Exists(const fs::path& file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

class BookMaker {
public:
    BookMaker(const Options& options, fs::path folder)
        : m_options(options), m_folder(std::move(folder)) {}

    // The page for the picture, copying it when asked; false after a message naming it.
    bool AddPicture(const std::string& given) {
        const fs::path picture = RealLocation(given);
        if (HasLineBreak(given))
            return Refused(given, "its name holds a line break");
        std::error_code error;
        if (!fs::is_regular_file(picture, error))
            return Refused(given, "no such file");
        const std::string name = NameInFolder(picture, m_folder);
        const PagePicture shown =
            name.empty() ? PagePicture{} : InspectPagePicture(picture, CString(name));
        if (!name.empty() && shown.verdict == PictureVerdict::Shows)
            return Add(name, picture);
        if (!m_options.copy)
            return Refused(given, Unusable(name, shown) +
                                      "; with --copy it is copied into the book's folder under a "
                                      "name the reader can use");
        return CopyIn(given, picture);
    }

    const std::vector<Page>& Pages() const { return m_pages; }
    Copies& CopiesMade() { return m_copies; }

private:
    bool Refused(const std::string& given, const std::string& why) {
        Refuse("picture " + given + " refused: " + why);
        return false;
    }

    // Why the page naming `name` would show no picture, `shown` being what it shows.
    static std::string Unusable(const std::string& name, const PagePicture& shown) {
        if (name.empty())
            return "it is outside the book's folder";
        if (shown.verdict == PictureVerdict::NoType)
            return "the reader takes a picture's type from its name's first dot, and \"" + name +
                   "\" gives none";
        if (shown.verdict == PictureVerdict::TooLarge)
            return "it is larger than the reader shows";
        return std::string("it is not a readable ") + TypeName(shown.type) + " picture";
    }

    bool CopyIn(const std::string& given, const fs::path& picture) {
        // A picture given twice is copied once.
        if (auto copied = m_copiedAs.find(picture); copied != m_copiedAs.end())
            return Add(copied->second, picture);
        bool tooLarge = false;
        const int type = ReadableType(picture, tooLarge);
        if (type == IMAGETYPE_NONE)
            return Refused(given, tooLarge ? "it is larger than the reader shows"
                                           : "it is not a readable BMP, GIF, JPEG or PNG picture");
        const std::string name =
            FreePictureName(picture.stem().string(), TypeExtension(type), m_folder, m_taken);
        std::error_code error;
        if (!fs::copy_file(picture, m_folder / name, fs::copy_options::none, error))
            return Refused(given, "cannot copy it to " + name + ": " + error.message());
        m_copies.made.push_back(m_folder / name);
        m_copiedAs[picture] = name;
        std::printf("copied %s to %s\n", given.c_str(), (m_folder / name).string().c_str());
        return Add(name, picture);
    }

    bool Add(const std::string& name, const fs::path& picture) {
        const std::string caption = CaptionOf(picture);
        m_taken.insert(name);
        m_pages.push_back({name, caption});
        return true;
    }

    const Options& m_options;
    fs::path m_folder;
    std::vector<Page> m_pages;
    std::set<std::string> m_taken;
    std::map<fs::path, std::string> m_copiedAs;
    Copies m_copies;
};

// The options whose text goes into a line of the book; null when all can.
const char* TextWithLineBreak(const Options& options) {
    if (HasLineBreak(options.title))
        return "title";
    if (HasLineBreak(options.author))
        return "author";
    return nullptr;
}

int RunMake(const Arguments& arguments) {
    Options options;
    if (!ReadOptions(arguments, options))
        return UsageError(kUsage);
    if (options.hasDate && !IsBookDate(options.date)) {
        std::fprintf(stderr, "tovaleen-tool make: the date %s is not a day as D/M/YYYY\n",
                     options.date.c_str());
        return kUsageError;
    }
    if (!options.hasAuthor)
        options.author = DefaultAuthor();
    if (!options.hasDate)
        options.date = TodayBookDate();
    if (const char* field = TextWithLineBreak(options))
        return Refuse(std::string("the ") + field +
                      " holds a line break, which would end its line of the book");

    const fs::path out = RealLocation(options.out);
    std::error_code error;
    if (!options.force && Exists(out))
        return Refuse(AlreadyExistsText(out));
    if (!fs::is_directory(out.parent_path(), error))
        return Refuse("no folder for " + options.out);

    BookMaker maker(options, out.parent_path());
    for (const std::string& picture : options.pictures) {
        if (!maker.AddPicture(picture)) {
            maker.CopiesMade().Undo();
            return kFailure;
        }
    }
    const BookFileContents book{options.title, options.author, options.date, maker.Pages()};
    std::string problem;
    if (!WriteBookFile(out, BookText(book), options.force, problem)) {
        maker.CopiesMade().Undo();
        return Refuse(problem);
    }
    std::printf("wrote %s: %zu pages\n", out.string().c_str(), maker.Pages().size());
    return kSuccess;
}

const Registration registration("make", kUsage, RunMake, Drawing::DrawsNothing);

} // namespace
} // namespace tool

// tovaleen-tool make: writes a book of one page per picture, so that a teacher can make a book
// from a folder of pictures without learning the file format.

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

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
constexpr int kTempAttempts = 100;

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

struct Page {
    std::string image; // as the book names it
    std::string caption;
};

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

std::string Today() {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return std::to_string(now.GetDay()) + "/" + std::to_string(now.GetMonth()) + "/" +
           std::to_string(now.GetYear());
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

std::string AlreadyExists(const fs::path& out) {
    return out.string() + " already exists; --force writes over it";
}

// A name in the folder that no file and no other page holds: the stem with its dots turned
// into '_' and the type's extension, with a number added where two names meet.
std::string FreeName(const fs::path& picture, int type, const fs::path& folder,
                     const std::set<std::string>& taken) {
    std::string stem = picture.stem().string();
    for (char& ch : stem)
        if (ch == '.')
            ch = '_';
    for (int number = 1;; ++number) {
        std::string name = stem;
        if (number > 1)
            name.append("_").append(std::to_string(number));
        name.append(".").append(TypeExtension(type));
        if (!taken.count(name) && !Exists(folder / name))
            return name;
    }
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
        const std::string name = FreeName(picture, type, m_folder, m_taken);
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

// The book's lines, each with its tag and a LF, as the reader reads them.
std::string BookText(const Options& options, const std::vector<Page>& pages) {
    std::string text = "#TITLE " + options.title + "\n#AUTHOR " + options.author + "\n#REVDATE " +
                       options.date + "\n#PAGES " + std::to_string(pages.size()) + "\n";
    for (size_t i = 0; i < pages.size(); ++i)
        text += "#PAGE " + std::to_string(i + 1) + "\n#IMAGE " + pages[i].image + "\n#CAPTION " +
                pages[i].caption + "\n";
    return text;
}

// A new file beside `out`, written whole and closed; empty when it could not be.
fs::path WriteTemporary(const fs::path& out, const std::string& text) {
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        std::string name = ".";
        name.append(out.filename().string()).append(".").append(std::to_string(::getpid()));
        name.append("-").append(std::to_string(attempt)).append(".tmp");
        const fs::path temp = out.parent_path() / name;
        FILE* file = std::fopen(temp.c_str(), "wbx");
        if (!file)
            continue;
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        const bool closed = std::fclose(file) == 0;
        if (written && closed)
            return temp;
        std::error_code ignored;
        fs::remove(temp, ignored);
        return {};
    }
    return {};
}

// Puts the finished file in place: over an existing one only when forced.
bool PutInPlace(const fs::path& temp, const fs::path& out, bool force, std::string& problem) {
    std::error_code error;
    if (force) {
        fs::rename(temp, out, error);
    } else {
        // A link fails where the name is taken, even by a file made since it was looked at.
        fs::create_hard_link(temp, out, error);
        if (!error) {
            fs::remove(temp, error);
        } else if (error != std::errc::file_exists && !Exists(out)) {
            // A file system without links (a memory stick's, say).
            error.clear();
            fs::rename(temp, out, error);
        }
    }
    if (error) {
        problem = error == std::errc::file_exists
                      ? AlreadyExists(out)
                      : "cannot write " + out.string() + ": " + error.message();
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

// The options whose text goes into a line of the book; null when all can.
const char* TextWithLineBreak(const Options& options) {
    if (HasLineBreak(options.title))
        return "title";
    if (HasLineBreak(options.author))
        return "author";
    return nullptr;
}

// A book's name ends in ".ubk", in any case: anything else is taken for a forgotten OUT.
bool IsBookName(const std::string& name) {
    constexpr std::string_view kExtension = ".ubk";
    if (name.size() <= kExtension.size())
        return false;
    std::string end = name.substr(name.size() - kExtension.size());
    for (char& ch : end)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return end == kExtension;
}

// Whether the book would be written over one of its own pictures.
bool IsOneOfThePictures(const Options& options) {
    const fs::path out = RealLocation(options.out);
    for (const std::string& picture : options.pictures) {
        std::error_code error;
        if (RealLocation(picture) == out || fs::equivalent(options.out, picture, error))
            return true;
    }
    return false;
}

int RunMake(const Arguments& arguments) {
    Options options;
    if (!ReadOptions(arguments, options))
        return UsageError(kUsage);
    if (!IsBookName(options.out)) {
        std::fprintf(stderr, "tovaleen-tool make: the book %s must end in .ubk\n",
                     options.out.c_str());
        return UsageError(kUsage);
    }
    if (IsOneOfThePictures(options))
        return Refuse("the book " + options.out + " is one of its own pictures");
    if (options.hasDate && !IsBookDate(options.date)) {
        std::fprintf(stderr, "tovaleen-tool make: the date %s is not a day as D/M/YYYY\n",
                     options.date.c_str());
        return kUsageError;
    }
    if (!options.hasAuthor)
        options.author = DefaultAuthor();
    if (!options.hasDate)
        options.date = Today();
    if (const char* field = TextWithLineBreak(options))
        return Refuse(std::string("the ") + field +
                      " holds a line break, which would end its line of the book");

    const fs::path out = RealLocation(options.out);
    std::error_code error;
    if (!options.force && Exists(out))
        return Refuse(AlreadyExists(out));
    if (!fs::is_directory(out.parent_path(), error))
        return Refuse("no folder for " + options.out);

    BookMaker maker(options, out.parent_path());
    for (const std::string& picture : options.pictures) {
        if (!maker.AddPicture(picture)) {
            maker.CopiesMade().Undo();
            return kFailure;
        }
    }
    const fs::path temp = WriteTemporary(out, BookText(options, maker.Pages()));
    std::string problem;
    if (temp.empty() || !PutInPlace(temp, out, options.force, problem)) {
        maker.CopiesMade().Undo();
        return Refuse(temp.empty() ? "cannot write a file beside " + options.out : problem);
    }
    std::printf("wrote %s: %zu pages\n", out.string().c_str(), maker.Pages().size());
    return kSuccess;
}

const Registration registration("make", kUsage, RunMake, Drawing::DrawsNothing);

} // namespace
} // namespace tool

// tovaleen-tool make: writes a book of one page per picture, so that a teacher can make a book
// from a folder of pictures without learning the file format.

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Settings.h"
#include "res/SettingsEntries.h"
#include "tools/Command.h"
#include "tools/TerminalText.h"
#include "writer/BookWriter.h"
#include "writer/PictureNames.h"

namespace tool {
namespace {

// Turns the command line into one BookRequest and leaves the writing of the book to bookwriter.
// ReadOptions fills Options, which the later checks read and from which RequestOf builds the
// request, supplying author and date where none were given. RunMake keeps the order: usage, book
// name, clash with a picture, date, write, report. WriteBook is reached only when all those checks
// pass.
constexpr const char* kUsage = "make OUT.ubk --title TITLE [--author NAME] [--date D/M/YYYY] "
                               "[--copy] [--force] PICTURE...";

struct Options {
    std::string out;
    std::string title;
    std::string author;
    std::string date;
    // These flags tell an option given as empty from one left out: --author "" counts as given, so
    // RequestOf does not put the default in its place.
    bool hasTitle = false;
    bool hasAuthor = false;
    bool hasDate = false;
    bool copy = false;
    bool force = false;
    std::vector<std::string> pictures;
};

int Refuse(const std::string& message) {
    std::fprintf(stderr, "tovaleen-tool make: %s\n", Shown(message).c_str());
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
        // A lone "-" or an empty argument is positional, and so is all that follows "--", which
        // lets a picture named -cat.png be given.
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
            // The -> binds tighter than .*, so this reads options.*(option->given). A value option
            // given twice is refused, while a repeated --copy or --force changes nothing.
            if (!option || i + 1 >= arguments.size() || options.*option->given)
                return false;
            // The next argument is taken as it stands, even with a leading dash, and i moves past
            // it so that the loop does not read it again.
            options.*option->value = arguments[++i];
            options.*option->given = true;
        }
    }
    if (positional.size() < 2 || !options.hasTitle)
        return false;
    // For "pets.ubk --title Pets cat.png dog.png" three names are positional: the first is the
    // book, the other two its pictures.
    options.out = positional.front();
    options.pictures.assign(positional.begin() + 1, positional.end());
    return true;
}

std::string DefaultAuthor() {
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    const CString name =
        settings.GetProfileString(settings::kUserName.section, settings::kUserName.name);
    return name.IsEmpty() ? bookwriter::kUnknownAuthor : name.str();
}

// The request for the book the options ask for, each page's caption made from its picture's
// name.
bookwriter::BookRequest RequestOf(const Options& options) {
    bookwriter::BookRequest request;
    request.out = options.out;
    request.title = options.title;
    request.author = options.hasAuthor ? options.author : DefaultAuthor();
    request.date = options.hasDate ? options.date : bookwriter::TodayAsBookDate();
    request.copy = options.copy;
    request.replace = options.force;
    for (const std::string& picture : options.pictures)
        request.pages.push_back(
            {picture, bookwriter::BookCaption(bookwriter::CaptionWordsOf(picture))});
    return request;
}

// A book's name ends in ".ubk", in any case: anything else is taken for a forgotten OUT.
bool IsBookName(const std::string& name) {
    constexpr std::string_view kExtension = ".ubk";
    // A bare ".ubk" has no name before the ending and fails. The test also keeps the subtraction
    // below from wrapping for shorter names. "cats.UBK" is cut to ".UBK", lowered and accepted.
    if (name.size() <= kExtension.size())
        return false;
    std::string end = name.substr(name.size() - kExtension.size());
    for (char& ch : end)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return end == kExtension;
}

// Whether the book would be written over one of its own pictures.
bool IsOneOfThePictures(const Options& options) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The book need not exist yet for weakly_canonical. If it fails, the comparison of paths is
    // skipped and only equivalent decides.
    const fs::path out = fs::weakly_canonical(options.out, error);
    for (const std::string& picture : options.pictures) {
        std::error_code ignored;
        // Comparing resolved paths matches ./a.ubk with a.ubk. Besides that, equivalent finds two
        // names of one file, such as hard links, and gives false on an error.
        if ((!error && fs::weakly_canonical(picture, ignored) == out) ||
            fs::equivalent(options.out, picture, ignored))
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
                     Shown(options.out).c_str());
        return UsageError(kUsage);
    }
    // This refusal holds with --force too.
    if (IsOneOfThePictures(options))
        return Refuse("the book " + options.out + " is one of its own pictures");
    if (options.hasDate && !bookwriter::IsBookDate(options.date)) {
        std::fprintf(stderr, "tovaleen-tool make: the date %s is not a day as D/M/YYYY\n",
                     Shown(options.date).c_str());
        return kUsageError;
    }
    const bookwriter::BookResult result = bookwriter::WriteBook(RequestOf(options));
    // The status from Refuse is dropped here, since result.written decides the outcome. When
    // nothing was written and problem is empty, no further message is added.
    for (const bookwriter::Refusal& refusal : result.refused)
        Refuse(bookwriter::RefusalText(refusal));
    if (!result.written)
        return result.problem.empty() ? kFailure : Refuse(result.problem);
    for (const bookwriter::Copy& copy : result.copies)
        std::printf(copy.reused ? "%s is in the book's folder already as %s\n"
                                : "copied %s to %s\n",
                    Shown(copy.picture).c_str(), Shown(copy.file).c_str());
    for (const auto& [from, to] : result.narrationMoved)
        std::printf("page %d's narration follows its caption to page %d\n", from, to);
    std::printf("wrote %s: %zu pages\n", Shown(result.book).c_str(), result.pages);
    return kSuccess;
}

// Constructing this object ties the word "make" to RunMake, which nothing else here calls.
const Registration registration("make", kUsage, RunMake, Drawing::DrawsNothing);

} // namespace
} // namespace tool

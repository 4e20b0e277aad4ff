// tovaleen-tool import: turns an EPUB picture book into a book the reader opens.

#include <cstdio>
#include <filesystem>
#include <string>

#include "epub/Import.h"
#include "epub/Imported.h"
#include "narration/Narration.h"
#include "page/CaptionFit.h"
#include "platform/StdioFile.h"
#include "tools/Command.h"
#include "tools/TerminalText.h"

namespace tool {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "import BOOK.epub [-o OUT.ubk] [--force]";

struct Options {
    std::string epub;
    std::string out;
    bool force = false;
};

// False for a usage error.
bool ReadOptions(const Arguments& arguments, Options& options) {
    // Set by "--", after which even a name such as "-book.epub" is taken as the book.
    bool optionsEnded = false;
    // Kept apart from the text of out, so that an empty name after -o is refused at the end
    // instead of passing for no -o, and a second -o is a usage error.
    bool hasOut = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            if (!options.epub.empty())
                return false;
            options.epub = argument;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--force") {
            options.force = true;
        } else if (argument == "-o" && i + 1 < arguments.size() && !hasOut) {
            // Takes the next argument whatever it looks like and steps over it. A -o in last place
            // has none and falls through to the usage error.
            options.out = arguments[++i];
            hasOut = true;
        } else {
            return false;
        }
    }
    return !options.epub.empty() && (!hasOut || !options.out.empty());
}

int Refuse(const std::string& message) {
    std::fprintf(stderr, "tovaleen-tool import: %s\n", Shown(message).c_str());
    return kFailure;
}

int RunImport(const Arguments& arguments) {
    Options options;
    if (!ReadOptions(arguments, options))
        return UsageError(kUsage);
    if (const std::string why = platform::WhyNotRegularFile(options.epub.c_str()); !why.empty())
        return Refuse(why + ": " + options.epub);
    const fs::path out =
        options.out.empty() ? epub::DefaultBookFor(options.epub) : fs::path(options.out);
    // The narration an earlier import wrote beside the book gives way to the EPUB's own.
    if (options.force)
        epub::RemoveImportNarration(out);
    const epub::ImportOutcome outcome =
        epub::ImportEpub(options.epub, out, options.force, WordsOnFirstView);
    for (const std::string& warning : outcome.warnings)
        std::fprintf(stderr, "tovaleen-tool import: warning: %s\n", Shown(warning).c_str());
    if (outcome.failure != epub::ImportFailure::None)
        return Refuse(outcome.problem);
    // The same record as the reader's import, so that the shelf shows the book once and the
    // reader does not import it again.
    if (const platform::Outcome recorded =
            epub::RecordImport(options.epub, out, epub::ImportedFiles(outcome));
        !recorded.ok())
        std::fprintf(stderr, "tovaleen-tool import: warning: %s\n",
                     Shown(recorded.reason()).c_str());
    std::printf("wrote %s: %zu pages, %zu pictures", Shown(out.string()).c_str(), outcome.pages,
                outcome.written.size() - 1);
    if (outcome.narratedPages > 0)
        std::printf(", %zu narrated in %s", outcome.narratedPages,
                    Shown(narration::FolderOf(out).filename().string()).c_str());
    std::printf("\n");
    return kSuccess;
}

// Fitting the pages' text to the screen measures it: the command draws.
const Registration registration("import", kUsage, RunImport, Drawing::Draws);

} // namespace
} // namespace tool

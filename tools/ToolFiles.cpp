/*
 * Checks whether a file may be written over and reads the words shared by the commands that turn a
 * book into a file. RefusedOutput looks at what already stands at a path and returns a reason or
 * nothing, while ParseBookOutput fills a BookOutput and leaves unfamiliar words to the caller's
 * function. Neither prints; CannotWrite does, and gives back the exit code.
 */
#include "tools/ToolFiles.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <sys/stat.h>

#include "platform/StdioFile.h"
#include "tools/Command.h"
#include "tools/TerminalText.h"

namespace tool {
namespace {

// A file shorter than the signature fails the length test, so an empty file counts as another kind
// and needs force.
bool StartsWith(const std::string& path, std::string_view signature) {
    CStdioFile file;
    if (!file.Open(path.c_str(), CStdioFile::modeRead | CStdioFile::typeBinary))
        return false;
    std::string start(signature.size(), '\0');
    return std::fread(start.data(), 1, start.size(), file.m_pStream) == start.size() &&
           start == signature;
}

} // namespace

std::optional<std::string> RefusedOutput(const std::string& path, bool force,
                                         const OutputKind& kind) {
    struct stat facts {};
    // A failed stat is taken as a free name, whatever the cause; a path that can't be used shows
    // itself when the file is written.
    if (::stat(path.c_str(), &facts) != 0)
        return std::nullopt;
    if (!S_ISREG(facts.st_mode))
        return "can't write " + path + ": not a regular file";
    if (!force && !StartsWith(path, kind.signature))
        return path + " is not " + kind.name + "; --force writes over it";
    return std::nullopt;
}

bool ParseBookOutput(const std::vector<std::string>& arguments, BookOutput& common,
                     const std::function<Taken(const std::vector<std::string>&, size_t&)>& own) {
    std::set<std::string> given;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is no option, so it can stand as the book's name.
        const bool isOption = argument.size() > 1 && argument[0] == '-';
        // An option given twice is a mistake, not a choice of the last.
        if (isOption && !given.insert(argument).second)
            return false;
        // The command's own options are tried first, so they win over the shared ones. A "-o" with
        // nothing after it falls through to the isOption test and is refused.
        if (const Taken taken = own(arguments, i); taken != Taken::No) {
            if (taken == Taken::Bad)
                return false;
        } else if (argument == "--force") {
            common.force = true;
        } else if (argument == "-o" && i + 1 < arguments.size()) {
            common.output = arguments[++i];
        } else if (isOption || !common.book.empty()) {
            return false;
        } else {
            common.book = argument;
        }
    }
    return !common.book.empty() && !common.output.empty();
}

int CannotWrite(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "tovaleen-tool: can't write %s: %s\n", Shown(file).c_str(),
                 Shown(reason).c_str());
    return kFailure;
}

} // namespace tool

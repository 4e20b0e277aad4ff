#pragma once
// The files the tool itself reads and writes, named on its command line: only regular files are
// read, and a picture is written only where it replaces nothing the user would miss.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// A kind of file the tool writes, known by how its files start.
struct OutputKind {
    std::string_view signature;
    const char* name; // "a PNG picture"
};
inline constexpr OutputKind kPngPicture{"\x89PNG\r\n\x1A\n", "a PNG picture"};
inline constexpr OutputKind kPdfDocument{"%PDF-", "a PDF document"};

// Why the tool won't write its file of `kind` at `path`, or nothing when it may: a new name, a
// file of that kind already there, or with `force` any regular file. A pipe, a device or a
// folder is never written over.
std::optional<std::string> RefusedOutput(const std::string& path, bool force,
                                         const OutputKind& kind);
// The same for a PNG picture.
inline std::optional<std::string> RefusedPictureOutput(const std::string& path, bool force) {
    return RefusedOutput(path, force, kPngPicture);
}

// The words of every command that draws a book into a file: BOOK, -o FILE and --force.
struct BookOutput {
    std::string book;
    std::string output;
    bool force = false; // writes over a file that is not of the command's kind
};
// What a command's own option was: not one of its own, taken, or given a bad value.
enum class Taken { No, Yes, Bad };
// Reads BOOK, -o FILE, --force and, through `own`, the command's own options: `own` is given
// the arguments and the index of the one to read, and moves the index past any value it takes.
// False for a mistake: an option unknown or given twice, a second BOOK, no BOOK or no -o.
bool ParseBookOutput(const std::vector<std::string>& arguments, BookOutput& common,
                     const std::function<Taken(const std::vector<std::string>&, size_t&)>& own);

// Says "can't write FILE: REASON" on standard error; returns kFailure.
int CannotWrite(const std::string& file, const std::string& reason);

} // namespace tool

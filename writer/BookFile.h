#pragma once
// A book file: its lines as the reader reads them, put in place whole or not at all. What the
// writer of books and the EPUB import write a book through; it reads no picture.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace bookwriter {

// The author a book names when nobody is named.
constexpr const char* kUnknownAuthor = "Unknown";

// A page as the book file holds it.
struct BookFilePage {
    std::string picture; // the picture's name in the book's folder; empty for a page without one
    std::string caption; // as the book stores it: words parted by ':'
};

struct BookContents {
    std::string title;
    std::string author;
    std::string date; // D/M/YYYY
    std::vector<BookFilePage> pages;
};

// The book's lines, each with its tag and a LF. A control character in the title, the author
// or a caption (a line end, DEL, NEL, U+2028, U+2029...) is a word boundary there: a space, or
// the ':' between a caption's words.
std::string BookText(const BookContents& book);

// Writes `text` to `out` through a temporary file beside it renamed into place, over an
// existing file only when `replace` is set; `named` is the book as its messages name it. Nothing
// is left behind when it fails.
platform::Outcome WriteBookFile(const std::filesystem::path& out, const std::string& named,
                                const std::string& text, bool replace);

// How many names WriteBookFile tries for its temporary file.
constexpr int kTempAttempts = 100;
// The temporary file beside `out` of the given attempt: hidden, and the process's own.
std::filesystem::path TemporaryName(const std::filesystem::path& out, int attempt);
// Puts the finished file `temp` in place as `out`, over an existing one only when `replace` is
// set, even against a file made there meanwhile; `temp` is gone either way.
platform::Outcome PutInPlace(const std::filesystem::path& temp, const std::filesystem::path& out,
                             bool replace);

// "OUT already exists; --force writes over it".
std::string AlreadyExistsText(const std::filesystem::path& out);

// True for D/M/YYYY naming a real day, as the loader reads it.
bool IsBookDate(const std::string& text);
// Today as D/M/YYYY.
std::string TodayAsBookDate();

} // namespace bookwriter

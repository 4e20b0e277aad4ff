#pragma once
// The one writer of books: writes a book file for a row of pictures and captions, bringing the
// pictures the reader could not use from where they are into the book's folder. tovaleen-tool
// make and the reader's Make a Book both write through it, so that the same pictures and
// captions give the same bytes.

#include <string>
#include <utility>
#include <vector>

#include "writer/BookFile.h"

namespace bookwriter {

struct PageSource {
    std::string picture; // the picture's file, as given (relative to the working directory)
    std::string caption; // as the book stores it: words parted by ':'
};

struct BookRequest {
    std::string out; // the book file
    std::string title;
    std::string author;
    std::string date; // D/M/YYYY
    std::vector<PageSource> pages;
    // Pictures the reader can't use from where they are are copied into the book's folder
    // under a name it can use; without it they are refused.
    bool copy = false;
    // An existing file at `out` is written over; without it the book is refused.
    bool replace = false;
    // The book the pages were taken from (Make a Book with a book open), when it is another
    // one: a page without narration of its own takes that book's narration of its words.
    std::string narrationFrom;
};

// A picture that can't go into the book, and why.
struct Refusal {
    std::string picture; // as given
    std::string why;
};

struct Copy {
    std::string picture; // as given
    std::string file;    // the copy in the book's folder
    bool reused;         // the folder held a copy of the same bytes already
};

struct BookResult {
    bool written = false;
    std::string book; // the file written
    size_t pages = 0;
    std::vector<Copy> copies;
    // Every picture refused; nothing is written while there is one.
    std::vector<Refusal> refused;
    // Why nothing was written, when no picture was refused.
    std::string problem;
    // True when `problem` is that `out` exists and `replace` was not given.
    bool exists = false;
    // Narration that followed its caption to another page of a book written again, as
    // (from, to).
    std::vector<std::pair<int, int>> narrationMoved;
    // Narration taken along from `narrationFrom`'s pages, as (from, to).
    std::vector<std::pair<int, int>> narrationCopied;
};

// Writes the book to a temporary file beside `out` and renames it into place. Nothing is
// left behind when the book can't be written: no book, no temporary file and no copy made. A
// book written again keeps its narration (the folder beside it), each page's following its
// caption to the page that now has it.
[[nodiscard]] BookResult WriteBook(const BookRequest& request);

// "picture NAME refused: WHY".
std::string RefusalText(const Refusal& refusal);

// What a picture file reads as, from its header and first row (imagekit::PeekPicture), trying
// the type its name gives first.
struct ReadablePicture {
    int type = -1; // the image type code, IMAGETYPE_NONE when no type reads it
    int width = 0;
    int height = 0;
    bool tooLarge = false; // a type found it larger than the reader takes
};
ReadablePicture ReadPicture(const std::string& file);

} // namespace bookwriter

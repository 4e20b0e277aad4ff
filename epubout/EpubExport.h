#pragma once
// A book written out as an EPUB 3 picture book that any reading system opens: the title page,
// a page for each of the book's pages with its picture and its caption, each word its own
// span, and for every narrated page a Media Overlay that highlights each word as the person's
// recording speaks it.

#include <filesystem>
#include <string>
#include <vector>

namespace epubout {

struct SourcePage {
    std::filesystem::path picture;  // empty for a page without one
    int pictureType = -1;           // the image type code the reader reads it as
    std::vector<std::string> words; // the caption's words
};

struct SourceBook {
    std::filesystem::path file; // the book file, whose narration folder lies beside it
    std::string title;
    std::string author;
    int year = 0; // the revision date; 0 when the book has none
    int month = 0;
    int day = 0;
    std::vector<SourcePage> pages;
};

struct ExportOutcome {
    bool written = false;
    std::string problem; // one line, when nothing was written
    bool exists = false; // the problem is that the EPUB is there and was not to be written over
    // Pages that lost their picture or their narration, and why.
    std::vector<std::string> warnings;
    size_t pages = 0;
    size_t narrated = 0;
};

// Writes the EPUB `out` through a temporary file beside it, renamed into place: over an
// existing file only with `force`, never over anything but a regular file. Nothing is left
// behind when it fails. Pictures go in as they are, BMP converted to PNG; a picture the reader
// would not show leaves its page without one, with a warning, as narration that can't be
// used leaves its page silent.
ExportOutcome ExportEpub(const SourceBook& book, const std::filesystem::path& out, bool force);

} // namespace epubout

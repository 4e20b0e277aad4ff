#pragma once
// An EPUB turned into a book: its pages, captions and pictures, written whole or not at all.

#include <filesystem>
#include <string>
#include <vector>

namespace epub {

struct EpubBook;

enum class ImportFailure {
    None,
    NotEpub,     // "not a readable EPUB: REASON"
    Exists,      // the book's file is there and was not to be written over
    CannotWrite, // the folder or a file in it could not be written
};

struct ImportOutcome {
    ImportFailure failure = ImportFailure::None;
    std::string problem;               // one line, when it failed
    std::vector<std::string> warnings; // pages that lost their picture
    std::vector<std::string> written;  // the files made in the book's folder, the book last
    size_t pages = 0;
};

// The book's title (its #TITLE): the EPUB's, else the EPUB's file name without its extension.
std::string BookTitle(const EpubBook& book, const std::filesystem::path& epub);

// The book `import` writes by default: a folder named after the EPUB, beside it, holding
// NAME.ubk.
std::filesystem::path DefaultBookFor(const std::filesystem::path& epub);

// Writes the book `out` from the EPUB, and its pictures beside it, creating its folder when
// missing; an existing book is written over only when `force` is set, and no other file ever.
// On failure nothing it made is left.
ImportOutcome ImportEpub(const std::filesystem::path& epub, const std::filesystem::path& out,
                         bool force);

} // namespace epub

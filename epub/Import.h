#pragma once
// An EPUB turned into a book: its pages, captions and pictures, written whole or not at all.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "listen/Model.h"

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
    // The recordings of the narration written beside the book ("kite.narration/page-1-1.flac").
    std::vector<std::string> narration;
    size_t pages = 0;
    size_t narratedPages = 0;
};

// How many of a page's first words its screen shows whole, on a page with a picture or on one
// without: the reader's caption layout answers it, so that the import needs no window system.
using PageRoom = std::function<size_t(const std::vector<std::string>& words, bool withPicture)>;

// A page's words as the pages that show them: all on one page when `room` shows them (or is
// null), else on as many as they take, each ending at the last sentence end its screen shows,
// or at its last word when none does. A page without words is one page. Whatever `room`
// says, no page's caption passes half the loader's longest line.
std::vector<std::vector<std::string>> PagesOfWords(std::vector<std::string> words, bool withPicture,
                                                   const PageRoom& room);

// The book's title (its #TITLE): the EPUB's, else the EPUB's file name without its extension.
std::string BookTitle(const EpubBook& book, const std::filesystem::path& epub);

// The book `import` writes by default: a folder named after the EPUB, beside it, holding
// NAME.ubk.
std::filesystem::path DefaultBookFor(const std::filesystem::path& epub);

// Writes the book `out` from the EPUB, and its pictures beside it, creating its folder when
// missing; an existing book is written over only when `force` is set, and no other file ever.
// On failure nothing it made is left. A page whose words its screen does not show goes on to
// further pages with the same picture (PagesOfWords). Once the book is written, the pages
// that the EPUB's Media Overlays narrate get their narration beside it (NarrateFromOverlays,
// the words of a sentence's clip heard with the models of `listeningModels`); a narration
// that can't be used leaves its page silent with a warning.
ImportOutcome
ImportEpub(const std::filesystem::path& epub, const std::filesystem::path& out, bool force,
           const PageRoom& room = {},
           const std::vector<std::filesystem::path>& listeningModels = listen::ModelFolders());

} // namespace epub

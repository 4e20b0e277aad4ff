#pragma once
// The narration an EPUB's Media Overlays give the pages of the book made from it, kept beside
// the book as a person's narration is: each page's audio cut from the EPUB's audio file to the
// page's span, and the times of its words in it.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "epub/Archive.h"
#include "epub/Package.h"

namespace epub {

// An audio file inflated, as a picture is.
constexpr size_t kMaxAudioBytes = 64u << 20;

// A page of the book as the import made it from one of the EPUB's pages.
struct BookPageWords {
    size_t epubPage = 0;            // its page among EpubBook::pages
    std::vector<std::string> words; // the book page's words
    std::vector<size_t> origins;    // for each, the word it is (or is a piece of) on that page
};

struct OverlayNarration {
    std::vector<std::string> warnings; // pages left silent, clips left out, and why
    // The recordings written beside the book, each as "kite.narration/page-1-1.flac".
    std::vector<std::string> recordings;
    size_t pages = 0; // the pages narrated
};

// Writes the narration of `pages`, the pages of the book `out` in order, from the overlays of
// the EPUB pages they come from. A page's words are timed by the clips of one audio file; the
// words inside a clip of more than one word are found in its audio by the listening engine
// where the language has a model in `modelFolders`, else share it by their lengths. A page
// whose overlay, clips or audio can't be used stays silent, with a warning; nothing here
// fails the import. A narration already beside the book (a person's, on a book imported
// again) follows its captions first, as when a book is written again, and a page that then has
// one keeps it. Once `stop` is set no further page is narrated.
OverlayNarration NarrateFromOverlays(Archive& archive, const EpubBook& book,
                                     const std::vector<BookPageWords>& pages,
                                     const std::filesystem::path& out,
                                     const std::vector<std::filesystem::path>& modelFolders,
                                     const std::atomic<bool>* stop = nullptr);

} // namespace epub

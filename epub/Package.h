#pragma once
// What an EPUB holds for a picture book: its metadata and, in reading order, its pages.

#include <string>
#include <vector>

#include "epub/Archive.h"
#include "epub/Markup.h"
#include "platform/Result.h"

namespace epub {

// The words of a page that an element with an id holds: [first, end) among the page's words.
struct IdWords {
    std::string id;
    size_t first = 0;
    size_t end = 0;
};

struct EpubPage {
    std::vector<std::string> words;
    std::vector<IdWords> ids;     // the elements with an id that hold some of the words, in order
    std::string picture;          // the archive entry of the page's picture; empty for none
    std::string pictureMediaType; // as the manifest gives it, when it lists the picture
    std::string svg; // an SVG drawn in the page's document, its picture when `picture` is empty
    std::string document; // the spine document the page comes from
    std::string overlay;  // the Media Overlay of that document; empty for none
};

struct EpubBook {
    std::string title; // empty when the EPUB gives none
    std::vector<std::string> authors;
    std::string date;     // D/M/YYYY, empty when no date reads as one
    std::string language; // the first dc:language, empty when none
    std::vector<EpubPage> pages;
};

// Reads the package document that container.xml names, and every document of its spine; fails
// for an archive that is no readable EPUB. Pages that name a picture the archive does not hold
// lose it, each with a line in `warnings`.
platform::Result<EpubBook> ReadEpub(Archive& archive, std::vector<std::string>& warnings);

// Reads only what a book's header takes: the package document's metadata, without pages (none
// is read, so an EPUB that passes may still fail ReadEpub). Fails as ReadEpub does.
platform::Result<EpubBook> ReadEpubMetadata(Archive& archive);

// The archive entry that `href` names from the entry `base` (a URL relative to it, with
// %-escapes), or empty when it names nothing in the archive's own tree.
std::string ResolveHref(const std::string& base, const std::string& href);

// Where the elements of `spans` lie among `words`, the words of `text` (WordsOf): each holds
// the words any of whose bytes it holds; one that holds none is left out.
std::vector<IdWords> WordsOfIds(const std::string& text, const std::vector<IdSpan>& spans,
                                const std::vector<std::string>& words);

// The words of a page's text, in every script (bookwriter::SplitWordsInEveryScript), each as
// a book keeps it (bookwriter::BookWord: a ':' becomes the ratio sign).
std::vector<std::string> WordsOf(const std::string& text);

// "D/M/YYYY" for an EPUB date (YYYY, YYYY-MM, YYYY-MM-DD, with a time after it or not);
// empty when it reads as none.
std::string BookDate(const std::string& epubDate);

} // namespace epub

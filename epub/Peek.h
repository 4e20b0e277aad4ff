#pragma once
// What the bookshelf shows of an EPUB, read in memory within the import's bounds: the title and
// the first page's picture of the book it imports as. Nothing is written, nobody is told.

#include <filesystem>
#include <string>

namespace epub {

// The title the imported book has, from the package document alone (no page is read). False
// when the EPUB is not readable that far.
bool PeekTitle(const std::filesystem::path& epub, std::string& title);

// The first page's picture as the imported book holds it: `bytes` of a picture of `imageType`,
// or empty when that page has none. False when the EPUB is not a readable one.
bool FirstPicture(const std::filesystem::path& epub, std::string& bytes, int& imageType);

} // namespace epub

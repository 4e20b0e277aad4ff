#pragma once
// What the bookshelf shows of an EPUB, read in memory within the import's bounds: the title and
// the first page's picture of the book it imports as. Nothing is written, nobody is told.

#include <filesystem>
#include <string>

#include "epub/Pictures.h"
#include "platform/Result.h"

namespace epub {

// The title the imported book has, from the package document alone (no page is read). Fails
// when the EPUB is not readable that far.
platform::Result<std::string> PeekTitle(const std::filesystem::path& epub);

// The first page's picture as the imported book holds it, with empty bytes when that page has
// none. Fails when the EPUB is not a readable one.
platform::Result<BookPicture> FirstPicture(const std::filesystem::path& epub);

} // namespace epub

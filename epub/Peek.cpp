/*
 * Opens an EPUB by its path and gives either its title or its first page's picture, keeping
 * everything in memory. The title needs only the package document, while the picture goes through
 * a full read of the book. A page without a usable picture is a success with empty bytes; a
 * failure is kept for an EPUB that can't be read.
 */
#include "epub/Peek.h"

#include <memory>
#include <vector>

#include "epub/Archive.h"
#include "epub/Import.h"
#include "epub/Package.h"
#include "imagekit/ImageKit.h"

namespace epub {

using platform::Failure;
using platform::Result;

Result<std::string> PeekTitle(const std::filesystem::path& epub) {
    const Result<std::unique_ptr<Archive>> archive = Archive::Open(epub.string());
    if (!archive.ok())
        return Failure{archive.reason()};
    const Result<EpubBook> book = ReadEpubMetadata(*archive.value());
    if (!book.ok())
        return Failure{book.reason()};
    return BookTitle(book.value(), epub);
}

Result<BookPicture> FirstPicture(const std::filesystem::path& epub) {
    const Result<std::unique_ptr<Archive>> archive = Archive::Open(epub.string());
    if (!archive.ok())
        return Failure{archive.reason()};
    // Gathered because ReadEpub asks for it, then dropped: a peek has nobody to tell.
    std::vector<std::string> warnings;
    const Result<EpubBook> book = ReadEpub(*archive.value(), warnings);
    if (!book.ok())
        return Failure{book.reason()};
    // The answer for a book without pages, a first page without a picture, or one that can't be
    // converted.
    const BookPicture none{{}, IMAGETYPE_NONE};
    if (book.value().pages.empty())
        return none;
    const EpubPage& first = book.value().pages.front();
    if (first.picture.empty() && first.svg.empty())
        return none;
    if (first.picture.empty()) { // an SVG drawn in the page
        Result<BookPicture> drawn = AsBookPicture(first.svg, "image/svg+xml");
        return drawn.ok() ? std::move(drawn) : Result<BookPicture>(none);
    }
    // A picture beyond the bound fails the import, and so the book.
    Result<std::string> bytes = archive.value()->Read(first.picture, kMaxPictureBytes);
    if (!bytes.ok())
        return Failure{bytes.reason()};
    Result<BookPicture> picture = AsBookPicture(std::move(bytes.value()), first.pictureMediaType);
    if (!picture.ok())
        return none; // the imported page goes without it
    return picture;
}

} // namespace epub

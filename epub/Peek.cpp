/*
 * Answers the shelf's two questions by opening the archive afresh for each call and running the
 * package readers, then taking one result from the book.
 */
#include "epub/Peek.h"

#include <memory>
#include <vector>

#include "epub/Archive.h"
#include "epub/Import.h"
#include "epub/Package.h"
#include "epub/Pictures.h"

namespace epub {

bool PeekTitle(const std::filesystem::path& epub, std::string& title) {
    std::string problem;
    const std::unique_ptr<Archive> archive = Archive::Open(epub.string(), problem);
    EpubBook book;
    if (!archive || !ReadEpubMetadata(*archive, book, problem))
        return false;
    title = BookTitle(book, epub);
    return true;
}

bool FirstPicture(const std::filesystem::path& epub, std::string& bytes, int& imageType) {
    bytes.clear();
    std::string problem;
    const std::unique_ptr<Archive> archive = Archive::Open(epub.string(), problem);
    EpubBook book;
    std::vector<std::string> warnings;
    // The whole book is read for one picture: spine items may give no page, and an unreadable
    // later page fails the book.
    if (!archive || !ReadEpub(*archive, book, problem, warnings))
        return false;
    // No picture is still a success; `bytes` stays empty and `imageType` is left unset.
    if (book.pages.empty() || book.pages.front().picture.empty())
        return true;
    const EpubPage& first = book.pages.front();
    // A picture beyond the bound fails the import, and so the book.
    if (!archive->Read(first.picture, kMaxPictureBytes, bytes, problem))
        return false;
    std::string why;
    if (!AsBookPicture(bytes, first.pictureMediaType, imageType, why))
        bytes.clear(); // the imported page goes without it
    return true;
}

} // namespace epub

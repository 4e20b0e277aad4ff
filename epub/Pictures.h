#pragma once
// An EPUB's picture as a book holds it: a BMP, GIF, JPEG or PNG as it is, a WebP or SVG turned
// into PNG, anything else not at all.

#include <string>

#include "platform/Result.h"

namespace epub {

struct BookPicture {
    std::string bytes; // the picture file
    int imageType;     // what it really is
};

// The picture file a book holds for `bytes`, of the type its first bytes give (an SVG's also
// from the manifest's `mediaType`). When a book cannot hold it, the reason says what the
// picture is, as a text to follow its name.
platform::Result<BookPicture> AsBookPicture(std::string bytes, const std::string& mediaType);

} // namespace epub

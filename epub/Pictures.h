#pragma once
// An EPUB's picture as a book holds it: a BMP, GIF, JPEG or PNG as it is, a WebP or SVG turned
// into PNG, anything else not at all.

#include <string>

namespace epub {

// Makes `bytes` the picture file a book holds, `imageType` saying what it really is (from its
// first bytes; an SVG also from the manifest's `mediaType`). False, with `why` saying what the
// picture is (a text to follow its name), when a book cannot hold it.
bool AsBookPicture(std::string& bytes, const std::string& mediaType, int& imageType,
                   std::string& why);

} // namespace epub

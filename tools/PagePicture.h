#pragma once
// What a page of a book makes of its picture: the rule the reader follows, for the commands
// that check and make books.

#include <filesystem>
#include <string>

#include "platform/String.h"

namespace tool {

// Why a page shows no picture, in the order in which the reader meets them.
enum class PictureVerdict {
    Shows,
    Missing,    // no file under that name
    NoType,     // the name's first dot gives no picture type
    Unreadable, // not a readable picture of the type the name gives
    TooLarge,   // more pixels than the image kit takes
};

struct PagePicture {
    PictureVerdict verdict = PictureVerdict::Missing;
    int type = -1; // the image type code the name gives
    int width = 0; // of the picture shown
    int height = 0;
};

// The picture that a page naming `name` shows, its file being `file` (the name resolved
// against the book's folder).
PagePicture InspectPagePicture(const std::filesystem::path& file, const CString& name);

// "BMP", "JPEG", "GIF" or "PNG" for an image type code.
const char* TypeName(int type);
// The extension a name takes for an image type code: "bmp", "jpg", "gif" or "png".
const char* TypeExtension(int type);

} // namespace tool

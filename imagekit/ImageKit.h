#pragma once
// The image kit: reads a picture file of a named type and converts it into a screen bitmap.

#include <memory>

#include "platform/Gdi.h"
#include "platform/String.h"

// Image type codes, derived from a picture file's extension.
constexpr int IMAGETYPE_NONE = -1;
constexpr int IMAGETYPE_BMP = 0;
constexpr int IMAGETYPE_JPEG = 1;
constexpr int IMAGETYPE_GIF = 2;
constexpr int IMAGETYPE_PNG = 4;

namespace imagekit {
struct DecodedImage;

// What a page would make of a picture file, for the tool that checks books.
enum class PictureProblem {
    None,
    Unreadable, // missing, unreadable, or not a picture of the named type
    TooLarge,   // more pixels than the kit takes (MaxPixels)
};
struct PictureFacts {
    PictureProblem problem = PictureProblem::Unreadable;
    int width = 0; // of the picture read; 0 when none was
    int height = 0;
};
// Reads the file as the type names, exactly as a page does.
PictureFacts InspectPicture(const CString& path, int type);
// The most pixels a picture may have.
long long MaxPixels();
// The picture of the file scaled down, keeping its shape, to fit a square of `side` pixels:
// a book's cover. A JPEG is decoded at the reduced scale that still fills the square. Null when
// the picture cannot be read or is larger than a page would show. Safe off the window's thread.
std::unique_ptr<CBitmap> ReadCover(const CString& path, int type, int side);
} // namespace imagekit

class CImageDededu {
public:
    // An empty image: no file, no type, no pixels.
    CImageDededu();
    ~CImageDededu();
    CImageDededu(const CImageDededu&) = delete;
    CImageDededu& operator=(const CImageDededu&) = delete;

    // Reads the file as the format the type names; non-zero when it was read. Never shows a
    // message, whatever the file holds.
    int LoadFile(const CString& path, int type);
    // A new bitmap, owned by the caller, of the image's size in the screen's format; null when
    // the image holds no pixels.
    CBitmap* CreateBitmap();

private:
    std::unique_ptr<imagekit::DecodedImage> m_image;
};

#pragma once
// The image kit: reads a picture file of a named type and converts it into a screen bitmap.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/Gdi.h"
#include "platform/Geometry.h"
#include "platform/Result.h"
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
    // Why it can't be used, as the reader that found it says ("bad Huffman table"), or where
    // a picture shown in part ends; empty for a whole picture.
    CString reason;
};
// InspectPicture, PeekPicture and MaxPixels have two definitions on purpose: the image kit's own
// (in-process, imagekit/ImageKit.cpp), and the picture module's client
// (imagekit/module/PictureClient.cpp), which answers them for tovaleen-tool through a module loaded
// at the first picture, so that a command that draws nothing never loads Qt's GUI libraries. A
// program links one of the two.
//
// Reads the file as the type names, exactly as a page does.
PictureFacts InspectPicture(const CString& path, int type);
// As InspectPicture, from the picture's header and its data up to the first row alone, decoding
// nothing past them: what a book's writer needs to know. A picture refused here is refused by
// InspectPicture too, for the same reason; a fault past the first row is left to the page,
// which shows the rows before it.
PictureFacts PeekPicture(const CString& path, int type);
// The most pixels a picture may have.
long long MaxPixels();

// Pictures that books hold only once converted to PNG, and BMP pictures for an EPUB, which
// holds none.
enum class ConvertedFormat { WebP, Svg, Bmp };
// An SVG is drawn at its own size, scaled down to at most this many pixels on its longer side.
constexpr int kMaxConvertedSide = 2000;
// An SVG is drawn by a program of its own, the SVG drawer, found beside the running program
// (never through PATH) and ended when its drawing takes longer than this or more memory: Qt
// SVG's drawing can't be stopped once it has begun.
constexpr int kSvgDrawingSeconds = 5;
constexpr int kSvgDrawingMebibytes = 512;
// The picture's bytes as a PNG file: a WebP's pixels, an SVG drawn on white (it has no
// background of its own), or a BMP's pixels as the reader shows them. Nothing outside `bytes`
// is read. Safe on any thread; the SVG drawer is always ended before it returns, and soon
// after `stop` is set, when given.
platform::Result<std::string> ConvertToPng(const std::string& bytes, ConvertedFormat format,
                                           const std::atomic<bool>* stop = nullptr);
// The SVG drawer to run, for a program that does not lie where the installed programs do (a
// test); called before any conversion.
void UseSvgDrawer(const std::string& path);
// The size a picture is to be shown at, given its own size.
using ShownSize = std::function<CSize(CSize picture)>;
// The bytes that reading the file takes at its peak when it is shown at `shownSize` (null:
// decoded whole), where that is more than the picture and the file: a JPEG picture's colour
// quantiser and a progressive one's coefficients. 0 when that is not known.
std::size_t ReadingCost(const CString& path, int type, const ShownSize& shownSize);
// The picture's own size as its file's header gives it, read without decoding a row; 0 x 0
// when the header cannot be read as the type names. The decoder has the last word.
CSize HeaderSize(const CString& path, int type);
// The picture of the file scaled down, keeping its shape, to fit a square of `side` pixels:
// a book's cover. A JPEG is decoded at the reduced scale that still fills the square. Null when
// the picture cannot be read or is larger than a page would show. Safe off the window's thread.
std::unique_ptr<CBitmap> ReadCover(const CString& path, int type, int side);
// As ReadCover, for a picture held in memory (one inside an EPUB, never unpacked to a file).
std::unique_ptr<CBitmap> ReadCoverFromMemory(const std::string& bytes, int type, int side);
// The whole picture held in memory, its transparency kept: the program's own pictures (its
// window icon). Null when it can't be read whole.
std::unique_ptr<CBitmap> ReadPictureFromMemory(const std::string& bytes, int type);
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
    [[nodiscard]] int LoadFile(const CString& path, int type);
    // As LoadFile, for a picture to be shown at `shownSize` of its own size: a JPEG picture
    // shown smaller is decoded reduced, to no less than that size. Setting `cancelled`, from
    // any thread, gives the read up (it then fails).
    [[nodiscard]] int LoadFile(const CString& path, int type, const imagekit::ShownSize& shownSize,
                               const std::atomic<bool>* cancelled = nullptr);
    // Why the last LoadFile gave no picture, or where a picture it kept in part ends.
    const CString& Reason() const { return m_reason; }
    // The picture's own size as its file gives it, which the bitmap has unless the picture was
    // decoded reduced; 0 x 0 when nothing was read.
    CSize PictureSize() const;
    // A new bitmap, owned by the caller, of the image's size in the screen's format; null when
    // the image holds no pixels.
    CBitmap* CreateBitmap();
    // As CreateBitmap, scaled smoothly to `size`.
    CBitmap* CreateBitmap(CSize size);
    // Paints the image's outermost row and column on each side black (bitmaps made before
    // that share them while they hold the same pixels), then as CreateBitmap(size). Safe off
    // the window's thread.
    CBitmap* CreateEdgedBitmap(CSize size);

private:
    std::unique_ptr<imagekit::DecodedImage> m_image;
    CString m_reason;
};

// PNG through libpng: every colour type and bit depth, 16-bit samples cut to 8 bits, and
// transparent pixels composited over RGB(31, 127, 255) on the stored values, without gamma.

#include <png.h>

#include <algorithm>
#include <bit>

#include "imagekit/Pixels.h"
#include "imagekit/Readers.h"

namespace imagekit {
namespace {

constexpr unsigned kBackgroundRed = 31;
constexpr unsigned kBackgroundGreen = 127;
constexpr unsigned kBackgroundBlue = 255;

// Colour-management chunks are not applied, so they are not even parsed: a gAMA or iCCP
// chunk must not change how pixels composite.
constexpr png_byte kIgnoredChunks[] = {
    'g', 'A', 'M', 'A', '\0', 'c', 'H', 'R', 'M', '\0',
    's', 'R', 'G', 'B', '\0', 'i', 'C', 'C', 'P', '\0',
};

struct PngDecode;
void NoteFault(png_structp png, png_const_charp message);

// libpng's default handler prints the message; this one keeps it as the reason and jumps back
// to the reader.
[[noreturn]] void JumpBack(png_structp png, png_const_charp message) {
    NoteFault(png, message);
    png_longjmp(png, 1);
}
void StayQuiet(png_structp, png_const_charp) {}

unsigned Blend(unsigned foreground, unsigned background, unsigned alpha) {
    return (foreground * alpha + background * (255 - alpha) + 127) / 255;
}

// The rows arrive in the screen format's layout with a real alpha byte; composite each pixel
// and make it opaque.
void Composite(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = Row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = row[x];
            const unsigned alpha = qAlpha(pixel);
            if (alpha == 255)
                continue;
            row[x] = Rgb(Blend(qRed(pixel), kBackgroundRed, alpha),
                         Blend(qGreen(pixel), kBackgroundGreen, alpha),
                         Blend(qBlue(pixel), kBackgroundBlue, alpha));
        }
    }
}

// What survives a jump back (see the JPEG reader for why it lives outside the setjmp frame).
struct PngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const Limits* limits = nullptr;
    DecodedImage* image = nullptr;
    QImage* pixels = nullptr;
    png_uint_32 width = 0; // as the header gives them
    png_uint_32 height = 0;
    bool madeBitmap = false;
    int rowsRead = 0;
    bool interlaced = false;
    bool hasAlpha = false;
    bool finished = false;
    ReadError error = ReadError::Corrupt;
};

// Asks for 8-bit rows in the screen format's byte order with alpha; returns the number of
// passes over the rows.
int SetTransforms(png_structp png, png_infop info) {
    png_set_expand(png); // palettes, low bit depths and tRNS become 8-bit RGB(A)
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_BEFORE);
    }
    return png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ? png_set_interlace_handling(png)
                                                                   : 1;
}

PngDecode& DecodeOf(png_structp png) {
    return *static_cast<PngDecode*>(png_get_progressive_ptr(png));
}

// The first fault's words are the reason; a reason already given (too large) stays.
void NoteFault(png_structp png, png_const_charp message) {
    auto* d = static_cast<PngDecode*>(png_get_error_ptr(png));
    if (d && d->image->reason.empty() && message)
        d->image->reason = message;
}

// The header is in: check the size and ask for the row format. The bitmap waits for the first
// row.
void OnInfo(png_structp png, png_infop info) {
    PngDecode& d = DecodeOf(png);
    d.width = png_get_image_width(png, info);
    d.height = png_get_image_height(png, info);
    d.error = CheckSize(d.width, d.height, *d.limits, *d.image);
    if (d.error != ReadError::None)
        png_error(png, "too large");
    d.hasAlpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) ||
                 png_get_valid(png, info, PNG_INFO_tRNS);
    d.interlaced = SetTransforms(png, info) > 1;
    png_read_update_info(png, info);
    d.error = ReadError::Corrupt;
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(d.width) * 4)
        png_error(png, "unexpected row format");
}

// The first row is in: make the bitmap.
void MakeBitmap(png_structp png, PngDecode& d) {
    d.error = AllocateImage(d.width, d.height, *d.limits, *d.image);
    if (d.error != ReadError::None)
        png_error(png, "no memory");
    d.error = ReadError::Corrupt;
    d.madeBitmap = true;
    // Later passes of an interlaced picture fill in pixels the earlier ones left black, and
    // a cut-off one keeps black where no pass reached.
    if (d.interlaced)
        d.pixels->fill(kBlack);
}

void OnRow(png_structp png, png_bytep row, png_uint_32 y, int pass) {
    PngDecode& d = DecodeOf(png);
    if (d.limits->cancelled && d.limits->cancelled->load(std::memory_order_relaxed)) {
        d.error = ReadError::Cancelled;
        png_error(png, "cancelled");
    }
    if (!row || y >= d.height)
        return;
    if (!d.madeBitmap)
        MakeBitmap(png, d);
    png_progressive_combine_row(png, d.pixels->scanLine(static_cast<int>(y)), row);
    if (pass == 0)
        d.rowsRead = static_cast<int>(y) + 1;
}

void OnEnd(png_structp png, png_infop) {
    DecodeOf(png).finished = true;
}

// The part that libpng may jump out of. The file goes in piece by piece, `first` first, until
// the picture ends or the file does; where the file ends early the rows that its data held have
// been delivered.
void Decode(FileBytes first, const FilePieces& more, PngDecode& d) {
    if (setjmp(png_jmpbuf(d.png)) != 0)
        return;
    for (FileBytes piece = first; !piece.empty() && !d.finished; piece = more())
        png_process_data(d.png, d.info, const_cast<png_bytep>(piece.data()), piece.size());
    if (d.finished)
        d.error = ReadError::None;
}

ReadError ReadPngFrom(FileBytes first, const FilePieces& more, DecodedImage& image,
                      const Limits& limits);

} // namespace

ReadError ReadPng(FileBytes file, DecodedImage& image, const Limits& limits) {
    return ReadPngFrom(
        file, [] { return FileBytes(); }, image, limits);
}

ReadError ReadPngPieces(const FilePieces& pieces, DecodedImage& image, const Limits& limits) {
    // The signature is looked at in the first piece, which holds it unless the file is shorter.
    return ReadPngFrom(pieces(), pieces, image, limits);
}

namespace {

ReadError ReadPngFrom(FileBytes file, const FilePieces& more, DecodedImage& image,
                      const Limits& limits) {
    constexpr std::size_t kSignatureSize = 8;
    if (file.size() < kSignatureSize || png_sig_cmp(file.data(), 0, kSignatureSize) != 0)
        return Refuse(image, ReadError::NotThisFormat, "no PNG signature");
    PngDecode d;
    d.limits = &limits;
    d.image = &image;
    d.pixels = &image.pixels;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, JumpBack, StayQuiet);
    if (!d.png)
        return Refuse(image, ReadError::OutOfMemory, "no memory for libpng");
    d.info = png_create_info_struct(d.png);
    const bool madeInfo = d.info != nullptr;
    if (madeInfo) {
        png_set_keep_unknown_chunks(d.png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                    sizeof kIgnoredChunks / 5);
        png_set_progressive_read_fn(d.png, &d, OnInfo, OnRow, OnEnd);
        Decode(file, more, d);
    }
    png_destroy_read_struct(&d.png, madeInfo ? &d.info : nullptr, nullptr);
    if (!madeInfo)
        return Refuse(image, ReadError::OutOfMemory, "no memory for libpng");
    if (d.error == ReadError::Cancelled)
        return Refuse(image, d.error, "the read was given up");
    // libpng ends a file whose image data stops early (even before its first row) as if it
    // were complete: count the rows that came, not the ending.
    if (d.rowsRead == 0) {
        if (image.reason.empty())
            image.reason = kEndsBeforeFirstRow;
        return d.error == ReadError::None ? ReadError::Corrupt : d.error;
    }
    // Cut short after some rows: keep them; the rows never reached show black.
    const int height = image.pixels.height();
    if (!d.interlaced)
        FillRowsBlack(image.pixels, d.rowsRead, height);
    if (!d.interlaced && d.rowsRead < height)
        image.reason =
            EndsAfterRow(d.rowsRead, height) + (image.reason.empty() ? "" : ": ") + image.reason;
    else if (d.interlaced && !d.finished)
        image.reason = "the data ends before the last pass of its interlacing";
    else
        image.reason.clear(); // every row is there, whatever came after them
    if (d.hasAlpha && limits.keepAlpha)
        image.pixels.reinterpretAsFormat(QImage::Format_ARGB32);
    else if (d.hasAlpha)
        Composite(image.pixels);
    return ReadError::None;
}

} // namespace

} // namespace imagekit

// PNG through libpng: every colour type and bit depth, 16-bit samples cut to 8 bits, and
// transparent pixels composited over RGB(31, 127, 255) on the stored values, without gamma.

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstring>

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

struct MemorySource {
    FileBytes file;
    std::size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep buffer, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->file.size() - source->position)
        png_error(png, "truncated");
    std::memcpy(buffer, source->file.data() + source->position, length);
    source->position += length;
}

// libpng's default handler prints the message; this one only jumps back to the reader.
[[noreturn]] void JumpBack(png_structp png, png_const_charp) { png_longjmp(png, 1); }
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
    MemorySource source;
    QImage* pixels = nullptr;
    int rowsRead = 0;
    bool interlaced = false;
    bool hasAlpha = false;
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
    return png_get_interlace_type(png, info) != PNG_INTERLACE_NONE
               ? png_set_interlace_handling(png)
               : 1;
}

void Decode(const Limits& limits, PngDecode& d) {
    png_structp png = d.png;
    png_infop info = d.info;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    d.error = ReadError::TooLarge;
    if (!FitsLimits(width, height, limits))
        return;
    d.hasAlpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) ||
                 png_get_valid(png, info, PNG_INFO_tRNS);
    const int passes = SetTransforms(png, info);
    d.interlaced = passes > 1;
    png_read_update_info(png, info);
    d.error = ReadError::Corrupt;
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        return;
    d.error = AllocateImage(width, height, limits, *d.pixels);
    if (d.error != ReadError::None)
        return;
    d.error = ReadError::Corrupt;
    QImage& image = *d.pixels;
    // Later passes of an interlaced picture fill in rows the earlier ones left black.
    if (d.interlaced)
        image.fill(kBlack);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < image.height(); ++y) {
            png_read_row(png, image.scanLine(y), nullptr);
            if (pass == 0)
                d.rowsRead = y + 1;
        }
    }
    d.error = ReadError::None;
}

void Run(const Limits& limits, PngDecode& d) {
    if (setjmp(png_jmpbuf(d.png)) == 0)
        Decode(limits, d);
}

} // namespace

ReadError ReadPng(FileBytes file, DecodedImage& image, const Limits& limits) {
    constexpr std::size_t kSignatureSize = 8;
    if (file.size() < kSignatureSize || png_sig_cmp(file.data(), 0, kSignatureSize) != 0)
        return ReadError::NotThisFormat;
    PngDecode d;
    d.source.file = file;
    d.pixels = &image.pixels;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, StayQuiet);
    if (!d.png)
        return ReadError::OutOfMemory;
    d.info = png_create_info_struct(d.png);
    if (d.info) {
        png_set_read_fn(d.png, &d.source, ReadFromMemory);
        png_set_keep_unknown_chunks(d.png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                    sizeof kIgnoredChunks / 5);
        Run(limits, d);
    }
    const bool madeInfo = d.info != nullptr;
    png_destroy_read_struct(&d.png, madeInfo ? &d.info : nullptr, nullptr);
    if (!madeInfo)
        return ReadError::OutOfMemory;
    if (d.error != ReadError::None && d.rowsRead == 0)
        return d.error;
    // Cut short after some rows: keep them. An interlaced picture was filled black beforehand.
    if (d.error != ReadError::None && !d.interlaced)
        FillRowsBlack(image.pixels, d.rowsRead, image.pixels.height());
    if (d.hasAlpha)
        Composite(image.pixels);
    return ReadError::None;
}

} // namespace imagekit

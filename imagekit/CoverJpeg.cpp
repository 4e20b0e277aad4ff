// A JPEG read small, for a cover: libjpeg scales the picture while it decodes (scale_num / 8),
// to the smallest size whose longer side still reaches the cover's, so that a photo costs a
// fraction of its full decode. Pictures libjpeg cannot scale into screen pixels (CMYK, YCCK)
// are left to the full reader.

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <QtGlobal>
#include <algorithm>

#include "imagekit/Pixels.h"
#include "imagekit/Readers.h"

namespace imagekit {
namespace {

struct QuietErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<QuietErrors*>(cinfo->err)->jump, 1);
}

// Warnings, a picture cut short among them, leave the rows libjpeg makes up: a cover needs no
// more.
void IgnoreMessage(j_common_ptr, int) {}

constexpr int kScaleDenominator = 8;

// The eighths of the full size that bring the longer side to `side` pixels at least.
unsigned ScaleNumerator(JDIMENSION width, JDIMENSION height, int side) {
    const auto longer = static_cast<long long>(std::max(width, height));
    const long long eighths =
        (static_cast<long long>(side) * kScaleDenominator + longer - 1) / longer;
    return static_cast<unsigned>(std::clamp<long long>(eighths, 1, kScaleDenominator));
}

// Screen pixels straight from libjpeg: 0xAARRGGBB words, whatever the byte order.
constexpr J_COLOR_SPACE kScreenSpace =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Decodes into `image`; the libjpeg state is cleaned up by the caller, also after a jump.
ReadError Decode(jpeg_decompress_struct& cinfo, FileBytes file, int side, const Limits& limits,
                 QImage& image) {
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return ReadError::Corrupt;
    // The full picture must be one the page could show.
    if (!FitsLimits(cinfo.image_width, cinfo.image_height, limits))
        return ReadError::TooLarge;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        return ReadError::Unsupported;
    cinfo.out_color_space = kScreenSpace;
    cinfo.scale_num = ScaleNumerator(cinfo.image_width, cinfo.image_height, side);
    cinfo.scale_denom = kScaleDenominator;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    const ReadError allocated =
        AllocateImage(cinfo.output_width, cinfo.output_height, limits, image);
    if (allocated != ReadError::None)
        return allocated;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return ReadError::None;
}

} // namespace

ReadError ReadJpegForCover(FileBytes file, int side, DecodedImage& image, const Limits& limits) {
    jpeg_decompress_struct cinfo{};
    QuietErrors errors{};
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpBack;
    errors.manager.emit_message = IgnoreMessage;
    jpeg_create_decompress(&cinfo);
    ReadError result = ReadError::Corrupt;
    if (setjmp(errors.jump) == 0)
        result = Decode(cinfo, file, side, limits, image.pixels);
    jpeg_destroy_decompress(&cinfo);
    if (result != ReadError::None)
        image.pixels = QImage();
    return result;
}

} // namespace imagekit

// JPEG through libjpeg. A colour picture is reduced to 128 colours by two-pass quantisation
// with Floyd-Steinberg dithering, exactly as `djpeg -colors 128 -dither fs`; a greyscale one
// keeps its 256 levels, as plain `djpeg`; CMYK and YCCK become full-colour RGB.

#include <cstdio> // jpeglib.h needs FILE
#include <csetjmp>
#include <jpeglib.h>
#include <jerror.h>

#include <vector>

#include "imagekit/Pixels.h"
#include "imagekit/Readers.h"

namespace imagekit {
namespace {

constexpr int kQuantisedColors = 128;

// libjpeg's own error handler prints and calls exit(); this one jumps back to the reader.
struct ErrorHandler {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorHandler*>(cinfo->err)->jump, 1);
}

void StayQuiet(j_common_ptr) {}

struct ScanLimit {
    jpeg_progress_mgr manager;
    int maxScans;
};

void CheckScanCount(j_common_ptr cinfo) {
    auto* limit = reinterpret_cast<ScanLimit*>(cinfo->progress);
    const auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > limit->maxScans)
        JumpBack(cinfo);
}

// What survives a jump back: everything the decoding touches lives here, outside the frame
// that calls setjmp, so no object with a destructor is skipped and no local is left stale.
struct JpegDecode {
    jpeg_decompress_struct cinfo{};
    ErrorHandler errors{};
    ScanLimit scanLimit{};
    std::vector<JSAMPLE> row;
    QImage* pixels = nullptr;
    int rowsRead = 0;
    ReadError error = ReadError::Corrupt;
};

enum class Output { Quantised, Grey, Cmyk, AdobeCmyk };

Output ChooseOutput(jpeg_decompress_struct& cinfo) {
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        return Output::Grey;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo.out_color_space = JCS_CMYK;
        // Adobe's writers store CMYK inverted, 255 meaning no ink.
        return cinfo.saw_Adobe_marker ? Output::AdobeCmyk : Output::Cmyk;
    default:
        cinfo.out_color_space = JCS_RGB;
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = kQuantisedColors;
        cinfo.two_pass_quantize = TRUE;
        cinfo.dither_mode = JDITHER_FS;
        return Output::Quantised;
    }
}

unsigned InkToLight(unsigned ink, unsigned black) {
    return ((255 - ink) * (255 - black) + 127) / 255;
}

void ConvertRow(const jpeg_decompress_struct& cinfo, Output output, const JSAMPLE* src,
                QRgb* dst) {
    const JDIMENSION width = cinfo.output_width;
    switch (output) {
    case Output::Quantised: {
        const JSAMPARRAY map = cinfo.colormap;
        for (JDIMENSION x = 0; x < width; ++x)
            dst[x] = Rgb(map[0][src[x]], map[1][src[x]], map[2][src[x]]);
        break;
    }
    case Output::Grey:
        for (JDIMENSION x = 0; x < width; ++x)
            dst[x] = Rgb(src[x], src[x], src[x]);
        break;
    case Output::Cmyk:
    case Output::AdobeCmyk: {
        const unsigned flip = output == Output::AdobeCmyk ? 255 : 0;
        for (JDIMENSION x = 0; x < width; ++x, src += 4) {
            const unsigned k = src[3] ^ flip;
            dst[x] = Rgb(InkToLight(src[0] ^ flip, k), InkToLight(src[1] ^ flip, k),
                         InkToLight(src[2] ^ flip, k));
        }
        break;
    }
    }
}

// Valid files that this 8-bit libjpeg cannot decode: 12-bit, lossless, JPEG-LS.
bool IsUnsupportedForm(const jpeg_error_mgr& errors) {
    return errors.msg_code == JERR_BAD_PRECISION || errors.msg_code == JERR_SOF_UNSUPPORTED ||
           errors.msg_code == JERR_CONVERSION_NOTIMPL;
}

// The part that libjpeg may jump out of; returns normally only when every row was read.
void Decode(FileBytes file, const Limits& limits, JpegDecode& d) {
    jpeg_decompress_struct& cinfo = d.cinfo;
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return;
    d.error = ReadError::TooLarge;
    if (!FitsLimits(cinfo.image_width, cinfo.image_height, limits))
        return;
    const Output output = ChooseOutput(cinfo);
    d.error = ReadError::Corrupt;
    jpeg_start_decompress(&cinfo);
    if (output == Output::Quantised && (!cinfo.colormap || cinfo.out_color_components != 3))
        return;
    d.error = AllocateImage(cinfo.output_width, cinfo.output_height, limits, *d.pixels);
    if (d.error != ReadError::None)
        return;
    d.error = ReadError::Corrupt;
    d.row.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
    JSAMPROW rows[1] = {d.row.data()};
    while (cinfo.output_scanline < cinfo.output_height) {
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            return;
        ConvertRow(cinfo, output, d.row.data(), Row(*d.pixels, d.rowsRead));
        ++d.rowsRead;
    }
    d.error = ReadError::None;
}

void Run(FileBytes file, const Limits& limits, JpegDecode& d) {
    if (setjmp(d.errors.jump) == 0)
        Decode(file, limits, d);
}

} // namespace

ReadError ReadJpeg(FileBytes file, DecodedImage& image, const Limits& limits) {
    constexpr std::uint8_t kStartOfImage[] = {0xFF, 0xD8};
    if (file.size() < 2 || file[0] != kStartOfImage[0] || file[1] != kStartOfImage[1])
        return ReadError::NotThisFormat;
    auto d = std::make_unique<JpegDecode>();
    d->pixels = &image.pixels;
    d->cinfo.err = jpeg_std_error(&d->errors.manager);
    d->errors.manager.error_exit = JumpBack;
    d->errors.manager.output_message = StayQuiet;
    d->scanLimit.manager.progress_monitor = CheckScanCount;
    d->scanLimit.maxScans = limits.maxJpegScans;
    jpeg_create_decompress(&d->cinfo);
    d->cinfo.progress = &d->scanLimit.manager;
    Run(file, limits, *d);
    jpeg_destroy_decompress(&d->cinfo);
    if (d->error == ReadError::Corrupt && d->rowsRead == 0 && IsUnsupportedForm(d->errors.manager))
        return ReadError::Unsupported;
    if (d->error == ReadError::None || d->rowsRead == 0)
        return d->error;
    // Cut short after some rows: keep them.
    FillRowsBlack(image.pixels, d->rowsRead, image.pixels.height());
    return ReadError::None;
}

} // namespace imagekit

// JPEG through libjpeg. A colour picture is reduced to 128 colours by two-pass quantisation
// with Floyd-Steinberg dithering, exactly as `djpeg -colors 128 -dither fs`; a greyscale one
// keeps its 256 levels, as plain `djpeg`; CMYK and YCCK become full-colour RGB. A picture to be
// shown smaller than itself is decoded reduced by libjpeg's DCT scaling, before the colours are
// reduced, as `djpeg -scale M/8`.

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "imagekit/Pixels.h"
#include "imagekit/Readers.h"

namespace imagekit {
namespace {

constexpr int kQuantisedColors = 128;

// libjpeg's own error handler prints and calls exit(); this one jumps back to the reader.
// Where the data runs out, libjpeg would go on to make every missing row from nothing, at the
// full cost of decoding it: a small file claiming a huge picture would cost its whole area,
// twice over with two-pass quantisation. The handler notes how many rows the file held and
// jumps back instead, unless told to let libjpeg finish.
struct ErrorHandler {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool stopWhereDataEnds = true;
    bool multiScan = false;
    bool dataEnded = false;
    int rowsHeld = 0;
    int pictureHeight = 0;              // as the frame header gives it
    char message[JMSG_LENGTH_MAX] = {}; // libjpeg's words for the error that stopped it
};

ErrorHandler& HandlerOf(j_common_ptr cinfo) {
    return *reinterpret_cast<ErrorHandler*>(cinfo->err);
}

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
    std::longjmp(HandlerOf(cinfo).jump, 1);
}

[[noreturn]] void StopOnError(j_common_ptr cinfo) {
    cinfo->err->format_message(cinfo, HandlerOf(cinfo).message);
    JumpBack(cinfo);
}

void StayQuiet(j_common_ptr) {}

bool IsEndOfData(int messageCode) {
    return messageCode == JWRN_JPEG_EOF || messageCode == JWRN_HIT_MARKER;
}

// The picture's rows above the point where the data ended. A file of several scans holds its
// whole picture, if coarsely, once its first scan is complete.
int RowsHeld(const jpeg_decompress_struct& cinfo, bool multiScan) {
    if (!multiScan) // output rows, fewer than the picture's when it is decoded reduced
        return static_cast<int>(static_cast<std::int64_t>(cinfo.output_scanline) *
                                cinfo.image_height / std::max<JDIMENSION>(cinfo.output_height, 1));
    if (cinfo.input_scan_number > 1)
        return static_cast<int>(cinfo.image_height);
    const long rows = static_cast<long>(cinfo.input_iMCU_row) * cinfo.max_v_samp_factor * DCTSIZE;
    return static_cast<int>(std::min<long>(rows, cinfo.image_height));
}

// Stops libjpeg where the data ended, unless every row was there by then.
void StopWhereDataEnded(j_common_ptr cinfo) {
    ErrorHandler& handler = HandlerOf(cinfo);
    if (handler.dataEnded || !handler.stopWhereDataEnds)
        return;
    const auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    handler.rowsHeld = RowsHeld(*dinfo, handler.multiScan);
    handler.pictureHeight = static_cast<int>(dinfo->image_height);
    if (handler.rowsHeld >= handler.pictureHeight)
        return; // every row is there: libjpeg finishes the picture
    handler.dataEnded = true;
    JumpBack(cinfo);
}

void OnMessage(j_common_ptr cinfo, int level) {
    constexpr int kWarning = -1;
    if (level == kWarning && IsEndOfData(cinfo->err->msg_code))
        StopWhereDataEnded(cinfo);
}

// The arithmetic decoder reads zeros past a marker in its data without a warning. In a file of
// one scan, a marker other than a restart met while whole rows of blocks are still to come
// ends the data.
bool DataEndedAtMarker(const jpeg_decompress_struct& cinfo, bool multiScan) {
    constexpr int kFirstRestart = 0xD0, kLastRestart = 0xD7;
    const int marker = cinfo.unread_marker;
    return !multiScan && marker != 0 && (marker < kFirstRestart || marker > kLastRestart) &&
           cinfo.input_iMCU_row + 1 < cinfo.total_iMCU_rows;
}

struct ScanLimit {
    jpeg_progress_mgr manager;
    int maxScans;
    const std::atomic<bool>* cancelled;
    bool wasCancelled;
};

// Called as the passes go: the limit on the number of scans, a request to give up, and data
// that ended at a marker.
void WatchProgress(j_common_ptr cinfo) {
    auto* limit = reinterpret_cast<ScanLimit*>(cinfo->progress);
    const auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > limit->maxScans) {
        std::snprintf(HandlerOf(cinfo).message, JMSG_LENGTH_MAX, "more than %d scans",
                      limit->maxScans);
        JumpBack(cinfo);
    }
    if (limit->cancelled && limit->cancelled->load(std::memory_order_relaxed)) {
        limit->wasCancelled = true;
        std::snprintf(HandlerOf(cinfo).message, JMSG_LENGTH_MAX, "the read was given up");
        JumpBack(cinfo);
    }
    if (DataEndedAtMarker(*dinfo, HandlerOf(cinfo).multiScan))
        StopWhereDataEnded(cinfo);
}

// What survives a jump back: everything the decoding touches lives here, outside the frame
// that calls setjmp, so no object with a destructor is skipped and no local is left stale.
struct JpegDecode {
    jpeg_decompress_struct cinfo{};
    ErrorHandler errors{};
    ScanLimit scanLimit{};
    std::vector<JSAMPLE> row;
    DecodedImage* image = nullptr;
    QImage* pixels = nullptr;
    int pictureHeight = 0; // the bitmap's height; 0 for the height the file gives
    int eighths = 0;       // the scale decoded at; 0 to choose it from Limits::shownSize
    QSize pictureSize;     // as the frame header gives it
    int rowsRead = 0;
    ReadError error = ReadError::Corrupt;
};

enum class Output { Quantised, Grey, Cmyk, AdobeCmyk };

// A peek reduces no colours: the quantiser's first pass reads the whole picture before its
// first row comes out.
Output ChooseOutput(jpeg_decompress_struct& cinfo, bool reduceColours) {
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
        cinfo.quantize_colors = reduceColours ? TRUE : FALSE;
        cinfo.desired_number_of_colors = kQuantisedColors;
        cinfo.two_pass_quantize = TRUE;
        cinfo.dither_mode = JDITHER_FS;
        return Output::Quantised;
    }
}

unsigned InkToLight(unsigned ink, unsigned black) {
    return ((255 - ink) * (255 - black) + 127) / 255;
}

// The colours of a picture of one sample per pixel: the quantiser's colour map, or the grey
// levels. Indices past the map's end never come out of libjpeg.
std::array<QRgb, 256> Palette(const jpeg_decompress_struct& cinfo, Output output) {
    std::array<QRgb, 256> palette{};
    palette.fill(kBlack);
    if (output == Output::Grey) {
        for (unsigned level = 0; level < palette.size(); ++level)
            palette[level] = Rgb(level, level, level);
        return palette;
    }
    const JSAMPARRAY map = cinfo.colormap;
    const int colors = std::clamp(cinfo.actual_number_of_colors, 0, 256);
    for (int i = 0; i < colors; ++i)
        palette[i] = Rgb(map[0][i], map[1][i], map[2][i]);
    return palette;
}

void ConvertRow(const jpeg_decompress_struct& cinfo, Output output,
                const std::array<QRgb, 256>& palette, const JSAMPLE* src, QRgb* dst) {
    const JDIMENSION width = cinfo.output_width;
    switch (output) {
    case Output::Quantised:
    case Output::Grey:
        for (JDIMENSION x = 0; x < width; ++x)
            dst[x] = palette[src[x]];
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
    d.error = CheckSize(cinfo.image_width, std::max<int>(cinfo.image_height, d.pictureHeight),
                        limits, *d.image);
    if (d.error != ReadError::None)
        return;
    d.errors.multiScan = jpeg_has_multiple_scans(&cinfo);
    if (d.eighths == 0) {
        d.pictureSize =
            QSize(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
        d.eighths = limits.shownSize
                        ? DctScaleEighths(d.pictureSize, limits.shownSize(d.pictureSize))
                        : kWholeEighths;
    }
    if (d.eighths < kWholeEighths) {
        cinfo.scale_num = static_cast<unsigned>(d.eighths);
        cinfo.scale_denom = kWholeEighths;
    }
    const Output output = ChooseOutput(cinfo, !limits.peek);
    d.error = ReadError::Corrupt;
    jpeg_start_decompress(&cinfo);
    if (output == Output::Quantised && !limits.peek &&
        (!cinfo.colormap || cinfo.out_color_components != 3)) {
        std::snprintf(d.errors.message, JMSG_LENGTH_MAX, "no colour map for its colours");
        return;
    }
    const int height = d.pictureHeight ? d.pictureHeight : static_cast<int>(cinfo.output_height);
    d.row.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
    const std::array<QRgb, 256> palette = Palette(cinfo, output);
    JSAMPROW rows[1] = {d.row.data()};
    while (cinfo.output_scanline < cinfo.output_height) {
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            return;
        if (d.rowsRead == 0) { // the bitmap waits for the first row
            d.error = AllocateImage(cinfo.output_width, height, limits, *d.image);
            if (d.error != ReadError::None)
                return;
            d.error = ReadError::Corrupt;
        }
        ConvertRow(cinfo, output, palette, d.row.data(), Row(*d.pixels, d.rowsRead));
        ++d.rowsRead;
    }
    d.error = ReadError::None;
}

void Run(FileBytes file, const Limits& limits, JpegDecode& d) {
    if (setjmp(d.errors.jump) == 0)
        Decode(file, limits, d);
}

// Where the frame header keeps the picture's height, or 0 when the markers before the first
// scan hold no frame header.
std::size_t FrameHeightOffset(FileBytes file) {
    constexpr std::uint8_t kStartOfScan = 0xDA;
    std::size_t pos = 2;
    while (pos + 4 <= file.size() && file[pos] == 0xFF) {
        const std::uint8_t marker = file[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame)
            return pos + 9 <= file.size() ? pos + 5 : 0;
        if (marker == kStartOfScan)
            return 0;
        pos += 2 + (std::size_t{file[pos + 2]} << 8 | file[pos + 3]);
    }
    return 0;
}

ReadError DecodeOnce(FileBytes file, const Limits& limits, DecodedImage& image, JpegDecode& d) {
    d.image = &image;
    d.pixels = &image.pixels;
    d.cinfo.err = jpeg_std_error(&d.errors.manager);
    d.errors.manager.error_exit = StopOnError;
    d.errors.manager.output_message = StayQuiet;
    d.errors.manager.emit_message = OnMessage;
    d.scanLimit.manager.progress_monitor = WatchProgress;
    d.scanLimit.maxScans = limits.maxJpegScans;
    d.scanLimit.cancelled = limits.cancelled;
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.progress = &d.scanLimit.manager;
    Run(file, limits, d);
    jpeg_destroy_decompress(&d.cinfo);
    if (d.error != ReadError::None && image.reason.empty())
        image.reason = d.errors.message[0] ? d.errors.message : "the data is damaged";
    if (d.error == ReadError::Corrupt && d.rowsRead == 0 && IsUnsupportedForm(d.errors.manager))
        return ReadError::Unsupported;
    return d.error;
}

// The data ended before any row came out, as it does in the first of two passes: decode
// again the rows that it held, as a picture of that height, into a bitmap of the full one.
ReadError DecodeRowsHeld(FileBytes file, const Limits& limits, int rowsHeld, int pictureHeight,
                         int eighths, DecodedImage& image, JpegDecode& d) {
    const std::size_t heightAt = FrameHeightOffset(file);
    if (rowsHeld <= 0 || heightAt == 0)
        return Refuse(image, ReadError::Corrupt, kEndsBeforeFirstRow);
    std::vector<std::uint8_t> shortened(file.begin(), file.end());
    shortened[heightAt] = static_cast<std::uint8_t>(rowsHeld >> 8);
    shortened[heightAt + 1] = static_cast<std::uint8_t>(rowsHeld & 0xFF);
    d.pictureHeight = DecodedSide(pictureHeight, eighths);
    d.eighths = eighths;
    d.errors.stopWhereDataEnds = false;
    return DecodeOnce(shortened, limits, image, d);
}

// The bytes of libjpeg's whole-picture coefficient buffers, which a file of several scans
// needs: 64 coefficients of two bytes per block, the blocks of each component padded to its
// sampling factors.
std::size_t CoefficientBytes(const jpeg_decompress_struct& cinfo) {
    std::size_t bytes = 0;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& component = cinfo.comp_info[i];
        const auto padded = [](JDIMENSION blocks, int factor) {
            const auto f = static_cast<std::size_t>(std::max(factor, 1));
            return (blocks + f - 1) / f * f;
        };
        bytes += padded(component.width_in_blocks, component.h_samp_factor) *
                 padded(component.height_in_blocks, component.v_samp_factor) * DCTSIZE2 *
                 sizeof(JCOEF);
    }
    return bytes;
}

struct HeaderRead {
    jpeg_decompress_struct cinfo{};
    ErrorHandler errors{};
    std::size_t cost = 0;
};

void ReadCost(std::FILE* file, std::size_t fileBytes, const Limits& limits, HeaderRead& h) {
    jpeg_stdio_src(&h.cinfo, file);
    if (jpeg_read_header(&h.cinfo, TRUE) != JPEG_HEADER_OK)
        return;
    const QSize picture(static_cast<int>(h.cinfo.image_width),
                        static_cast<int>(h.cinfo.image_height));
    const int eighths =
        limits.shownSize ? DctScaleEighths(picture, limits.shownSize(picture)) : kWholeEighths;
    const std::size_t pixels = static_cast<std::size_t>(DecodedSide(picture.width(), eighths)) *
                               static_cast<std::size_t>(DecodedSide(picture.height(), eighths));
    constexpr std::size_t kBitmapBytes = 4, kQuantiserBytes = 3; // per pixel
    const bool quantised = h.cinfo.jpeg_color_space != JCS_GRAYSCALE &&
                           h.cinfo.jpeg_color_space != JCS_CMYK &&
                           h.cinfo.jpeg_color_space != JCS_YCCK;
    h.cost = fileBytes + pixels * (kBitmapBytes + (quantised ? kQuantiserBytes : 0)) +
             (jpeg_has_multiple_scans(&h.cinfo) ? CoefficientBytes(h.cinfo) : 0);
}

} // namespace

int DecodedSide(int side, int eighths) {
    return static_cast<int>((std::int64_t{side} * eighths + kWholeEighths - 1) / kWholeEighths);
}

int DctScaleEighths(QSize picture, QSize shown) {
    if (shown.isEmpty())
        return kWholeEighths;
    for (int eighths = 1; eighths < kWholeEighths; ++eighths)
        if (DecodedSide(picture.width(), eighths) >= shown.width() &&
            DecodedSide(picture.height(), eighths) >= shown.height())
            return eighths;
    return kWholeEighths;
}

std::size_t JpegReadingCost(const char* path, const Limits& limits) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::rewind(file);
    auto h = std::make_unique<HeaderRead>();
    h->cinfo.err = jpeg_std_error(&h->errors.manager);
    h->errors.manager.error_exit = JumpBack;
    h->errors.manager.output_message = StayQuiet;
    h->errors.stopWhereDataEnds = false;
    jpeg_create_decompress(&h->cinfo);
    if (setjmp(h->errors.jump) == 0)
        ReadCost(file, size > 0 ? static_cast<std::size_t>(size) : 0, limits, *h);
    jpeg_destroy_decompress(&h->cinfo);
    std::fclose(file);
    return h->cost;
}

ReadError ReadJpeg(FileBytes file, DecodedImage& image, const Limits& limits) {
    constexpr std::uint8_t kStartOfImage[] = {0xFF, 0xD8};
    if (file.size() < 2 || file[0] != kStartOfImage[0] || file[1] != kStartOfImage[1])
        return Refuse(image, ReadError::NotThisFormat, "no JPEG start-of-image marker");
    auto d = std::make_unique<JpegDecode>();
    ReadError error = DecodeOnce(file, limits, image, *d);
    image.pictureSize = d->pictureSize;
    if (d->errors.dataEnded && d->rowsRead == 0 && !d->scanLimit.wasCancelled) {
        const int rowsHeld = d->errors.rowsHeld;
        const int pictureHeight = d->errors.pictureHeight;
        const int eighths = d->eighths;
        d = std::make_unique<JpegDecode>();
        image.reason.clear();
        error = DecodeRowsHeld(file, limits, rowsHeld, pictureHeight, eighths, image, *d);
    }
    if (d->scanLimit.wasCancelled)
        return Refuse(image, ReadError::Cancelled, "the read was given up");
    if (d->rowsRead == 0)
        return error;
    // Cut short after some rows: keep them; the rows never reached show black.
    const int height = image.pixels.height();
    FillRowsBlack(image.pixels, d->rowsRead, height);
    image.reason.clear();
    if (d->rowsRead < height)
        image.reason = EndsAfterRow(d->rowsRead, height);
    return ReadError::None;
}

} // namespace imagekit

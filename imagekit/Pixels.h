#pragma once
// Helpers the readers share for making and filling screen bitmaps.

#include <QImage>
#include <cstdint>
#include <string>

#include "imagekit/Readers.h"

namespace imagekit {

constexpr QRgb kBlack = 0xFF000000u;

constexpr QRgb Rgb(unsigned r, unsigned g, unsigned b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Whether a picture of this size is allowed; checked before any pixel buffer is made.
inline bool FitsLimits(std::int64_t width, std::int64_t height, const Limits& limits) {
    return width > 0 && height > 0 && width <= limits.maxPixels &&
           height <= limits.maxPixels / width;
}

// How every reader turns a file down: the reason goes with the image, the error is returned.
ReadError Refuse(DecodedImage& image, ReadError error, std::string reason);

// printf-style text for a reason.
std::string ReasonText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The note on a picture kept in part: "the data ends after row 212 of 480".
std::string EndsAfterRow(std::int64_t rows, std::int64_t height);

// Why a picture whose data holds not even its first row (or first scan line, for interlaced
// and progressive forms) is refused. Its bitmap is never made: a tiny file may claim the
// largest picture there is.
constexpr const char* kEndsBeforeFirstRow = "the data ends before the first row";

// Whether a picture of this size may be made; TooLarge ("too large: W x H") when not.
ReadError CheckSize(std::int64_t width, std::int64_t height, const Limits& limits,
                    DecodedImage& image);

// Makes the screen bitmap; TooLarge or OutOfMemory, with the reason, when it cannot be had.
ReadError AllocateImage(std::int64_t width, std::int64_t height, const Limits& limits,
                        DecodedImage& image);

inline QRgb* Row(QImage& image, int y) {
    return reinterpret_cast<QRgb*>(image.scanLine(y));
}

// Paints rows [first, last) in one colour, in one step however many rows there are: the
// cost of rows a file does not hold must not grow with their number.
void FillRows(QImage& image, int first, int last, QRgb colour);

// Paints rows [first, last) black: what a picture cut short shows where its data ended.
inline void FillRowsBlack(QImage& image, int first, int last) {
    FillRows(image, first, last, kBlack);
}

} // namespace imagekit

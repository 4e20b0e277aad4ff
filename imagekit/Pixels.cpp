/*
 * Turns sizes and failures into results the readers can return, and makes and fills their bitmaps.
 * A failure leaves its words in the image's reason while the error code travels back as the return
 * value. AllocateImage runs CheckSize first, so no buffer is requested for a refused size. The new
 * pixels are not cleared, so a reader must write or fill each row before the image is shown.
 */
#include "imagekit/Pixels.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "imagekit/LargeBuffer.h"

namespace imagekit {

ReadError Refuse(DecodedImage& image, ReadError error, std::string reason) {
    image.reason = std::move(reason);
    return error;
}

// Text beyond 255 characters is cut off, still null-terminated.
std::string ReasonText(const char* format, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

std::string EndsAfterRow(std::int64_t rows, std::int64_t height) {
    return ReasonText("the data ends after row %lld of %lld", static_cast<long long>(rows),
                      static_cast<long long>(height));
}

ReadError CheckSize(std::int64_t width, std::int64_t height, const Limits& limits,
                    DecodedImage& image) {
    // Tested before the limits, because FitsLimits also rejects such sizes and they would be
    // reported as TooLarge.
    if (width <= 0 || height <= 0)
        return Refuse(image, ReadError::Corrupt,
                      ReasonText("the header gives a size of %lld x %lld",
                                 static_cast<long long>(width), static_cast<long long>(height)));
    if (!FitsLimits(width, height, limits))
        return Refuse(image, ReadError::TooLarge,
                      ReasonText("too large: %lld x %lld", static_cast<long long>(width),
                                 static_cast<long long>(height)));
    return ReadError::None;
}

ReadError AllocateImage(std::int64_t width, std::int64_t height, const Limits& limits,
                        DecodedImage& decoded) {
    if (const ReadError error = CheckSize(width, height, limits, decoded); error != ReadError::None)
        return error;
    // A peek ends here with the size noted and no bitmap; Peeked is not None, so callers stop
    // before touching pixels.
    if (limits.peek) {
        decoded.pictureSize = QSize(static_cast<int>(width), static_cast<int>(height));
        return ReadError::Peeked;
    }
    QImage& image = decoded.pixels;
    // The pixels live in a buffer of our own so that a large picture gets huge pages; the
    // image frees it when its last copy goes.
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    void* buffer = AllocateLargeBuffer(bytes);
    if (!buffer)
        return Refuse(decoded, ReadError::OutOfMemory,
                      ReasonText("no memory for %lld x %lld pixels", static_cast<long long>(width),
                                 static_cast<long long>(height)));
    image = QImage(
        static_cast<uchar*>(buffer), static_cast<int>(width), static_cast<int>(height),
        static_cast<qsizetype>(width) * 4, QImage::Format_RGB32,
        [](void* info) {
            // The size is kept beside the pointer because FreeLargeBuffer needs both.
            auto* owned = static_cast<std::pair<void*, std::size_t>*>(info);
            FreeLargeBuffer(owned->first, owned->second);
            delete owned;
        },
        new std::pair<void*, std::size_t>(buffer, bytes));
    if (image.isNull())
        return Refuse(decoded, ReadError::OutOfMemory, "no memory for the bitmap");
    return ReadError::None;
}

// The range is clamped to the image, and an empty one paints nothing.
void FillRows(QImage& image, int first, int last, QRgb colour) {
    first = std::max(first, 0);
    last = std::min(last, image.height());
    if (first >= last)
        return;
    const std::size_t width = static_cast<std::size_t>(image.width());
    // Without padding between rows, the range is one run: rows 212 to 480 at width 640 are 268 *
    // 640 = 171520 pixels. Padded rows are filled separately.
    if (static_cast<std::size_t>(image.bytesPerLine()) == width * sizeof(QRgb)) {
        std::fill_n(Row(image, first), width * static_cast<std::size_t>(last - first), colour);
        return;
    }
    for (int y = first; y < last; ++y)
        std::fill_n(Row(image, y), width, colour);
}

} // namespace imagekit

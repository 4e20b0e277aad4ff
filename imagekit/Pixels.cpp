#include "imagekit/Pixels.h"

#include <algorithm>
#include <utility>

#include "imagekit/LargeBuffer.h"

namespace imagekit {

ReadError AllocateImage(std::int64_t width, std::int64_t height, const Limits& limits,
                        QImage& image) {
    if (!FitsLimits(width, height, limits))
        return ReadError::TooLarge;
    // The pixels live in a buffer of our own so that a large picture gets huge pages; the
    // image frees it when its last copy goes.
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    void* buffer = AllocateLargeBuffer(bytes);
    if (!buffer)
        return ReadError::OutOfMemory;
    image = QImage(
        static_cast<uchar*>(buffer), static_cast<int>(width), static_cast<int>(height),
        static_cast<qsizetype>(width) * 4, QImage::Format_RGB32,
        [](void* info) {
            auto* owned = static_cast<std::pair<void*, std::size_t>*>(info);
            FreeLargeBuffer(owned->first, owned->second);
            delete owned;
        },
        new std::pair<void*, std::size_t>(buffer, bytes));
    return image.isNull() ? ReadError::OutOfMemory : ReadError::None;
}

void FillRows(QImage& image, int first, int last, QRgb colour) {
    first = std::max(first, 0);
    last = std::min(last, image.height());
    if (first >= last)
        return;
    const std::size_t width = static_cast<std::size_t>(image.width());
    if (static_cast<std::size_t>(image.bytesPerLine()) == width * sizeof(QRgb)) {
        std::fill_n(Row(image, first), width * static_cast<std::size_t>(last - first), colour);
        return;
    }
    for (int y = first; y < last; ++y)
        std::fill_n(Row(image, y), width, colour);
}

} // namespace imagekit

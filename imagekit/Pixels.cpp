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
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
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

void FillRowsBlack(QImage& image, int first, int last) {
    for (int y = std::max(first, 0); y < std::min(last, image.height()); ++y)
        std::fill_n(Row(image, y), image.width(), kBlack);
}

} // namespace imagekit

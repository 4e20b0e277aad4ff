#include "imagekit/Pixels.h"

#include <algorithm>

namespace imagekit {

ReadError AllocateImage(std::int64_t width, std::int64_t height, const Limits& limits,
                        QImage& image) {
    if (!FitsLimits(width, height, limits))
        return ReadError::TooLarge;
    image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    return image.isNull() ? ReadError::OutOfMemory : ReadError::None;
}

void FillRowsBlack(QImage& image, int first, int last) {
    for (int y = std::max(first, 0); y < std::min(last, image.height()); ++y)
        std::fill_n(Row(image, y), image.width(), kBlack);
}

} // namespace imagekit

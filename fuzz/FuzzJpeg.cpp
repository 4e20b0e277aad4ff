// Arbitrary bytes through the JPEG reader: decoded whole, decoded reduced to a size the last
// byte chooses, and their reading cost measured from a file.

#include <cstdio>
#include <string>
#include <unistd.h>

#include "FuzzImage.h"

namespace {

// The bytes as a file, for the reading cost, which reads only a file's header.
void MeasureCost(const std::uint8_t* data, std::size_t size, const imagekit::Limits& limits) {
    static const std::string path = "/tmp/fuzz-jpeg-cost-" + std::to_string(::getpid());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    imagekit::JpegReadingCost(path.c_str(), limits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzReader(imagekit::ReadJpeg, data, size);
    if (size == 0)
        return 0;
    // Shown at a side of 1 to 256 pixels, so that every scale from an eighth up is tried.
    const int side = data[size - 1] + 1;
    imagekit::Limits limits;
    limits.maxPixels = 1 << 22;
    limits.shownSize = [side](QSize) { return QSize(side, side); };
    imagekit::DecodedImage image;
    if (imagekit::ReadJpeg({data, size}, image, limits) == imagekit::ReadError::None &&
        (image.pixels.isNull() || image.pixels.format() != QImage::Format_RGB32 ||
         image.pixels.width() > image.pictureSize.width() ||
         image.pixels.height() > image.pictureSize.height()))
        __builtin_trap(); // a reduced picture is never larger than the picture itself
    MeasureCost(data, size, limits);
    return 0;
}

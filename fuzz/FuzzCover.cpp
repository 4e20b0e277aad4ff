// Arbitrary bytes through the JPEG reader of covers, which decodes at a reduced scale.

#include "FuzzImage.h"

namespace {
constexpr int kCoverSide = 180;

imagekit::ReadError ReadCover(imagekit::FileBytes file, imagekit::DecodedImage& image,
                              const imagekit::Limits& limits) {
    return imagekit::ReadJpegForCover(file, kCoverSide, image, limits);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReader(ReadCover, data, size);
}

// Arbitrary bytes through the JPEG reader.

#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReader(imagekit::ReadJpeg, data, size);
}

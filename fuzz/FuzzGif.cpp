// Arbitrary bytes through the GIF reader.

#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReader(imagekit::ReadGif, data, size);
}

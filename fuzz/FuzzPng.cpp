// Arbitrary bytes through the PNG reader.

#include "FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReader(imagekit::ReadPng, data, size);
}

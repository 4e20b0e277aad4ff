#pragma once
// One fuzz target per picture reader. The pixel limit is lowered so that a small input
// declaring a huge picture costs the fuzzer milliseconds, not a 256 MiB buffer.

#include <cstddef>
#include <cstdint>

#include "imagekit/Readers.h"

inline int FuzzReader(imagekit::ReadError (*reader)(imagekit::FileBytes, imagekit::DecodedImage&,
                                                    const imagekit::Limits&),
                      const std::uint8_t* data, std::size_t size) {
    imagekit::Limits limits;
    limits.maxPixels = 1 << 22;
    imagekit::DecodedImage image;
    if (reader({data, size}, image, limits) == imagekit::ReadError::None &&
        (image.pixels.isNull() || image.pixels.format() != QImage::Format_RGB32))
        __builtin_trap(); // a read picture always has pixels in the screen's format
    return 0;
}

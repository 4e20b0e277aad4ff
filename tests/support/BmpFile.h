/*
 * Builds the whole bitmap in memory as a byte string, headers first and then pixels; saving it is
 * the caller's job.
 */
#pragma once
// Writes simple 24-bit Windows bitmaps for tests: one colour, bottom-up rows.

#include <cstdint>
#include <string>

inline std::string SolidBmp(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Each row is padded to a multiple of four bytes, as the format requires: width 3 needs 9
    // bytes and takes 12.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes) * height;
    std::string file;
    // Low byte first, whatever the host's byte order.
    auto put16 = [&](std::uint32_t v) {
        file += static_cast<char>(v & 0xFF);
        file += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    file += "BM";
    put32(14 + 40 + pixelBytes);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(static_cast<std::uint32_t>(width));
    // A positive height is what marks the rows as bottom-up.
    put32(static_cast<std::uint32_t>(height));
    put16(1);
    put16(24);
    put32(0);
    put32(pixelBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels are stored blue first, not in parameter order.
            file += static_cast<char>(b);
            file += static_cast<char>(g);
            file += static_cast<char>(r);
        }
        file.append(static_cast<size_t>(rowBytes - width * 3), '\0');
    }
    return file;
}

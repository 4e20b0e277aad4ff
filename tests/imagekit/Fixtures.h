#pragma once
// Small pictures made in memory for the tests, each written with the format's own library
// (giflib, libjpeg, Qt's PNG writer) or, for BMP, byte by byte.

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "imagekit/Readers.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// 0xRRGGBB colours of the 2x2 pictures: top row red, green; bottom row blue, white.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

struct BmpLayout {
    int headerSize = 40;
    int bitCount = 24;
    std::uint32_t compression = 0;
    bool fileHeader = true;
    bool topDown = false;
    int width = 2;
    int height = 2;
    std::vector<std::uint32_t> palette; // 0xRRGGBB
    std::vector<std::uint32_t> masks;   // written after a 40-byte header, or inside a larger one
    Bytes pixels;                       // the pixel data as stored
};
Bytes MakeBmp(const BmpLayout& layout);

// Packs rows of pixel values (palette indices or raw pixel words) as a BMP stores them:
// `rows` from top to bottom, each padded to four bytes, written bottom-up unless topDown.
Bytes PackBmpRows(int bitCount, const std::vector<std::vector<std::uint32_t>>& rows,
                  bool topDown = false);

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint32_t> localColors; // 0xRRGGBB; empty for the global table
    int transparent = -1;
    bool interlaced = false;
    std::vector<std::uint8_t> indices; // width * height, top to bottom
};
Bytes MakeGif(int screenWidth, int screenHeight, const std::vector<std::uint32_t>& globalColors,
              const std::vector<GifFrame>& frames);

enum class JpegKind { Colour, ProgressiveColour, Grey, ArithmeticGrey, AdobeCmyk, PlainCmyk };
// `samples` holds width * height pixels of 1, 3 or 4 components as the kind needs.
Bytes MakeJpeg(JpegKind kind, int width, int height, const std::vector<std::uint8_t>& samples,
               int quality = 100);

Bytes PngOf(const QImage& image);

// A PNG of the given size whose IHDR is valid and whose image data is empty.
Bytes PngHeaderOnly(std::uint32_t width, std::uint32_t height, bool interlaced = false);

imagekit::ReadError Read(int type, const Bytes& bytes, imagekit::DecodedImage& image,
                         const imagekit::Limits& limits = {});

// 0xRRGGBB of a pixel of a decoded picture.
std::uint32_t Colour(const QImage& image, int x, int y);

Bytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);

// A fresh folder for files the test writes, without a "." in its path so that image type
// codes come from the file names alone.
std::filesystem::path ScratchFolder(const std::string& name);

} // namespace fixtures

// Each reading rule on a picture made for it.

#include <gtest/gtest.h>

#include <QColorSpace>
#include <array>
#include <set>

#include "Fixtures.h"
#include "imagekit/ImageKit.h"
#include "page/ImageType.h"

using namespace fixtures;
using imagekit::DecodedImage;
using imagekit::ReadError;

namespace {

using Quad = std::array<std::uint32_t, 4>; // top-left, top-right, bottom-left, bottom-right
// The order matches Quad. Index rows 0 1 and 2 3 pick palette entries in this same order, so any 2
// x 2 picture that decodes rightly from kPalette compares equal to this value.
constexpr Quad kFourColours = {kRed, kGreen, kBlue, kWhite};
const std::vector<std::uint32_t> kPalette = {kRed, kGreen, kBlue, kWhite};
// Rows are listed as seen on screen, top row first. PackBmpRows is told the row direction
// separately, so the table does not change for top-down files.
const std::vector<std::vector<std::uint32_t>> kIndexRows = {{0, 1}, {2, 3}};

// Reads a fixed 2 x 2 block, so the image must be at least that large. In a bigger picture it
// would sample the top left pixels, not the true corners.
Quad Corners(const QImage& image) {
    return {Colour(image, 0, 0), Colour(image, 1, 0), Colour(image, 0, 1), Colour(image, 1, 1)};
}

// One file to build and the colours it must give. A case that names no colours expects red, green,
// blue and white, so just the pictures that differ spell theirs out.
struct BmpCase {
    const char* name;
    BmpLayout layout;
    Quad expected = kFourColours;
};

// Builds an uncompressed 2 x 2 palette picture. The topDown flag goes both into the header and
// into the packing of the rows; if the two disagreed, the picture would come out upside down.
BmpLayout Indexed(int headerSize, int bitCount, bool fileHeader = true, bool topDown = false) {
    return {headerSize, bitCount, 0,        fileHeader, topDown,
            2,          2,        kPalette, {},         PackBmpRows(bitCount, kIndexRows, topDown)};
}

// Builds a bottom-up 2 x 2 picture whose pixels hold colours rather than indices. The list needs
// four values, read as top row then bottom row. Giving masks switches the compression from 0 to 3,
// bit fields. The masks do not touch the pixel values, so callers pass pixels already laid out to
// suit them.
BmpLayout Direct(int headerSize, int bitCount, const std::vector<std::uint32_t>& pixels,
                 std::vector<std::uint32_t> masks = {}) {
    return {headerSize,
            bitCount,
            masks.empty() ? 0u : 3u,
            true,
            false,
            2,
            2,
            {},
            masks,
            PackBmpRows(bitCount, {{pixels[0], pixels[1]}, {pixels[2], pixels[3]}})};
}

// The data goes into the file as given, without packing, so a case controls every run and escape
// code. Compression 1 is RLE8 and 2 is RLE4, hence the choice by bit count.
BmpLayout RunLength(int bitCount, Bytes data) {
    return {40, bitCount, bitCount == 8 ? 1u : 2u, true, false, 2, 2, kPalette, {}, data};
}

// Red, green, blue and white at full strength in each layout. In 5-5-5 red is 31 << 10 = 0x7C00;
// in 5-6-5 it is 31 << 11 = 0xF800 and green has six bits, 63 << 5 = 0x07E0.
const std::vector<std::uint32_t> k555 = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
const std::vector<std::uint32_t> k565 = {0xF800, 0x07E0, 0x001F, 0xFFFF};
const std::vector<std::uint32_t> k565Masks = {0xF800, 0x07E0, 0x001F};

// Run-length data is pairs of count and value; a count of 0 starts an escape: 0 0 ends a row, 0 1
// ends the picture, 0 2 dx dy moves, and 0 n with n of 3 or more copies n indices, padded to an
// even length. So 0 2 1 0 1 3 moves one pixel right in the bottom row and writes one white pixel,
// and 0 3 1 2 3 0 copies indices 1, 2 and 3 plus a padding byte. Four-entry mask lists end with an
// alpha mask of 0.
const BmpCase kBmpCases[] = {
    {"core header, 8 bits", Indexed(12, 8)},
    {"core header, 24 bits",
     {12, 24, 0, true, false, 2, 2, {}, {}, PackBmpRows(24, {{kRed, kGreen}, {kBlue, kWhite}})}},
    {"1 bit",
     {40, 1, 0, true, false, 2, 2, {kRed, kBlue}, {}, PackBmpRows(1, {{0, 1}, {1, 0}})},
     {kRed, kBlue, kBlue, kRed}},
    {"2 bits", Indexed(40, 2)},
    {"4 bits", Indexed(40, 4)},
    {"8 bits", Indexed(40, 8)},
    {"8 bits without file header", Indexed(40, 8, false)},
    {"8 bits top-down", Indexed(40, 8, true, true)},
    {"16 bits, default 5-5-5", Direct(40, 16, k555)},
    {"16 bits, 5-6-5 bit fields", Direct(40, 16, k565, k565Masks)},
    {"24 bits", Direct(40, 24, {kRed, kGreen, kBlue, kWhite})},
    {"32 bits, the top byte ignored",
     Direct(40, 32, {0xAAFF0000, 0x5500FF00, 0x000000FF, 0xFFFFFFFF})},
    {"32 bits, reversed bit fields",
     Direct(40, 32, {0xFF, 0xFF00, 0xFF0000, 0xFFFFFF}, {0xFF, 0xFF00, 0xFF0000})},
    {"56-byte header, masks inside", Direct(56, 16, k565, {0xF800, 0x07E0, 0x001F, 0})},
    {"108-byte header", Direct(108, 24, {kRed, kGreen, kBlue, kWhite})},
    {"124-byte header, bit fields",
     Direct(124, 32, {0xFF0000, 0xFF00, 0xFF, 0xFFFFFF}, {0xFF0000, 0xFF00, 0xFF, 0})},
    {"OS/2 2.x 64-byte header", Indexed(64, 8)},
    // Bottom row first: blue, white; then red, green.
    {"RLE8 runs", RunLength(8, {1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1})},
    {"RLE4 runs of alternating nibbles", RunLength(4, {2, 0x23, 0, 0, 2, 0x01, 0, 1})},
    // A delta skips the bottom row's first pixel and the top row is never reached: skipped
    // pixels keep palette entry 0.
    {"RLE8 delta and early end",
     RunLength(8, {0, 2, 1, 0, 1, 3, 0, 1}),
     {kRed, kRed, kRed, kWhite}},
    {"RLE8 absolute run",
     {40, 8, 1, true, false, 3, 1, kPalette, {}, {0, 3, 1, 2, 3, 0, 0, 1}},
     {kGreen, kBlue, 0, 0}},
};

TEST(BmpReader, ReadsEveryHeaderDepthAndCompression) {
    for (const BmpCase& c : kBmpCases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        ASSERT_EQ(Read(0, MakeBmp(c.layout), image), ReadError::None);
        ASSERT_EQ(image.pixels.size(), QSize(c.layout.width, c.layout.height));
        // A picture one row high has no second row to sample, so the lower half of the quad is
        // filled with zeros to match the zeros in that case's expected value.
        if (c.layout.height == 1)
            EXPECT_EQ((Quad{Colour(image.pixels, 0, 0), Colour(image.pixels, 1, 0), 0, 0}),
                      c.expected);
        else
            EXPECT_EQ(Corners(image.pixels), c.expected);
        // The pixel format is the same whatever the depth of the file, so palette and 16-bit
        // pictures must also arrive as plain 32-bit colour.
        EXPECT_EQ(image.pixels.format(), QImage::Format_RGB32);
    }
}

TEST(BmpReader, ScalesNarrowBitFieldsToFullRange) {
    // 5-bit 16 of 31 is 131.6 of 255; 1-bit fields give 0 or 255.
    DecodedImage image;
    // 0x4210 holds 16 in each of its three 5-bit fields: 16 << 10, 16 << 5 and 16.
    BmpLayout layout = Direct(40, 16, {0x4210, 0x8001, 0, 0}, {0x7C00, 0x03E0, 0x8001});
    // The masks are replaced before MakeBmp runs, while the compression of 3 that Direct chose
    // stays in the layout.
    layout.masks = {0x7C00, 0x03E0, 0x001F};
    ASSERT_EQ(Read(0, MakeBmp(layout), image), ReadError::None);
    // 16 * 255 / 31 = 131.6 rounds up to 132, which is 0x84. Truncating would give 0x83, and a
    // plain shift left by three would give 0x80.
    EXPECT_EQ(Colour(image.pixels, 0, 0), 0x848484u);
    // Red is bit 15 alone, green is bit 0 alone, and blue has an empty mask. A field with no bits
    // must read as 0, with no division by its zero maximum.
    layout = Direct(40, 16, {0x8000, 0x0001, 0, 0}, {0x8000, 0x0001, 0});
    ASSERT_EQ(Read(0, MakeBmp(layout), image), ReadError::None);
    EXPECT_EQ(Colour(image.pixels, 0, 0), 0xFF0000u);
    EXPECT_EQ(Colour(image.pixels, 1, 0), 0x00FF00u);
}

TEST(BmpReader, PaletteIndexPastTheEndIsBlack) {
    BmpLayout layout = Indexed(40, 8);
    // The pixel data still uses all four indices.
    layout.palette = {kRed, kGreen}; // indices 2 and 3 have no entry
    DecodedImage image;
    ASSERT_EQ(Read(0, MakeBmp(layout), image), ReadError::None);
    EXPECT_EQ(Corners(image.pixels), (Quad{kRed, kGreen, 0, 0}));
}

TEST(BmpReader, RefusesWhatItCannotRead) {
    // Each layout is broken in one way. NotThisFormat says the header is not a bitmap's, Corrupt
    // that its values contradict each other or the data, Unsupported that the file is a known kind
    // the reader does not take, and TooLarge that the claimed area is over the limit.
    struct Case {
        const char* name;
        BmpLayout layout;
        ReadError expected;
    };
    BmpLayout planes = Indexed(40, 8);
    Bytes planesBytes = MakeBmp(planes);
    // The file header takes 14 bytes and the plane count sits 12 bytes into the 40-byte header.
    // The field must be 1; this sets its low byte to 2. It is patched in the bytes because the
    // layout has no field for it.
    planesBytes[14 + 12] = 2;
    // The limit is 67,108,864 pixels, which is 8192 x 8192. One more column gives 8193 x 8192 =
    // 67,117,056, just over. The width of 2^31 - 1 has few rows but would overflow 32-bit
    // arithmetic on bits per row, so the size must be judged before such sums are made.
    const Case cases[] = {
        {"unknown header size", Indexed(44, 8), ReadError::NotThisFormat},
        {"zero width", {40, 24, 0, true, false, 0, 2, {}, {}, Bytes(16)}, ReadError::Corrupt},
        {"bit count 7", {40, 7, 0, true, false, 2, 2, {}, {}, Bytes(16)}, ReadError::Corrupt},
        {"RLE8 at 4 bits",
         {40, 4, 1, true, false, 2, 2, kPalette, {}, {1, 0, 0, 1}},
         ReadError::Corrupt},
        {"embedded PNG", {40, 0, 5, true, false, 2, 2, {}, {}, Bytes(16)}, ReadError::Unsupported},
        {"no pixel data", {40, 24, 0, true, false, 2, 2, {}, {}, {}}, ReadError::Corrupt},
        {"over the pixel limit",
         {40, 1, 0, true, false, 8193, 8192, {0, 0}, {}, Bytes(16)},
         ReadError::TooLarge},
        {"a width of 2^31 - 1",
         {40, 1, 0, true, false, 0x7FFFFFFF, 1, {0, 0}, {}, Bytes(16)},
         ReadError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        EXPECT_EQ(Read(0, MakeBmp(c.layout), image), c.expected);
    }
    DecodedImage image;
    EXPECT_EQ(Read(0, planesBytes, image), ReadError::Corrupt);
}

TEST(BmpReader, FileCutShortKeepsItsRowsAndShowsTheRestBlack) {
    // The rows are stored top first so that cutting the end of the file removes the bottom of the
    // picture.
    BmpLayout layout{
        40, 24, 0,  true, true,
        1,  4,  {}, {},   PackBmpRows(24, {{kRed}, {kGreen}, {kBlue}, {kWhite}}, true)};
    Bytes bytes = MakeBmp(layout);
    // A row is one 3-byte pixel padded to 4 bytes, so four rows take 16 bytes and 10 remain: two
    // whole rows and 2 bytes of the third.
    bytes.resize(bytes.size() - 6); // the last row and a half are gone
    DecodedImage image;
    ASSERT_EQ(Read(0, bytes, image), ReadError::None);
    EXPECT_EQ(Colour(image.pixels, 0, 0), kRed);
    EXPECT_EQ(Colour(image.pixels, 0, 1), kGreen);
    // The 2 bytes left of this row are not shown as a partial pixel. A row counts when all its
    // pixels are there.
    EXPECT_EQ(Colour(image.pixels, 0, 2), 0u);
    EXPECT_EQ(Colour(image.pixels, 0, 3), 0u);
}

// GIF

const std::vector<std::uint32_t> kGifColours = {kRed, kGreen, kBlue, kWhite};

TEST(GifReader, ColoursTransparencyAndInterlace) {
    // A frame lists its left, top, width and height, its own colour table (empty to use the global
    // one), its transparent index (-1 for none), whether it is interlaced, and its indices.
    struct Case {
        const char* name;
        std::vector<GifFrame> frames;
        QSize size;
        std::vector<std::uint32_t> expected; // row by row
    };
    // Ten rows give all four interlace passes something to hold: rows 0 and 8, then 4, then 2 and
    // 6, then the odd ones. Left in that stored order, the indices would read 0 0 0 2 2 1 3 1 3 1
    // instead of 0 1 2 3 0 1 2 3 0 1.
    std::vector<std::uint8_t> tenRows;
    for (int y = 0; y < 10; ++y)
        tenRows.push_back(static_cast<std::uint8_t>(y % 4));
    std::vector<std::uint32_t> tenColours;
    for (int y = 0; y < 10; ++y)
        tenColours.push_back(kGifColours[y % 4]);
    const Case cases[] = {
        {"global colour table",
         {{0, 0, 2, 2, {}, -1, false, {0, 1, 2, 3}}},
         {2, 2},
         {kRed, kGreen, kBlue, kWhite}},
        {"transparent colour shows black",
         {{0, 0, 2, 2, {}, 1, false, {0, 1, 2, 3}}},
         {2, 2},
         {kRed, 0, kBlue, kWhite}},
        {"local colour table",
         {{0, 0, 2, 1, {kWhite, kBlue}, -1, false, {0, 1}}},
         {2, 1},
         {kWhite, kBlue}},
        {"interlaced rows land in order",
         {{0, 0, 1, 10, {}, -1, true, tenRows}},
         {1, 10},
         tenColours},
        // The control extension's transparency belongs to the first image only; the last
        // image is shown at its own size with its own colours.
        {"last of several images",
         {{0, 0, 4, 4, {}, 0, false, std::vector<std::uint8_t>(16, 0)},
          {1, 1, 2, 1, {kBlue, kWhite}, -1, false, {1, 0}}},
         {2, 1},
         {kWhite, kBlue}},
        {"index past the colour table is black",
         {{0, 0, 2, 1, {kRed, kGreen}, -1, false, {1, 7}}},
         {2, 1},
         {kGreen, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        // The logical screen is 4 x 10 in each case and matches none of the expected sizes, so a
        // result sized by the screen instead of the image fails the next check.
        ASSERT_EQ(Read(2, MakeGif(4, 10, kGifColours, c.frames), image), ReadError::None);
        ASSERT_EQ(image.pixels.size(), c.size);
        std::vector<std::uint32_t> colours;
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x)
                colours.push_back(Colour(image.pixels, x, y));
        EXPECT_EQ(colours, c.expected);
    }
}

TEST(GifReader, FileCutShortKeepsItsRows) {
    // Noise, so that the data runs over many 255-byte blocks; giflib loses the block it was in.
    std::vector<std::uint8_t> noise(64 * 64);
    std::uint32_t seed = 1;
    // Steps a linear congruential generator, which wraps at 32 bits, and takes bits 29 and 30 as
    // an index from 0 to 3. High bits are used because the low bits of such a generator repeat
    // after very few steps. The fixed seed makes the file the same on every run.
    for (std::uint8_t& index : noise)
        index = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 29 & 3);
    const Bytes whole = MakeGif(64, 64, kGifColours, {{0, 0, 64, 64, {}, -1, false, noise}});
    const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    DecodedImage image;
    ASSERT_EQ(Read(2, cut, image), ReadError::None);
    ASSERT_EQ(image.pixels.size(), QSize(64, 64));
    EXPECT_EQ(Colour(image.pixels, 5, 0), kGifColours[noise[5]]);
    // No entry of the palette is black, so 0 here shows that the row was never filled, not that it
    // happened to decode to a dark colour.
    EXPECT_EQ(Colour(image.pixels, 63, 63), 0u);
}

// JPEG

std::vector<std::uint8_t> Repeat(std::initializer_list<std::uint8_t> pixel, int count) {
    // The result holds count times the length of the pixel, in interleaved order, so one helper
    // serves three-sample RGB and four-sample CMYK pictures.
    std::vector<std::uint8_t> out;
    for (int i = 0; i < count; ++i)
        out.insert(out.end(), pixel);
    return out;
}

// Gives the largest difference in any one channel, not a sum, so a tolerance applies to each
// channel by itself. For 0xFF0000 and 0xFD0300 the differences are 2, 3 and 0, and the result is
// 3. The top byte is ignored.
int Distance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

TEST(JpegReader, GreyKeepsEveryLevel) {
    // Each column has one level over all 8 rows, so columns run through 0 to 255 and the row
    // sampled below does not matter.
    std::vector<std::uint8_t> ramp;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.push_back(static_cast<std::uint8_t>(x));
    DecodedImage image;
    ASSERT_EQ(Read(1, MakeJpeg(JpegKind::Grey, 256, 8, ramp), image), ReadError::None);
    std::set<std::uint32_t> levels;
    for (int x = 0; x < 256; ++x) {
        const std::uint32_t c = Colour(image.pixels, x, 4);
        // Multiplying the low byte by 0x010101 copies it into all three channels, 0x7F becoming
        // 0x7F7F7F, so equality means the pixel is a pure grey.
        EXPECT_EQ(c, (c & 0xFF) * 0x010101u);
        // JPEG is lossy, so a level may move a little. The set below then checks that the levels
        // stay distinct and are not merged into steps.
        EXPECT_LE(Distance(c, x * 0x010101u), 2);
        levels.insert(c);
    }
    EXPECT_GT(levels.size(), 200u); // a 128-level reduction would leave at most 128
}

TEST(JpegReader, ColourIsReducedToAtMost128Colours) {
    // The red and green samples differ for every x and y, so the source has 64 * 64 = 4096
    // distinct colours, far more than the 128 allowed in the result.
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            rgb.insert(rgb.end(),
                       {std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t(255 - x * 2)});
    DecodedImage image;
    ASSERT_EQ(Read(1, MakeJpeg(JpegKind::Colour, 64, 64, rgb), image), ReadError::None);
    std::set<std::uint32_t> colours;
    long error = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t c = Colour(image.pixels, x, y);
            colours.insert(c);
            error += Distance(c, (x * 4u) << 16 | (y * 4u) << 8 | (255u - x * 2));
        }
    EXPECT_LE(colours.size(), 128u);
    // A lower bound as well, since a result collapsed to a few colours would also pass the limit
    // of 128.
    EXPECT_GT(colours.size(), 32u);
    // This is an average over the picture of each pixel's worst channel. Dithering can push single
    // pixels well away from the source, so a limit per pixel would be too strict.
    EXPECT_LT(error / (64 * 64), 16); // dithered, yet close to the picture
}

TEST(JpegReader, CmykBecomesFullColourRgb) {
    // The two kinds hold opposite values for the same ink. With inverted ink a channel is colour *
    // black / 255, so 0, 255, 255 with black 128 gives 0, 128, 128. With plain ink it is (255 -
    // ink) * (255 - black) / 255, so black 128 alone gives 127, or 0x7F.
    struct Case {
        const char* name;
        JpegKind kind;
        std::initializer_list<std::uint8_t> stored;
        std::uint32_t expected;
    };
    // Adobe's files store ink inverted: 255 means none.
    const Case cases[] = {
        {"Adobe, red", JpegKind::AdobeCmyk, {255, 0, 0, 255}, 0xFF0000},
        {"Adobe, half black", JpegKind::AdobeCmyk, {255, 255, 255, 128}, 0x808080},
        {"Adobe, cyan over half black", JpegKind::AdobeCmyk, {0, 255, 255, 128}, 0x008080},
        {"plain, red", JpegKind::PlainCmyk, {0, 255, 255, 0}, 0xFF0000},
        {"plain, half black", JpegKind::PlainCmyk, {0, 0, 0, 128}, 0x7F7F7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        // 8 x 8 pixels of one colour fill one block, which leaves compression almost no error; the
        // tolerance of 2 covers rounding.
        ASSERT_EQ(Read(1, MakeJpeg(c.kind, 8, 8, Repeat(c.stored, 64)), image), ReadError::None);
        EXPECT_LE(Distance(Colour(image.pixels, 3, 3), c.expected), 2);
    }
}

TEST(JpegReader, FileCutShortStillGivesThePicture) {
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 64 * 64; ++i)
        rgb.insert(rgb.end(), {std::uint8_t(i * 37), std::uint8_t(i / 3), std::uint8_t(i % 251)});
    const Bytes whole = MakeJpeg(JpegKind::Colour, 64, 64, rgb, 90);
    const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    DecodedImage image;
    // libjpeg ends the data where the file ends and fills in what is missing.
    ASSERT_EQ(Read(1, cut, image), ReadError::None);
    // Just the size is checked, because the content of the filled-in part is up to libjpeg.
    EXPECT_EQ(image.pixels.size(), QSize(64, 64));
}

// PNG

TEST(PngReader, CompositesOverTheBackgroundOnStoredValues) {
    struct Case {
        const char* name;
        QImage image;
        std::vector<std::uint32_t> expected;
    };
    // The background is 0x1F7FFF, as the fully transparent third pixel shows. Half-transparent red
    // over it gives 143, 127 * 127 / 255 = 63 and 255 * 127 / 255 = 127, which is 0x8F3F7F.
    QImage argb(3, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(10, 20, 30, 255));
    argb.setPixel(1, 0, qRgba(255, 0, 0, 128)); // (255*128 + 31*127)/255 = 143.4, ...
    argb.setPixel(2, 0, qRgba(0, 0, 0, 0));
    QImage deep(2, 1, QImage::Format_RGBA64);
    // Taking the high byte turns 0x12FF into 0x12, where scaling to the nearest 8-bit value would
    // give 0x13.
    deep.setPixelColor(0, 0,
                       QColor::fromRgba64(0x12FF, 0x3480, 0xFFFF, 0xFFFF)); // cut, not rounded
    // The alpha 0x80FF is cut to 0x80 = 128, so this pixel blends to the same colour as the
    // half-transparent one in the 8-bit picture.
    deep.setPixelColor(1, 0, QColor::fromRgba64(0xFFFF, 0, 0, 0x80FF));
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(200, 100, 50)});
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    // QImage shares its data until one side is changed, so setting the colour space here leaves
    // argb without one and the two cases really differ.
    QImage withGamma = argb;
    withGamma.setColorSpace(QColorSpace(QColorSpace::Primaries::SRgb, 2.2f)); // writes gAMA
    const Case cases[] = {
        {"8-bit alpha", argb, {0x0A141E, 0x8F3F7F, 0x1F7FFF}},
        {"16-bit samples", deep, {0x1234FF, 0x8F3F7F}},
        {"palette with tRNS", indexed, {0x1F7FFF, 0xC86432}},
        {"gamma chunk changes nothing", withGamma, {0x0A141E, 0x8F3F7F, 0x1F7FFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        ASSERT_EQ(Read(4, PngOf(c.image), image), ReadError::None);
        std::vector<std::uint32_t> colours;
        for (int x = 0; x < image.pixels.width(); ++x)
            colours.push_back(Colour(image.pixels, x, 0));
        EXPECT_EQ(colours, c.expected);
    }
}

TEST(PngReader, FileCutShortKeepsItsRows) {
    QImage noise(64, 64, QImage::Format_RGB32);
    // The pattern compresses poorly, so half of the file still holds many whole rows. Its last
    // pixel has a red value of 63 * 97 % 256 = 223, so black there can only mean a missing row.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noise.setPixel(x, y, qRgb(x * 97 % 256, y * 31 % 256, (x * y) % 256));
    const Bytes whole = PngOf(noise);
    const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    DecodedImage image;
    ASSERT_EQ(Read(4, cut, image), ReadError::None);
    ASSERT_EQ(image.pixels.size(), QSize(64, 64));
    EXPECT_EQ(image.pixels.pixel(7, 0), noise.pixel(7, 0));
    EXPECT_EQ(Colour(image.pixels, 63, 63), 0u);
}

// Every reader names why it turned a file down, or where a picture it kept ends.

// Damaged forms of small good pictures, made here so that each shows one fault.
namespace damaged {

// Two 24-bit pixels take 6 bytes padded to 8, so 16 bytes are exactly the two rows of the picture,
// and the compression value is the single thing out of order.
Bytes BmpWithCompression(std::uint32_t compression) {
    return MakeBmp({40, 24, compression, true, false, 2, 2, {}, {}, Bytes(16)});
}

Bytes BmpCutAfterTwoOfFourRows() {
    Bytes bytes = MakeBmp({40,
                           24,
                           0,
                           true,
                           true,
                           1,
                           4,
                           {},
                           {},
                           PackBmpRows(24, {{kRed}, {kGreen}, {kBlue}, {kWhite}}, true)});
    // Leaves 10 of the 16 pixel bytes: rows 1 and 2 are whole and row 3 is broken off, hence the
    // reason "after row 2 of 4".
    bytes.resize(bytes.size() - 6);
    return bytes;
}

QImage Noise() {
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noise.setPixel(x, y, qRgb(x * 97 % 256, y * 31 % 256, (x * y) % 256));
    return noise;
}

Bytes PngWithBadHeaderCrc() {
    Bytes bytes = PngOf(Noise());
    // The offset is 8 bytes of signature, 8 of chunk length and type, and 13 of header data.
    // Flipping all the bits is sure to change the byte, whatever the CRC was.
    bytes[8 + 8 + 13] ^= 0xFF; // the first byte of IHDR's CRC
    return bytes;
}

Bytes PngCutInHalf() {
    const Bytes whole = PngOf(Noise());
    return Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
}

Bytes JpegOf64Rows() {
    std::vector<std::uint8_t> rgb;
    // The casts wrap the values at 256 on purpose. The quick changes from pixel to pixel keep the
    // coded data long, so a cut at half the file falls inside the picture data.
    for (int i = 0; i < 64 * 64; ++i)
        rgb.insert(rgb.end(), {std::uint8_t(i * 37), std::uint8_t(i / 3), std::uint8_t(i % 251)});
    return MakeJpeg(JpegKind::Colour, 64, 64, rgb, 90);
}

Bytes JpegCutInHalf() {
    const Bytes whole = JpegOf64Rows();
    return Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
}

// The frame header's sample precision set to 12 bits, which an 8-bit libjpeg does not read.
Bytes JpegOfTwelveBits() {
    Bytes bytes = JpegOf64Rows();
    // The search starts after the two-byte start marker. A baseline frame header is FF C0, two
    // bytes of length, then the precision, which puts it at i + 4. The loop stops at the first
    // match so that nothing later is changed.
    for (std::size_t i = 2; i + 4 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 4] = 12;
            break;
        }
    return bytes;
}

} // namespace damaged

TEST(Readers, NameTheReasonForEachRefusalAndCut) {
    // An expected error of None together with a reason means the picture was kept but is
    // incomplete. The reason is compared as a prefix, so a case may leave out a row number that
    // depends on the encoder.
    struct Case {
        const char* name;
        int type;
        Bytes bytes;
        ReadError expected;
        const char* reason;
    };
    const Case cases[] = {
        {"BMP compression 4", 0, damaged::BmpWithCompression(4), ReadError::Unsupported,
         "unsupported BMP compression 4"},
        {"BMP header of 44 bytes", 0, MakeBmp(Indexed(44, 8)), ReadError::NotThisFormat,
         "no bitmap header has 44 bytes"},
        {"BMP over the limit", 0,
         MakeBmp({40, 1, 0, true, false, 8193, 8192, {0, 0}, {}, Bytes(16)}), ReadError::TooLarge,
         "too large: 8193 x 8192"},
        {"BMP cut short", 0, damaged::BmpCutAfterTwoOfFourRows(), ReadError::None,
         "the data ends after row 2 of 4"},
        {"PNG with a bad CRC", 4, damaged::PngWithBadHeaderCrc(), ReadError::Corrupt,
         "IHDR: CRC error"},
        {"PNG cut short", 4, damaged::PngCutInHalf(), ReadError::None, "the data ends after row "},
        {"JPEG cut short", 1, damaged::JpegCutInHalf(), ReadError::None,
         "the data ends after row "},
        {"JPEG of 12 bits", 1, damaged::JpegOfTwelveBits(), ReadError::Unsupported,
         "Unsupported JPEG data precision 12"},
        {"GIF that is a PNG", 2, PngOf(damaged::Noise()), ReadError::NotThisFormat,
         "no GIF signature"},
        {"whole JPEG", 1, damaged::JpegOf64Rows(), ReadError::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        EXPECT_EQ(Read(c.type, c.bytes, image), c.expected);
        // The empty reason needs its own exact comparison, because an empty prefix matches every
        // string and would let a stray message through.
        if (*c.reason == '\0')
            EXPECT_EQ(image.reason, "");
        else
            EXPECT_EQ(image.reason.rfind(c.reason, 0), 0u) << image.reason;
    }
}

// Every reader

TEST(Readers, RefuseEmptyForeignCutAndOversizedFiles) {
    QImage small(2, 2, QImage::Format_RGB32);
    small.fill(Qt::red);
    // The order here, in huge and in types must stay the same, as the loop uses one index for all
    // three. Each picture is 2 x 2, which the size and limit checks below rely on.
    const Bytes valid[] = {
        MakeBmp(Indexed(40, 8)),
        MakeJpeg(JpegKind::Colour, 2, 2, Repeat({255, 0, 0}, 4)),
        MakeGif(2, 2, kGifColours, {{0, 0, 2, 2, {}, -1, false, {0, 1, 2, 3}}}),
        PngOf(small),
    };
    Bytes hugeJpeg = valid[1];
    for (size_t i = 0; i + 8 < hugeJpeg.size(); ++i)
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) { // SOF0: height, width at +5
            // Both sizes are big-endian, so the high bytes become 0xEA and the low ones 0x60,
            // making 0xEA60 = 60000 for height and width.
            hugeJpeg[i + 5] = hugeJpeg[i + 7] = 0xEA;
            hugeJpeg[i + 6] = hugeJpeg[i + 8] = 0x60;
        }
    // Headers claiming huge areas over little or no data. Some products do not fit a signed 32-bit
    // integer, such as 60000 * 60000 = 3,600,000,000, so the area must be worked out in a wider
    // type to be refused for the right reason.
    const Bytes huge[] = {
        MakeBmp({40, 24, 0, true, false, 100000, 100000, {}, {}, Bytes(16)}),
        hugeJpeg,
        MakeGif(65535, 65535, kGifColours, {{0, 0, 65535, 65535, {}, -1, false, {}}}),
        PngHeaderOnly(30000, 30000),
    };
    const int types[] = {0, 1, 2, 4};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(types[i]);
        DecodedImage image;
        EXPECT_EQ(Read(types[i], valid[i], image), ReadError::None);
        EXPECT_EQ(image.pixels.size(), QSize(2, 2));
        EXPECT_EQ(Read(types[i], {}, image), ReadError::NotThisFormat);
        // Hands each reader the good file of the next format, the last one wrapping round to the
        // BMP. The same image object is used again, so a failed read must also work on an image
        // that already holds a picture.
        EXPECT_EQ(Read(types[i], valid[(i + 1) % 4], image), ReadError::NotThisFormat);
        EXPECT_EQ(Read(types[i], huge[i], image), ReadError::TooLarge);
        // Cut anywhere in the header: a clean refusal.
        for (size_t size = 1; size < 24; ++size) {
            const Bytes cut(valid[i].begin(), valid[i].begin() + static_cast<long>(size));
            EXPECT_NE(Read(types[i], cut, image), ReadError::None) << size;
        }
        // The pixel limit applies to the picture's area.
        EXPECT_EQ(Read(types[i], valid[i], image, {.maxPixels = 4}), ReadError::None);
        // The limit is inclusive: an area of 4 passes with a limit of 4 and is refused with a
        // limit of 3.
        EXPECT_EQ(Read(types[i], valid[i], image, {.maxPixels = 3}), ReadError::TooLarge);
    }
}

// Small files that claim tall pictures: the rows they hold come out, every row they do not
// hold is black (a missing BMP row is found at the top of a bottom-up picture), and a file that
// holds no row gives no picture.

constexpr int kTall = 1'000'000;

// A JPEG whose frame header claims `height` rows while its data holds those of the source.
Bytes WithFrameHeight(Bytes jpeg, int height) {
    // Looks for the first baseline (C0), progressive (C2) or arithmetic (C9) frame header. The
    // height is stored in 16 bits, high byte first, so it must not exceed 65535; 60000 becomes
    // 0xEA 0x60. The width and the coded data stay as they were.
    for (size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF &&
            (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2 || jpeg[i + 1] == 0xC9)) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height & 0xFF);
            break;
        }
    return jpeg;
}

Bytes CutBeforeEnd(Bytes bytes, size_t keep) {
    // A value of keep beyond the present size would lengthen the file with zeros instead of
    // cutting it.
    bytes.resize(keep);
    return bytes;
}

// Where the n-th scan of a JPEG starts (from 0), or the file's end.
size_t StartOfScan(const Bytes& jpeg, int n) {
    // The count n goes down just when a scan marker is found, because && stops before n--
    // otherwise. With n = 1 the first marker lowers it to 0 and the second one matches. Coded data
    // cannot be mistaken for a marker, since an FF byte in it is followed by a stuffed 00.
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA && n-- == 0)
            return i;
    return jpeg.size();
}

constexpr int kTallGif = 65535; // a GIF's sizes have 16 bits

// Green rows with a blue one every 8th; a little noise in the rest keeps the data from
// shrinking to a block or two, so that the cut leaves some rows whole.
Bytes TallGif(bool interlaced) {
    std::vector<std::uint8_t> indices(kTallGif, 1);
    std::uint32_t seed = 1;
    // The generator steps just on rows that are not a multiple of 8. About one in sixteen of those
    // becomes white, when the top four bits are all zero.
    for (int y = 0; y < kTallGif; ++y)
        if (y % 8 == 0)
            indices[y] = 2;
        else if (((seed = seed * 1103515245 + 12345) >> 28) == 0)
            indices[y] = 3;
    const Bytes whole =
        MakeGif(1, kTallGif, kGifColours, {{0, 0, 1, kTallGif, {}, -1, interlaced, indices}});
    return CutBeforeEnd(whole, whole.size() / 10);
}

TEST(Readers, TallClaimsGiveTheRowsTheFileHoldsAndBlack) {
    struct Case {
        const char* name;
        int type;
        Bytes file;
        QSize size;
        // Lists a few rows to sample, not all of them. An empty list asks for the other check at
        // the end of the loop, that the last row is mostly lit.
        std::vector<std::pair<int, std::uint32_t>> rows; // row, its colour in column 0
    };
    std::vector<std::uint8_t> red;
    for (int i = 0; i < 16 * 16; ++i)
        red.insert(red.end(), {255, 0, 0});
    const Bytes colourJpeg = MakeJpeg(JpegKind::Colour, 16, 16, red, 90);
    const Bytes greyJpeg =
        MakeJpeg(JpegKind::Grey, 16, 16, std::vector<std::uint8_t>(256, 200), 90);
    const Bytes arithmeticJpeg =
        MakeJpeg(JpegKind::ArithmeticGrey, 16, 16, std::vector<std::uint8_t>(256, 200), 90);
    std::vector<std::uint8_t> noise(64 * 64 * 3);
    std::uint32_t seed = 7;
    for (std::uint8_t& sample : noise)
        sample = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
    const Bytes progressive = MakeJpeg(JpegKind::ProgressiveColour, 64, 64, noise, 90);
    // The middle between the two scan starts lies inside the first scan, so the picture's lower
    // part was never coded. A cut 40 bytes past the second start leaves the first scan complete.
    const size_t firstScan = StartOfScan(progressive, 0), secondScan = StartOfScan(progressive, 1);
    // One red pixel padded to 4 bytes. Bottom-up files store the lowest row first, so these bytes
    // become row kTall - 1 there and row 0 in a top-down file. Run-length files differ: rows
    // without data keep palette entry 0, which is red here, not black.
    const Bytes oneRow = PackBmpRows(24, {{kRed}});
    // clang-format off
    const Case cases[] = {
        {"BMP bottom-up, one row of data", 0, MakeBmp({40, 24, 0, true, false, 1, kTall, {}, {}, oneRow}),
         {1, kTall}, {{0, 0}, {kTall - 2, 0}, {kTall - 1, kRed}}},
        {"BMP top-down, one row of data", 0, MakeBmp({40, 24, 0, true, true, 1, kTall, {}, {}, oneRow}),
         {1, kTall}, {{0, kRed}, {1, 0}, {kTall - 1, 0}}},
        {"BMP RLE8, ended at once: palette entry 0", 0,
         MakeBmp({40, 8, 1, true, false, 1, kTall, kPalette, {}, {0, 1}}),
         {1, kTall}, {{0, kRed}, {kTall - 1, kRed}}},
        {"BMP RLE8, its first row filled without an end", 0,
         MakeBmp({40, 8, 1, true, false, 2, kTall, kPalette, {}, {2, 1}}),
         {2, kTall}, {{0, kRed}, {kTall - 1, kGreen}}},
        {"GIF cut short", 2, TallGif(false), {1, kTallGif}, {{0, kBlue}, {8, kBlue}, {kTallGif - 1, 0}}},
        {"GIF interlaced, cut in its first pass", 2, TallGif(true), {1, kTallGif},
         {{0, kBlue}, {1, 0}, {8, kBlue}, {kTallGif - 1, 0}}},
        {"JPEG colour, quantised in two passes", 1, WithFrameHeight(colourJpeg, 60000), {16, 60000},
         {{0, kRed}, {59999, 0}}},
        {"JPEG grey", 1, WithFrameHeight(greyJpeg, 60000), {16, 60000}, {{0, 0xC8C8C8}, {59999, 0}}},
        // The arithmetic decoder reads on past the end of its data without a word.
        {"JPEG arithmetic, ending at its end marker", 1, WithFrameHeight(arithmeticJpeg, 60000),
         {16, 60000}, {{0, 0xC8C8C8}, {59999, 0}}},
        // A file of several scans holds its whole picture, if coarsely, after its first scan.
        {"JPEG progressive, cut in its first scan", 1,
         CutBeforeEnd(progressive, (firstScan + secondScan) / 2), {64, 64}, {{63, 0}}},
        {"JPEG progressive, cut in a later scan", 1, CutBeforeEnd(progressive, secondScan + 40),
         {64, 64}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        ASSERT_EQ(Read(c.type, c.file, image), ReadError::None);
        ASSERT_EQ(image.pixels.size(), c.size);
        // The tolerance of 8 allows for JPEG loss and for the reduction of colours, while still
        // telling red, grey and black well apart.
        for (const auto& [y, colour] : c.rows)
            EXPECT_LE(Distance(Colour(image.pixels, 0, y), colour), 8) << "row " << y;
        if (c.rows.empty()) { // the whole picture: its last row is not left black
            int lit = 0;
            for (int x = 0; x < c.size.width(); ++x)
                lit += Colour(image.pixels, x, c.size.height() - 1) != 0;
            EXPECT_GT(lit, c.size.width() / 2);
        }
    }
}

// A BMP whose file header puts its pixels where the file ends: 58 bytes claiming the largest
// picture the kit takes, 1 x 67,108,864, with 4 bytes between the headers and the end.
Bytes BmpOfTheLargestClaimWithoutPixels() {
    // The height equals the pixel limit and the width is 1, so the claim is exactly allowed and
    // the refusal has to come from the missing data, not from TooLarge.
    Bytes bmp =
        MakeBmp({40, 24, 0, true, false, 1, static_cast<int>(imagekit::kMaxPixels), {}, {}, {}});
    bmp.resize(bmp.size() + 4);
    // 14 + 40 + 4 = 58 fits in one byte, so writing the low byte of each little-endian field is
    // enough. The pixel offset then equals the file size, and the 4 added bytes do not count as a
    // row.
    const auto size = static_cast<std::uint8_t>(bmp.size());
    bmp[2] = bmp[10] = size; // the file's size and where its pixels start
    return bmp;
}

// A GIF that ends after its image's descriptor and the size of its first code.
Bytes GifEndingBeforeItsCodes(bool interlaced) {
    const Bytes whole =
        MakeGif(1, kTallGif, kGifColours,
                {{0, 0, 1, kTallGif, {}, -1, interlaced, std::vector<std::uint8_t>(kTallGif, 1)}});
    constexpr size_t kScreen = 13, kDescriptor = 10;
    // Bit 7 of the screen's flags says whether a global table follows, and the low three bits n
    // give 2 << n entries of 3 bytes. Four colours have n = 1, so 3 * 4 = 12 bytes, and the cut
    // falls at 13 + 12 + 10 + 1 = 36.
    const size_t colourTable = whole[10] & 0x80 ? 3 * (size_t{2} << (whole[10] & 7)) : 0;
    return CutBeforeEnd(whole, kScreen + colourTable + kDescriptor + 1);
}

TEST(Readers, TallClaimsWithoutOneRowOfDataGiveNoPicture) {
    const std::vector<std::uint8_t> grey(16 * 16 * 3, 128);
    const Bytes jpeg = WithFrameHeight(MakeJpeg(JpegKind::Colour, 16, 16, grey), 8192);
    const Bytes greyJpeg = WithFrameHeight(
        MakeJpeg(JpegKind::Grey, 16, 16, std::vector<std::uint8_t>(256, 200), 90), 60000);
    // A scan header has a 2-byte marker, a 2-byte length, a component count, 2 bytes per component
    // and 3 closing bytes: 8 + 3 * 2 = 14 for colour and 8 + 2 = 10 for grey. Cutting there leaves
    // no coded data at all.
    constexpr size_t kColourScanHeader = 14, kGreyScanHeader = 10;
    // The claimed sizes are within the pixel limit, so each file gets past the size check and must
    // fail for want of a row. In the BMP cases 5 of the 6 bytes of a row are present, or a run
    // covers 2 of its 4 pixels.
    struct Case {
        const char* name;
        int type;
        Bytes file;
    };
    // clang-format off
    const Case cases[] = {
        {"BMP whose pixels start at its end", 0, BmpOfTheLargestClaimWithoutPixels()},
        {"BMP ending in its first row", 0,
         CutBeforeEnd(MakeBmp({40, 24, 0, true, false, 2, kTall, {}, {}, PackBmpRows(24, {{kRed, kRed}})}), 14 + 40 + 5)},
        {"BMP RLE8 ending in its first row", 0,
         MakeBmp({40, 8, 1, true, false, 4, kTall, kPalette, {}, {2, 1}})},
        {"GIF ending before its codes", 2, GifEndingBeforeItsCodes(false)},
        {"GIF interlaced, ending before its codes", 2, GifEndingBeforeItsCodes(true)},
        {"JPEG ending in its scan header", 1, CutBeforeEnd(jpeg, StartOfScan(jpeg, 0) + kColourScanHeader)},
        {"JPEG grey, ending after its scan header", 1,
         CutBeforeEnd(greyJpeg, StartOfScan(greyJpeg, 0) + kGreyScanHeader)},
        {"PNG without image data", 4, PngHeaderOnly(1, kTall)},
        {"PNG interlaced, without image data", 4, PngHeaderOnly(1, kTall, true)},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage image;
        EXPECT_EQ(Read(c.type, c.file, image), ReadError::Corrupt);
        EXPECT_EQ(image.reason, "the data ends before the first row");
        EXPECT_TRUE(image.pixels.isNull()); // no bitmap was made for the claimed size
    }
}

// CImageDededu and the image type rule

TEST(CImageDededu, GivesABitmapOnlyForAPictureReadAsItsType) {
    const auto folder = ScratchFolder("imagekit-files");
    QImage small(3, 2, QImage::Format_RGB32);
    small.fill(qRgb(1, 2, 3));
    WriteFileBytes(folder / "good.png", PngOf(small));
    WriteFileBytes(folder / "png-named.jpg", PngOf(small));
    WriteFileBytes(folder / "empty.png", {});
    std::filesystem::create_directory(folder / "folder.png");

    // An image that has loaded nothing must give no bitmap, just as one whose load failed.
    CImageDededu fresh;
    EXPECT_EQ(fresh.CreateBitmap(), nullptr);

    struct Case {
        const char* file;
        int type;
    };
    // The type passed in decides which reader runs, not the file's name or content, so a good PNG
    // still fails as a JPEG, as no type, or as type 3, which has no reader. An empty file, a
    // folder and a missing file must fail quietly as well.
    const Case failures[] = {{"png-named.jpg", IMAGETYPE_JPEG}, {"empty.png", IMAGETYPE_PNG},
                             {"folder.png", IMAGETYPE_PNG},     {"missing.png", IMAGETYPE_PNG},
                             {"good.png", IMAGETYPE_NONE},      {"good.png", 3}};
    for (const Case& c : failures) {
        SCOPED_TRACE(c.file);
        CImageDededu image;
        EXPECT_EQ(image.LoadFile((folder / c.file).c_str(), c.type), 0);
        EXPECT_EQ(image.CreateBitmap(), nullptr);
    }

    // Declared outside the block so that it is still there after the image is destroyed. The
    // caller owns what CreateBitmap returns, hence the unique_ptr.
    std::unique_ptr<CBitmap> bitmap;
    {
        CImageDededu image;
        EXPECT_NE(image.LoadFile((folder / "good.png").c_str(), IMAGETYPE_PNG), 0);
        bitmap.reset(image.CreateBitmap());
        // A failed read afterwards leaves the image without pixels.
        EXPECT_EQ(image.LoadFile((folder / "missing.png").c_str(), IMAGETYPE_PNG), 0);
        EXPECT_EQ(image.CreateBitmap(), nullptr);
    }
    ASSERT_NE(bitmap, nullptr); // and it outlives the image
    BITMAP record{};
    ASSERT_NE(bitmap->GetObject(sizeof record, &record), 0);
    EXPECT_EQ(record.bmWidth, 3);
    EXPECT_EQ(record.bmHeight, 2);
    // The last pixel of the 3 x 2 picture, read after the image is gone, shows that the bitmap
    // holds its own pixels rather than pointing at the image's.
    EXPECT_EQ(bitmap->Image()->pixel(2, 1), qRgb(1, 2, 3));
    std::filesystem::remove_all(folder);
}

TEST(ImageTypeFromName, FirstDotLowerCasedWholeExtension) {
    // Everything after the first dot is the extension, so "my.cat.png" yields "cat.png", which is
    // no known type, and a dot in a folder name or a leading ".\\" spoils the match too. An empty
    // extension after a dot counts as BMP, while a name with no dot has no type. A trailing space
    // is not trimmed.
    const std::pair<const char*, int> cases[] = {
        {"cat.JPG", IMAGETYPE_JPEG},
        {"cat.jpeg", IMAGETYPE_JPEG},
        {"cat.gif", IMAGETYPE_GIF},
        {"cat.png", IMAGETYPE_PNG},
        {"cat.bmp", IMAGETYPE_BMP},
        {"cat.", IMAGETYPE_BMP},
        {"cat.Bmp", IMAGETYPE_BMP},
        {"cat", IMAGETYPE_NONE},
        {"cat.tif", IMAGETYPE_NONE},
        {"my.cat.png", IMAGETYPE_NONE},
        {".\\pics\\cat.gif", IMAGETYPE_NONE},
        {"pics.old\\cat.jpg", IMAGETYPE_NONE},
        {"", IMAGETYPE_NONE},
        {"cat.jpg ", IMAGETYPE_NONE},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(ImageTypeFromName(name), type) << name;
}

} // namespace

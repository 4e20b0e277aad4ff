// Windows and OS/2 bitmaps, with or without the 14-byte "BM" file header.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "imagekit/Pixels.h"
#include "imagekit/Readers.h"

namespace imagekit {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
// The sizes of the info header that name its form.
constexpr std::uint32_t kCoreHeaderSize = 12;     // OS/2 1.x: 16-bit sizes, 3-byte palette
constexpr std::uint32_t kOs2ShortHeaderSize = 16; // OS/2 2.x, cut after the bit count
constexpr std::uint32_t kInfoHeaderSize = 40;     // Windows 3
constexpr std::uint32_t kMasksInHeaderSize = 52;  // from here on the masks are in the header
constexpr std::uint32_t kAlphaMaskInHeaderSize = 56;
constexpr std::uint32_t kOs2HeaderSize = 64;
constexpr std::uint32_t kV4HeaderSize = 108; // adds colour space and gamma
constexpr std::uint32_t kV5HeaderSize = 124; // adds an ICC profile

enum Compression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6,
};

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (!mask)
            return;
        shift = std::countr_zero(mask);
        bits = 32 - shift - std::countl_zero(mask); // span from the lowest to the highest bit
    }
    unsigned Extract(std::uint32_t pixel) const {
        if (!bits)
            return 0;
        const std::uint64_t value = (pixel & mask) >> shift;
        const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
        return static_cast<unsigned>((value * 255 + max / 2) / max);
    }
};

struct BmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0; // always positive; topDown says which way rows run
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kRgb;
    std::array<std::uint32_t, 3> masks{};
    std::array<QRgb, 256> palette{};
    std::size_t pixelOffset = 0;
};

void DefaultMasks(BmpHeader& header) {
    if (header.bitCount == 16)
        header.masks = {0x7C00, 0x03E0, 0x001F};
    else if (header.bitCount == 32)
        header.masks = {0xFF0000, 0x00FF00, 0x0000FF};
}

bool IsKnownCompression(std::uint32_t compression) {
    return compression <= kBitFields || compression == kAlphaBitFields;
}

bool CompressionFits(const BmpHeader& header) {
    switch (header.compression) {
    case kRgb:
        return true;
    case kRle8:
        return header.bitCount == 8 && !header.topDown;
    case kRle4:
        return header.bitCount == 4 && !header.topDown;
    case kBitFields:
    case kAlphaBitFields:
        return header.bitCount == 16 || header.bitCount == 32;
    default:
        return false;
    }
}

enum class HeaderForm { Core, Os2, Windows };

// Each step of reading the headers refuses the file with its reason, or leaves `pos` after
// what it read.
struct HeaderReader {
    FileBytes file;
    DecodedImage& image;
    BmpHeader& header;
    std::size_t pos = 0;
    std::size_t fileOffset = 0; // of the pixels, as the file header gives it; 0 without one
    std::uint32_t headerSize = 0;
    HeaderForm form = HeaderForm::Windows;
    std::uint32_t colorsUsed = 0;

    const std::uint8_t* At(std::size_t offset) const { return file.data() + offset; }
    std::size_t Left() const { return file.size() - pos; }
    ReadError Corrupt(std::string reason) { return Refuse(image, ReadError::Corrupt, reason); }
    ReadError Unsupported(std::string reason) {
        return Refuse(image, ReadError::Unsupported, reason);
    }

    // The optional 14-byte "BM" header, which gives where the pixels start.
    ReadError FileHeader() {
        if (file.size() < 2 || file[0] != 'B' || file[1] != 'M')
            return ReadError::None;
        if (file.size() < kFileHeaderSize)
            return Corrupt("the file header is cut short");
        fileOffset = U32(At(10));
        pos = kFileHeaderSize;
        return ReadError::None;
    }

    // The info header's size names its form.
    ReadError HeaderSize() {
        if (Left() < 4)
            return Refuse(image, ReadError::NotThisFormat, "no bitmap header");
        headerSize = U32(At(pos));
        switch (headerSize) {
        case kCoreHeaderSize:
            form = HeaderForm::Core;
            break;
        case kOs2ShortHeaderSize:
        case kOs2HeaderSize:
            form = HeaderForm::Os2;
            break;
        case kInfoHeaderSize:
        case kMasksInHeaderSize:
        case kAlphaMaskInHeaderSize:
        case kV4HeaderSize:
        case kV5HeaderSize:
            form = HeaderForm::Windows;
            break;
        default:
            return Refuse(image, ReadError::NotThisFormat,
                          ReasonText("no bitmap header has %u bytes", headerSize));
        }
        if (Left() < headerSize)
            return Corrupt(ReasonText("the %u-byte bitmap header is cut short", headerSize));
        return ReadError::None;
    }

    // Size, planes, bit count and compression.
    ReadError InfoHeader() {
        const std::uint8_t* h = At(pos);
        int planes = 0;
        if (form == HeaderForm::Core) {
            header.width = U16(h + 4);
            header.height = U16(h + 6);
            planes = U16(h + 8);
            header.bitCount = U16(h + 10);
        } else {
            header.width = static_cast<std::int32_t>(U32(h + 4));
            const std::int64_t height = static_cast<std::int32_t>(U32(h + 8));
            header.topDown = height < 0;
            header.height = height < 0 ? -height : height;
            planes = U16(h + 12);
            header.bitCount = U16(h + 14);
            if (headerSize >= kInfoHeaderSize) {
                header.compression = U32(h + 16);
                colorsUsed = U32(h + 32);
            }
        }
        if (planes != 1)
            return Corrupt(ReasonText("the header gives %d colour planes, not 1", planes));
        if (header.width <= 0 || header.height <= 0)
            return Corrupt(ReasonText("the header gives a size of %lld x %lld",
                                      static_cast<long long>(header.width),
                                      static_cast<long long>(header.height)));
        return ReadError::None;
    }

    // The forms read here: bit counts and compressions that fit each other.
    ReadError Form() {
        // OS/2 2.x reuses codes 3 and 4 for Huffman and RLE24, which are not read here.
        if (form == HeaderForm::Os2 && header.compression > kRle4)
            return Unsupported(
                ReasonText("unsupported OS/2 BMP compression %u", header.compression));
        if (!IsKnownCompression(header.compression)) // embedded JPEG or PNG, RLE24, CMYK forms
            return Unsupported(ReasonText("unsupported BMP compression %u", header.compression));
        switch (header.bitCount) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        case 64:
            return Unsupported("unsupported BMP of 64 bits per pixel");
        default:
            return Corrupt(ReasonText("%d bits per pixel", header.bitCount));
        }
        if (!CompressionFits(header))
            return Corrupt(ReasonText("compression %u does not go with %d bits per pixel%s",
                                      header.compression, header.bitCount,
                                      header.topDown ? " and top-down rows" : ""));
        pos += headerSize;
        return ReadError::None;
    }

    // Bit-field masks: in the header from 52 bytes on, else after it.
    ReadError Masks() {
        DefaultMasks(header);
        if (header.compression != kBitFields && header.compression != kAlphaBitFields)
            return ReadError::None;
        if (headerSize >= kMasksInHeaderSize) {
            const std::uint8_t* h = At(pos - headerSize);
            header.masks = {U32(h + 40), U32(h + 44), U32(h + 48)};
            return ReadError::None;
        }
        // A 40-byte header is followed by the masks: three, or four with alpha.
        const std::size_t maskBytes = header.compression == kAlphaBitFields ? 16 : 12;
        if (Left() < maskBytes)
            return Corrupt("the colour masks are cut short");
        header.masks = {U32(At(pos)), U32(At(pos + 4)), U32(At(pos + 8))};
        pos += maskBytes;
        return ReadError::None;
    }

    // The palette of a picture of at most 8 bits per pixel, then where the pixels start.
    ReadError PaletteAndPixels() {
        std::size_t paletteEnd = pos;
        const std::size_t size = file.size();
        if (header.bitCount <= 8) {
            const std::uint32_t maxColors = 1u << header.bitCount;
            std::uint32_t colors =
                colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
            const std::size_t entrySize = form == HeaderForm::Core ? 3 : 4;
            // A palette that runs into the pixels or past the end keeps the entries it has.
            const std::size_t limit = fileOffset > pos && fileOffset <= size ? fileOffset : size;
            colors = static_cast<std::uint32_t>(
                std::min<std::size_t>(colors, (limit - std::min(limit, pos)) / entrySize));
            for (std::uint32_t i = 0; i < colors; ++i) {
                const std::uint8_t* entry = At(pos + i * entrySize);
                header.palette[i] = Rgb(entry[2], entry[1], entry[0]);
            }
            // Indices past the palette show black.
            std::fill(header.palette.begin() + colors, header.palette.end(), kBlack);
            paletteEnd = pos + colors * entrySize;
        }
        // Without a usable offset in the file header the pixels follow the palette. One at the
        // file's very end is usable: the file holds no pixels.
        header.pixelOffset =
            fileOffset >= paletteEnd && fileOffset <= size ? fileOffset : paletteEnd;
        if (header.pixelOffset >= size)
            return Corrupt(kEndsBeforeFirstRow);
        return ReadError::None;
    }
};

// Parses the headers, the masks and the palette; the pixels are checked as they are read.
ReadError ParseHeader(FileBytes file, BmpHeader& header, DecodedImage& image) {
    HeaderReader reader{file, image, header};
    for (ReadError (HeaderReader::*step)() :
         {&HeaderReader::FileHeader, &HeaderReader::HeaderSize, &HeaderReader::InfoHeader,
          &HeaderReader::Form, &HeaderReader::Masks, &HeaderReader::PaletteAndPixels})
        if (const ReadError error = (reader.*step)(); error != ReadError::None)
            return error;
    return ReadError::None;
}

// Row r of the file (rows are stored bottom-up unless topDown) is row y of the picture.
int PictureRow(const BmpHeader& header, std::int64_t fileRow) {
    return static_cast<int>(header.topDown ? fileRow : header.height - 1 - fileRow);
}

void ConvertRow(const BmpHeader& header, const std::array<Channel, 3>& channels,
                const std::uint8_t* src, QRgb* dst) {
    const int width = static_cast<int>(header.width);
    switch (header.bitCount) {
    case 1:
    case 2:
    case 4: {
        const int bits = header.bitCount;
        const int perByte = 8 / bits;
        const unsigned mask = (1u << bits) - 1;
        for (int x = 0; x < width; ++x) {
            const int shift = 8 - bits * (x % perByte + 1);
            dst[x] = header.palette[(src[x / perByte] >> shift) & mask];
        }
        break;
    }
    case 8:
        for (int x = 0; x < width; ++x)
            dst[x] = header.palette[src[x]];
        break;
    case 24:
        for (int x = 0; x < width; ++x, src += 3)
            dst[x] = Rgb(src[2], src[1], src[0]);
        break;
    case 16:
    case 32: {
        const int bytes = header.bitCount / 8;
        for (int x = 0; x < width; ++x, src += bytes) {
            const std::uint32_t pixel = bytes == 2 ? U16(src) : U32(src);
            dst[x] = Rgb(channels[0].Extract(pixel), channels[1].Extract(pixel),
                         channels[2].Extract(pixel));
        }
        break;
    }
    }
}

std::uint64_t Stride(const BmpHeader& header) {
    return (static_cast<std::uint64_t>(header.width) * header.bitCount + 31) / 32 * 4;
}

// The whole rows of uncompressed pixels the file holds, at most the picture's height.
std::uint64_t RowsHeld(FileBytes file, const BmpHeader& header) {
    const std::uint64_t available = file.size() - header.pixelOffset;
    return std::min<std::uint64_t>(header.height, available / Stride(header));
}

ReadError ReadUncompressed(FileBytes file, const BmpHeader& header, std::uint64_t rows,
                           DecodedImage& decoded) {
    QImage& image = decoded.pixels;
    const std::uint64_t stride = Stride(header);
    const std::array<Channel, 3> channels{Channel(header.masks[0]), Channel(header.masks[1]),
                                          Channel(header.masks[2])};
    const std::uint8_t* src = file.data() + header.pixelOffset;
    for (std::uint64_t r = 0; r < rows; ++r, src += stride)
        ConvertRow(header, channels, src, Row(image, PictureRow(header, r)));
    // A file cut short keeps the rows it has; the rows it never reached show black. They are
    // the picture's last rows, or its first ones when the rows run bottom-up.
    const int missing = static_cast<int>(header.height - static_cast<std::int64_t>(rows));
    const int firstMissing = header.topDown ? static_cast<int>(rows) : 0;
    FillRowsBlack(image, firstMissing, firstMissing + missing);
    if (missing > 0)
        decoded.reason = EndsAfterRow(static_cast<std::int64_t>(rows), header.height);
    return ReadError::None;
}

// Walks run-length data, bottom-up, handing `put` each pixel it sets (column, file row, palette
// index) until `done(column, file row)`. True when it stopped there or at the end-of-picture
// marker; false when the data ran out first.
template <typename Put, typename Done>
bool WalkRunLength(FileBytes file, const BmpHeader& header, const Put& put, const Done& done) {
    const bool four = header.compression == kRle4;
    const std::uint8_t* p = file.data() + header.pixelOffset;
    const std::uint8_t* end = file.data() + file.size();
    std::int64_t x = 0;
    std::int64_t row = 0;
    while (!done(x, row)) {
        if (end - p < 2)
            return false;
        const unsigned count = p[0];
        const unsigned value = p[1];
        p += 2;
        if (count > 0) { // a run of one value, or two alternating nibbles
            for (unsigned i = 0; i < count; ++i, ++x)
                put(x, row, four ? (i % 2 ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of picture
            return true;
        } else if (value == 2) { // delta
            if (end - p < 2)
                return false;
            x += p[0];
            row += p[1];
            p += 2;
        } else { // absolute: `value` pixels follow, padded to a 16-bit boundary
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const std::size_t padded = (bytes + 1) & ~std::size_t{1};
            if (static_cast<std::size_t>(end - p) < bytes)
                return false;
            for (unsigned i = 0; i < value; ++i, ++x)
                put(x, row, four ? (i % 2 ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
            p += std::min(padded, static_cast<std::size_t>(end - p));
        }
    }
    return true;
}

// Whether run-length data reaches past its first row: ends it, fills it or ends the picture.
bool RunLengthReachesFirstRow(FileBytes file, const BmpHeader& header) {
    return WalkRunLength(
        file, header, [](std::int64_t, std::int64_t, unsigned) {},
        [&](std::int64_t x, std::int64_t row) { return row > 0 || x >= header.width; });
}

// Run-length data, bottom-up. Pixels the data skips (by a delta, an early end of line or an
// early end of the data) keep palette entry 0, as in a freshly cleared bitmap.
void ReadRunLength(FileBytes file, const BmpHeader& header, QImage& image) {
    const int width = static_cast<int>(header.width);
    const std::int64_t height = header.height;
    FillRows(image, 0, image.height(), header.palette[0]);
    WalkRunLength(
        file, header,
        [&](std::int64_t x, std::int64_t row, unsigned index) {
            if (x < width && row < height)
                Row(image, PictureRow(header, row))[x] = header.palette[index];
        },
        [&](std::int64_t, std::int64_t row) { return row >= height; });
}

} // namespace

ReadError ReadBmp(FileBytes file, DecodedImage& image, const Limits& limits) {
    BmpHeader header;
    if (const ReadError error = ParseHeader(file, header, image); error != ReadError::None)
        return error;
    if (const ReadError error = CheckSize(header.width, header.height, limits, image);
        error != ReadError::None)
        return error;
    // The bitmap is made only once the data is known to hold a row of it.
    const bool runLength = header.compression == kRle8 || header.compression == kRle4;
    const std::uint64_t rows = runLength ? 0 : RowsHeld(file, header);
    if (runLength ? !RunLengthReachesFirstRow(file, header) : rows == 0)
        return Refuse(image, ReadError::Corrupt, kEndsBeforeFirstRow);
    if (const ReadError error = AllocateImage(header.width, header.height, limits, image);
        error != ReadError::None)
        return error;
    if (runLength) {
        ReadRunLength(file, header, image.pixels);
        return ReadError::None;
    }
    return ReadUncompressed(file, header, rows, image);
}

} // namespace imagekit

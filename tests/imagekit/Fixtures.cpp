/*
 * Builds picture files in memory as byte vectors and hands such bytes to the imagekit readers. BMP
 * files and bare PNG chunks are put together number by number with the small Put helpers, while
 * giflib, libjpeg and Qt encode the rest. PackBmpRows makes the pixel block that a BmpLayout
 * carries into MakeBmp, which copies it unchecked, so a test can pair any header with any pixels.
 * Read then decodes a result and Colour picks out single pixels for comparison. The file helpers
 * at the end serve tests that need real paths.
 */
#include "Fixtures.h"

#include <QBuffer>
#include <cstdio> // jpeglib.h needs FILE
#include <fstream>
#include <gif_lib.h>
#include <iterator>
#include <jpeglib.h>
#include <stdexcept>
#include <unistd.h>
#include <zlib.h>

namespace fixtures {
namespace {

// Low byte first, as BMP stores its numbers. Bits above the sixteenth are dropped: 0x12345 is
// written as 45 23.
void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutBe32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((v >> shift) & 0xFF);
}

// The output callback for giflib. UserData is the Bytes pointer MakeGif passes to EGifOpen, and
// returning the full length tells giflib that the write succeeded.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Turns 0xRRGGBB values into a giflib colour table that the caller must free. An empty list gives
// null, which giflib takes as no table.
ColorMapObject* ColourMap(const std::vector<std::uint32_t>& colours) {
    if (colours.empty())
        return nullptr;
    // GIF tables hold a power of two entries, at least two, and GifMakeMapObject refuses other
    // counts. Three colours therefore get a table of four, the spare entry staying black.
    int size = 2;
    while (size < static_cast<int>(colours.size()))
        size *= 2;
    std::vector<GifColorType> entries(static_cast<size_t>(size));
    for (size_t i = 0; i < colours.size(); ++i)
        entries[i] = {static_cast<GifByteType>(colours[i] >> 16),
                      static_cast<GifByteType>(colours[i] >> 8),
                      static_cast<GifByteType>(colours[i])};
    return GifMakeMapObject(size, entries.data());
}

void PutPngChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so its start is marked after
    // the length is written.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, static_cast<std::uint32_t>(
                     crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

} // namespace

// Below 8 bits the leftmost pixel takes the highest bits of a byte: at 4 bits the row 1, 2, 3
// becomes 12 30, then two zero bytes of padding. Values must fit in bitCount bits, or they spill
// into the pixel to their left. From 8 bits up each value is written low byte first, so 0xFF0000
// at 24 bits is stored as 00 00 FF: blue, green, red.
Bytes PackBmpRows(int bitCount, const std::vector<std::vector<std::uint32_t>>& rows, bool topDown) {
    Bytes out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[topDown ? i : rows.size() - 1 - i];
        Bytes packed;
        if (bitCount < 8) {
            packed.assign((row.size() * bitCount + 7) / 8, 0);
            for (size_t x = 0; x < row.size(); ++x)
                packed[x * bitCount / 8] |=
                    static_cast<std::uint8_t>(row[x] << (8 - bitCount - x * bitCount % 8));
        } else {
            for (std::uint32_t value : row)
                for (int b = 0; b < bitCount / 8; ++b)
                    packed.push_back((value >> (8 * b)) & 0xFF);
        }
        // Rounds up to a multiple of four: two 24-bit pixels take 6 bytes and are stored as 8.
        packed.resize((packed.size() + 3) / 4 * 4, 0);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

Bytes MakeBmp(const BmpLayout& layout) {
    Bytes info;
    Put32(info, layout.headerSize);
    // The 12-byte header has only 16-bit sizes and no fields for compression, masks or row order,
    // so those layout settings have no effect here.
    if (layout.headerSize == 12) {
        Put16(info, layout.width);
        Put16(info, layout.height);
        Put16(info, 1);
        Put16(info, layout.bitCount);
    } else {
        Put32(info, layout.width);
        // A negative height marks rows stored from the top down.
        Put32(info, static_cast<std::uint32_t>(layout.topDown ? -layout.height : layout.height));
        Put16(info, 1);
        Put16(info, layout.bitCount);
        Put32(info, layout.compression);
        Put32(info, static_cast<std::uint32_t>(layout.pixels.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, static_cast<std::uint32_t>(layout.palette.size()));
        Put32(info, 0);
        if (layout.headerSize > 40)
            for (std::uint32_t mask : layout.masks)
                Put32(info, mask);
        // Pads a larger header with zeros up to its declared size, and cuts the fields short when
        // that size is under 40.
        info.resize(static_cast<size_t>(layout.headerSize), 0);
    }
    // A 40-byte header has no room for masks, so they follow it and push the pixels back: with
    // three masks and no palette the pixels start at 14 + 40 + 12 = 66.
    if (layout.headerSize == 40)
        for (std::uint32_t mask : layout.masks)
            Put32(info, mask);
    for (std::uint32_t colour : layout.palette) {
        info.push_back(colour & 0xFF);
        info.push_back((colour >> 8) & 0xFF);
        info.push_back((colour >> 16) & 0xFF);
        // Palette entries take four bytes, except after the 12-byte header, where they take three.
        if (layout.headerSize != 12)
            info.push_back(0);
    }
    Bytes out;
    if (layout.fileHeader) {
        out = {'B', 'M'};
        Put32(out, static_cast<std::uint32_t>(14 + info.size() + layout.pixels.size()));
        Put32(out, 0);
        Put32(out, static_cast<std::uint32_t>(14 + info.size()));
    }
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), layout.pixels.begin(), layout.pixels.end());
    return out;
}

Bytes MakeGif(int screenWidth, int screenHeight, const std::vector<std::uint32_t>& globalColors,
              const std::vector<GifFrame>& frames) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
    if (!gif)
        throw std::runtime_error("EGifOpen failed");
    // Set before the screen descriptor, because the version stamp goes out with it; graphics
    // control extensions belong to GIF89a.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = ColourMap(globalColors);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global);
    for (const GifFrame& frame : frames) {
        if (frame.transparent >= 0) {
            // The flag 0x01 says that the last byte names the transparent index; the two bytes
            // between are a zero delay. The extension applies to the image after it, so it
            // precedes the descriptor.
            const GifByteType control[4] = {0x01, 0, 0,
                                            static_cast<GifByteType>(frame.transparent)};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        }
        ColorMapObject* local = ColourMap(frame.localColors);
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                         local);
        GifFreeMapObject(local);
        std::vector<int> order;
        for (int y = 0; y < frame.height; ++y)
            order.push_back(y);
        if (frame.interlaced) {
            order.clear();
            // giflib writes lines in the order given, so interlacing is done here in four passes.
            // Ten rows go out as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
            const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < frame.height; y += step[pass])
                    order.push_back(y);
        }
        // Without indices only the descriptor is written, as in a file cut after it.
        if (frame.indices.size() < static_cast<size_t>(frame.width) * frame.height)
            break;
        for (int y : order) {
            std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                           frame.indices.begin() + (y + 1) * frame.width);
            EGifPutLine(gif, line.data(), frame.width);
        }
    }
    GifFreeMapObject(global);
    // Closing still writes through WriteToBytes, so the bytes are complete only after this call.
    EGifCloseFile(gif, &error);
    return out;
}

Bytes MakeJpeg(JpegKind kind, int width, int height, const std::vector<std::uint8_t>& samples,
               int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a libjpeg error, so nothing is thrown to the test.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    const bool cmyk = kind == JpegKind::AdobeCmyk || kind == JpegKind::PlainCmyk;
    const bool grey = kind == JpegKind::Grey || kind == JpegKind::ArithmeticGrey;
    cinfo.input_components = grey ? 1 : cmyk ? 4 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (cmyk)
        jpeg_set_colorspace(&cinfo, JCS_CMYK);
    // Choosing the CMYK colour space switches this marker on, so the flag is set afterwards;
    // otherwise PlainCmyk would carry the marker too.
    cinfo.write_Adobe_marker = kind == JpegKind::AdobeCmyk;
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The scan script depends on the colour space and component count, so both are settled first.
    if (kind == JpegKind::ProgressiveColour)
        jpeg_simple_progression(&cinfo);
    cinfo.arith_code = kind == JpegKind::ArithmeticGrey;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row;
    // A 16 pixel wide RGB picture has rows of 48 samples, so 16 rows need 768. The samples must
    // cover every row, as their count is not checked.
    const size_t stride = static_cast<size_t>(width) * cinfo.input_components;
    while (cinfo.next_scanline < cinfo.image_height) {
        row.assign(samples.begin() + cinfo.next_scanline * stride,
                   samples.begin() + (cinfo.next_scanline + 1) * stride);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // libjpeg sets the final buffer and size when compression finishes. The buffer comes from
    // malloc and outlives the compressor, so it is copied and freed here.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes PngOf(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("PNG write failed");
    return Bytes(data.begin(), data.end());
}

// The file is 65 bytes long whatever size the header claims, so a test can declare 30000 x 30000
// pixels without storing any.
Bytes PngHeaderOnly(std::uint32_t width, std::uint32_t height, bool interlaced) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBe32(header, width);
    PutBe32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, interlaced}); // 8-bit RGB, Adam7 or not
    PutPngChunk(out, "IHDR", header);
    PutPngChunk(out, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    PutPngChunk(out, "IEND", {});
    return out;
}

// Any type other than 0, 1 or 2 goes to the PNG reader.
imagekit::ReadError Read(int type, const Bytes& bytes, imagekit::DecodedImage& image,
                         const imagekit::Limits& limits) {
    const imagekit::FileBytes file(bytes.data(), bytes.size());
    switch (type) {
    case 0:
        return imagekit::ReadBmp(file, image, limits);
    case 1:
        return imagekit::ReadJpeg(file, image, limits);
    case 2:
        return imagekit::ReadGif(file, image, limits);
    default:
        return imagekit::ReadPng(file, image, limits);
    }
}

std::uint32_t Colour(const QImage& image, int x, int y) {
    // Drops the alpha byte, so opaque red, 0xFFFF0000, compares equal to kRed.
    return image.pixel(x, y) & 0xFFFFFF;
}

// A file that cannot be opened gives an empty result, the same as an empty file.
Bytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
    // The temporary stream closes at the end of this statement, so the file can be read as soon as
    // the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path ScratchFolder(const std::string& name) {
    // The process id keeps test programs running side by side apart. Within one process, a second
    // call with the same name empties the first call's folder.
    const auto folder =
        std::filesystem::path("/tmp") / ("tovaleen-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace fixtures

// Decoding a 4000 x 3000 photo-like picture in each format, as a page does: LoadFile, then
// CreateBitmap.
//   bench_imagekit [benchmark options]          runs the benchmarks
//   bench_imagekit --make-pictures DIR          writes photo.bmp/.jpg/.gif/.png into DIR
//   bench_imagekit --decode FILE TYPE           decodes once (for bench/compare-decoders.sh)

// The kit's header comes first: libjpeg's headers define TRUE and FALSE as macros.
#include "imagekit/ImageKit.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gif_lib.h>
#include <jpeglib.h>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Smooth shading with edges and a little grain, so that no coder gets it for free.
QImage PhotoLike() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // A fixed seed gives the same grain, and so the same picture, on each run.
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            // Unsigned arithmetic wraps at 32 bits. The top four bits give 0 to 15, so the grain
            // runs from -8 to 7.
            seed = seed * 1103515245 + 12345;
            const int grain = static_cast<int>(seed >> 28) - 8;
            const double u = x / double(kWidth), v = y / double(kHeight);
            const double wave = std::sin(u * 17 + std::sin(v * 9) * 2) * std::cos(v * 11 - u * 3);
            // The clamp is needed at both ends: red can reach 210 + 60 + 7 = 277, which becomes
            // 255, and 40 - 60 - 8 = -28, which becomes 0.
            auto channel = [&](double base) {
                return std::clamp(static_cast<int>(base + wave * 60) + grain, 0, 255);
            };
            // Tiles of 250 x 300 pixels make 16 columns and 10 rows. Those whose column and row
            // add up to a multiple of 5, such as column 2 in row 3, get a green base of 200, which
            // leaves hard edges along diagonals.
            const bool edge = ((x / 250) + (y / 300)) % 5 == 0;
            row[x] = qRgb(channel(40 + 170 * u), channel(edge ? 200 : 90 + 80 * v),
                          channel(200 - 150 * u * v));
        }
    }
    return image;
}

// Builds an uncompressed 24-bit BMP in memory and writes it in one go.
void WriteBmp(const QImage& image, const fs::path& path) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to
    // 16, while 4000 gives 12000 with no padding.
    const int stride = (image.width() * 3 + 3) / 4 * 4;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(stride) * image.height();
    std::vector<std::uint8_t> out;
    // Appends the low byte first, as BMP fields need: put(54, 4) adds 54, 0, 0, 0.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back((v >> (8 * i)) & 0xFF);
    };
    out = {'B', 'M'};
    // The pixels start at byte 54, after the 14-byte file header and the 40-byte information
    // header.
    put(54 + dataSize, 4), put(0, 4), put(54, 4);
    put(40, 4), put(image.width(), 4), put(image.height(), 4), put(1, 2), put(24, 2);
    put(0, 4), put(dataSize, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    // A positive height in the header means that rows are stored from the bottom up, so the last
    // row goes out first, its pixels in blue, green, red order.
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out.insert(out.end(), {std::uint8_t(qBlue(row[x])), std::uint8_t(qGreen(row[x])),
                                   std::uint8_t(qRed(row[x]))});
        out.resize(out.size() + (stride - image.width() * 3));
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(out.data()), out.size());
}

void WriteJpeg(const QImage& image, const fs::path& path) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error manager is attached before the compressor is created, because creation itself may
    // report an error through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = image.width();
    cinfo.image_height = image.height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality follows
    // because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(image.width()) * 3);
    // jpeg_write_scanlines advances next_scanline, which both ends this loop and picks the source
    // row.
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(cinfo.next_scanline));
        for (int x = 0; x < image.width(); ++x) {
            row[x * 3] = qRed(src[x]), row[x * 3 + 1] = qGreen(src[x]),
                    row[x * 3 + 2] = qBlue(src[x]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing writes out what libjpeg still buffers, so the file must stay open until after it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

// 6 x 7 x 6 colour cube with ordered dithering.
void WriteGif(const QImage& image, const fs::path& path) {
    // Entry i stands for red i / 42, green i / 6 % 7 and blue i % 6. The last one used, 251, gives
    // levels 5, 6, 5 and the colour 255, 252, 255; entries 252 to 255 stay black.
    GifColorType colours[256]{};
    for (int i = 0; i < 252; ++i)
        colours[i] = {GifByteType(i / 42 * 51), GifByteType(i / 6 % 7 * 42),
                      GifByteType(i % 6 * 51)};
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    // giflib takes colour maps only in power-of-two sizes, so the 252 colours are passed as 256.
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr);
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<GifPixelType> line(static_cast<size_t>(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The offset runs from 0.03125 to 0.96875 by position in a 4 x 4 block and decides
            // which pixels round up. Red 128 is 2.51 steps of 51, so 8 of the 16 positions give
            // level 3 and 8 give level 2, a mean of 127.5.
            const double d = (kBayer[y % 4][x % 4] + 0.5) / 16.0;
            const int r = std::min(5, int(qRed(src[x]) / 51.0 + d));
            const int g = std::min(6, int(qGreen(src[x]) / 42.5 + d));
            const int b = std::min(5, int(qBlue(src[x]) / 51.0 + d));
            // The inverse of the colour table's layout; the largest index is 5 * 42 + 6 * 6 + 5 =
            // 251.
            line[x] = static_cast<GifPixelType>(r * 42 + g * 6 + b);
        }
        EGifPutLine(gif, line.data(), image.width());
    }
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
}

struct Picture {
    const char* file;
    int type;
};
// The benchmark's argument indexes this table, so its range must match the number of entries, and
// the names must match those that MakePictures writes.
constexpr Picture kPictures[] = {{"photo.bmp", IMAGETYPE_BMP},
                                 {"photo.jpg", IMAGETYPE_JPEG},
                                 {"photo.gif", IMAGETYPE_GIF},
                                 {"photo.png", IMAGETYPE_PNG}};

// All four files come from one image, so the formats are compared on the same subject, though the
// GIF holds it in fewer colours.
void MakePictures(const fs::path& folder) {
    fs::create_directories(folder);
    const QImage photo = PhotoLike();
    WriteBmp(photo, folder / "photo.bmp");
    WriteJpeg(photo, folder / "photo.jpg");
    WriteGif(photo, folder / "photo.gif");
    photo.save(QString::fromStdString((folder / "photo.png").string()), "PNG");
}

// False when either step fails. The image and the bitmap are both freed before returning, so
// nothing decoded carries over to the next call and their release counts in the timing.
bool Decode(const char* path, int type) {
    CImageDededu image;
    if (!image.LoadFile(path, type))
        return false;
    std::unique_ptr<CBitmap> bitmap(image.CreateBitmap());
    return bitmap != nullptr;
}

fs::path PictureFolder() {
    // The pictures are made on the first call and reused after it. The process id in the name
    // keeps runs at the same time apart.
    static const fs::path folder = [] {
        const fs::path made =
            fs::temp_directory_path() / ("tovaleen-bench-" + std::to_string(getpid()));
        MakePictures(made);
        return made;
    }();
    return folder;
}

void BM_LoadAndCreateBitmap(benchmark::State& state) {
    const Picture& picture = kPictures[state.range(0)];
    // Asking for the folder here, ahead of the loop, keeps the making of the pictures out of the
    // timing.
    const std::string path = (PictureFolder() / picture.file).string();
    state.SetLabel(picture.file);
    for (auto _ : state)
        if (!Decode(path.c_str(), picture.type))
            state.SkipWithError("not read");
}
BENCHMARK(BM_LoadAndCreateBitmap)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Both special modes return before the benchmark library sees the arguments.
    if (argc == 3 && !std::strcmp(argv[1], "--make-pictures")) {
        MakePictures(argv[2]);
        return 0;
    }
    // TYPE is the numeric image type, and the exit status is 0 when the picture decoded.
    if (argc == 4 && !std::strcmp(argv[1], "--decode"))
        return Decode(argv[2], std::atoi(argv[3])) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // PictureFolder returns the path kept since its first call, so this removes this process's own
    // folder.
    fs::remove_all(PictureFolder());
    return 0;
}

// JPEG pictures decoded reduced for a fitted page: the scale chosen, the pixels against djpeg
// at that scale, what the read costs, and giving a read up.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "Fixtures.h"
#include "imagekit/ImageKit.h"
#include "imagekit/Readers.h"

namespace {

using fixtures::Bytes;
using fixtures::JpegKind;
using imagekit::DctScaleEighths;
using imagekit::ReadError;

struct ScaleCase {
    QSize picture, shown;
    int eighths;
};

TEST(DctScale, SmallestScaleNotSmallerThanShown) {
    const ScaleCase cases[] = {
        {{4000, 3000}, {788, 591}, 2},   // a photo fitted into the window
        {{4000, 3000}, {500, 375}, 1},   // exactly an eighth
        {{4000, 3000}, {501, 375}, 2},   // one pixel more than an eighth
        {{4001, 3000}, {501, 375}, 1},   // an eighth rounded up is 501
        {{4000, 3000}, {1400, 1000}, 3}, // three eighths: 1500 x 1125
        {{1622, 2880}, {366, 649}, 2},   // portrait: the height decides as much as the width
        {{4000, 3000}, {3999, 3000}, 8}, // nearly whole
        {{4000, 3000}, {4000, 3000}, 8}, // shown whole
        {{800, 600}, {1600, 1200}, 8},   // never enlarged
        {{4000, 3000}, {0, 0}, 8},       // a room that holds no picture: decoded whole
        {{7, 5}, {1, 1}, 1},
    };
    for (const ScaleCase& c : cases)
        EXPECT_EQ(DctScaleEighths(c.picture, c.shown), c.eighths)
            << c.picture.width() << "x" << c.picture.height() << " shown at " << c.shown.width()
            << "x" << c.shown.height();
}

// A photo-like picture: a gradient with noise, so that quantising and dithering have work.
Bytes Photo(JpegKind kind, int width, int height) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-40, 40);
    std::vector<std::uint8_t> samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                samples.push_back(static_cast<std::uint8_t>(std::clamp((c == 0   ? x * 255 / width
                                                                        : c == 1 ? y * 255 / height
                                                                                 : 128) +
                                                                           noise(random),
                                                                       0, 255)));
    return fixtures::MakeJpeg(kind, width, height, samples, 90);
}

QImage Djpeg(const std::string& options, const std::filesystem::path& file) {
    const std::string command = "djpeg " + options + " '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    Bytes output;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.insert(output.end(), buffer, buffer + n);
    if (pclose(pipe) != 0)
        return {};
    return QImage::fromData(output.data(), static_cast<int>(output.size()), "PNM")
        .convertToFormat(QImage::Format_RGB32);
}

imagekit::Limits ShownAt(QSize shown) {
    imagekit::Limits limits;
    limits.shownSize = [shown](QSize) { return shown; };
    return limits;
}

TEST(ScaledJpeg, ReducedDecodeMatchesDjpegAtThatScale) {
    const auto folder = fixtures::ScratchFolder("scaledjpeg");
    for (const JpegKind kind : {JpegKind::Colour, JpegKind::ProgressiveColour}) {
        const Bytes file = Photo(kind, 203, 150);
        const auto path = folder / "photo.jpg";
        fixtures::WriteFileBytes(path, file);
        // 60 x 45 needs three eighths: 77 x 57 (two eighths give 51 x 38).
        imagekit::DecodedImage image;
        ASSERT_EQ(fixtures::Read(IMAGETYPE_JPEG, file, image, ShownAt({60, 45})), ReadError::None);
        EXPECT_EQ(image.pictureSize, QSize(203, 150));
        const QImage reference = Djpeg("-scale 3/8 -colors 128 -dither fs", path);
        ASSERT_FALSE(reference.isNull()) << "djpeg (libjpeg-turbo-progs) is needed";
        ASSERT_EQ(image.pixels.size(), QSize(77, 57));
        EXPECT_EQ(image.pixels, reference) << "progressive: " << (kind != JpegKind::Colour);

        // Without a size to be shown at, the picture is decoded whole, exactly as before.
        imagekit::DecodedImage whole;
        ASSERT_EQ(fixtures::Read(IMAGETYPE_JPEG, file, whole), ReadError::None);
        EXPECT_EQ(whole.pixels, Djpeg("-colors 128 -dither fs", path));
        EXPECT_EQ(whole.pictureSize, QSize(203, 150));
    }
}

TEST(ScaledJpeg, CutFileDecodedReducedKeepsItsRows) {
    for (const JpegKind kind : {JpegKind::Colour, JpegKind::ProgressiveColour}) {
        Bytes file = Photo(kind, 203, 150);
        file.resize(file.size() * 6 / 10);
        imagekit::DecodedImage image;
        ASSERT_EQ(fixtures::Read(IMAGETYPE_JPEG, file, image, ShownAt({60, 45})), ReadError::None);
        EXPECT_EQ(image.pixels.size(), QSize(77, 57)) << "the reduced size, not the rows held";
        EXPECT_EQ(image.pictureSize, QSize(203, 150));
        EXPECT_NE(fixtures::Colour(image.pixels, 38, 2), 0u) << "the rows held are drawn";
    }
}

TEST(ScaledJpeg, ReadingCostCountsCoefficientsOfProgressiveFiles) {
    const auto folder = fixtures::ScratchFolder("jpegcost");
    const int width = 400, height = 300;
    const auto write = [&](JpegKind kind, const char* name) {
        const auto path = folder / name;
        fixtures::WriteFileBytes(path, Photo(kind, width, height));
        return CString(path.string());
    };
    const CString baseline = write(JpegKind::Colour, "baseline.jpg");
    const CString progressive = write(JpegKind::ProgressiveColour, "progressive.jpg");
    const std::size_t pixels = std::size_t{width} * height;
    const auto fileBytes = [](const CString& path) {
        return static_cast<std::size_t>(std::filesystem::file_size(path.str()));
    };

    // The bitmap and the quantiser's buffer, 4 + 3 bytes a pixel, and the file.
    const std::size_t plain = imagekit::ReadingCost(baseline, IMAGETYPE_JPEG, nullptr);
    EXPECT_EQ(plain, 7 * pixels + fileBytes(baseline));
    // A progressive file adds its coefficients: two bytes a pixel for the luminance alone.
    const std::size_t coefficients =
        imagekit::ReadingCost(progressive, IMAGETYPE_JPEG, nullptr) - fileBytes(progressive);
    EXPECT_GE(coefficients, 7 * pixels + 2 * pixels);
    EXPECT_LE(coefficients, 7 * pixels + 6 * pixels);
    // Shown at an eighth, the bitmap and the quantiser shrink; the coefficients do not.
    const auto eighth = [](CSize) { return CSize(50, 38); };
    EXPECT_EQ(imagekit::ReadingCost(baseline, IMAGETYPE_JPEG, eighth),
              7 * std::size_t{50 * 38} + fileBytes(baseline));
    EXPECT_GE(imagekit::ReadingCost(progressive, IMAGETYPE_JPEG, eighth),
              2 * pixels + fileBytes(progressive));
    // Nothing is known of a missing file, nor of other formats.
    EXPECT_EQ(imagekit::ReadingCost("missing.jpg", IMAGETYPE_JPEG, nullptr), 0u);
    EXPECT_EQ(imagekit::ReadingCost(baseline, IMAGETYPE_PNG, nullptr), 0u);
}

TEST(ScaledJpeg, CancelledReadGivesUp) {
    const std::atomic<bool> cancelled{true};
    imagekit::Limits limits;
    limits.cancelled = &cancelled;
    for (const JpegKind kind : {JpegKind::Colour, JpegKind::ProgressiveColour}) {
        imagekit::DecodedImage image;
        EXPECT_EQ(fixtures::Read(IMAGETYPE_JPEG, Photo(kind, 64, 48), image, limits),
                  ReadError::Cancelled);
        EXPECT_TRUE(image.pixels.isNull());
    }
    // PNG pictures give up between rows; the others once read.
    imagekit::DecodedImage png;
    EXPECT_EQ(fixtures::Read(IMAGETYPE_PNG, fixtures::PngOf(QImage(8, 8, QImage::Format_RGB32)),
                             png, limits),
              ReadError::Cancelled);
    const auto path = fixtures::ScratchFolder("cancelled") / "small.gif";
    fixtures::WriteFileBytes(
        path, fixtures::MakeGif(1, 1, {fixtures::kRed}, {{0, 0, 1, 1, {}, -1, false, {0}}}));
    imagekit::DecodedImage image;
    EXPECT_EQ(imagekit::ReadPicture(path.c_str(), IMAGETYPE_GIF, image, limits),
              ReadError::Cancelled);
    EXPECT_TRUE(image.pixels.isNull());
    limits.cancelled = nullptr;
    EXPECT_EQ(imagekit::ReadPicture(path.c_str(), IMAGETYPE_GIF, image, limits), ReadError::None);
}

} // namespace

// Every file of the public picture suites, with the suites' own verdicts, compared with
// reference pixels where there are any: djpeg's output for JPEG, Qt's PNG reader with the
// composite rule for PNG, the suites' renderings for BMP and GIF.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gif_lib.h>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "Fixtures.h"
#include "imagekit/ImageKit.h"

namespace fs = std::filesystem;
using imagekit::DecodedImage;
using imagekit::ReadError;

namespace {

const fs::path kCorpora = TOVALEEN_CORPORA_DIR;

std::vector<fs::path> FilesWithExtension(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

ReadError ReadCorpusFile(const fs::path& path, int type, DecodedImage& image) {
    return imagekit::ReadPicture(path.c_str(), type, image);
}

// The first pixel where `ours` differs from the reference colour, as text; empty when none.
template <typename Expected> std::string FirstDifference(const QImage& ours, Expected expected) {
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const std::optional<QRgb> want = expected(x, y);
            const QRgb got = ours.pixel(x, y) & 0xFFFFFF;
            if (want && *want != got) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %06x, expected %06x", x, y, got, *want);
                return text;
            }
        }
    return {};
}

std::string FirstDifference(const QImage& ours, const QImage& reference) {
    if (ours.size() != reference.size())
        return "size differs";
    return FirstDifference(ours, [&](int x, int y) -> std::optional<QRgb> {
        return reference.pixel(x, y) & 0xFFFFFF;
    });
}

// The suites live beside the project, not in it (TOVALEEN_CORPORA at configure time names
// them); a checkout without them skips these tests, saying what is missing.
class Corpora : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(kCorpora)) {
            std::printf("skipped: no picture suites at %s (set TOVALEEN_CORPORA)\n",
                        kCorpora.c_str());
            GTEST_SKIP() << "picture suites not found at " << kCorpora;
        }
    }
};

void RequireCorpus(const fs::path& folder) {
    ASSERT_TRUE(fs::is_directory(folder)) << folder << " is missing";
}

// PNG

unsigned Composite(unsigned foreground, unsigned background, unsigned alpha) {
    return static_cast<unsigned>(
        std::lround((foreground * alpha + background * (255.0 - alpha)) / 255.0));
}

// Qt's reader gives the stored samples, 16 bits deep where the file is; cut them to 8 and
// composite over RGB(31, 127, 255).
QImage PngReference(const fs::path& path) {
    QImage stored(QString::fromStdString(path.string()));
    if (stored.isNull())
        return stored;
    stored = stored.convertToFormat(QImage::Format_RGBA64);
    QImage out(stored.size(), QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x) {
            const QRgba64 p = reinterpret_cast<const QRgba64*>(stored.constScanLine(y))[x];
            const unsigned a = p.alpha() >> 8;
            out.setPixel(x, y,
                         qRgb(Composite(p.red() >> 8, 31, a), Composite(p.green() >> 8, 127, a),
                              Composite(p.blue() >> 8, 255, a)));
        }
    return out;
}

// Where Qt's reader is not a reference: it gets the tRNS colour of 16-bit RGB files wrong
// (netpbm's pngtopnm agrees with us there), and it shows palette indices past the palette's
// end white, where libpng gives black.
bool QtDiffersHere(const fs::path& file, QRgb ours) {
    static const std::set<std::string> kTrns16 = {"tbbn2c16.png", "tbgn2c16.png"};
    if (kTrns16.count(file.filename().string()))
        return true;
    if (file.parent_path().filename() == "badpal")
        return ours == 0;
    return false;
}

void CheckPngFolder(const fs::path& folder, bool corruptWhenNamedX) {
    RequireCorpus(folder);
    int compared = 0;
    for (const fs::path& file : FilesWithExtension(folder, ".png")) {
        SCOPED_TRACE(file.string());
        DecodedImage image;
        const ReadError error = ReadCorpusFile(file, IMAGETYPE_PNG, image);
        // The x files are corrupt: they fail, or at most give the rows before the fault.
        if (corruptWhenNamedX && file.filename().string()[0] == 'x')
            continue;
        ASSERT_EQ(error, ReadError::None);
        const QImage reference = PngReference(file);
        if (reference.isNull())
            continue;
        ASSERT_EQ(image.pixels.size(), reference.size());
        EXPECT_EQ(FirstDifference(image.pixels,
                                  [&](int x, int y) -> std::optional<QRgb> {
                                      if (QtDiffersHere(file, image.pixels.pixel(x, y) & 0xFFFFFF))
                                          return std::nullopt;
                                      return reference.pixel(x, y) & 0xFFFFFF;
                                  }),
                  "");
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

TEST_F(Corpora, PngSuite) {
    CheckPngFolder(kCorpora / "pngsuite", true);
}

TEST_F(Corpora, LibpngTestPngs) {
    CheckPngFolder(kCorpora / "libpng-testpngs", false);
}

// BMP

// The suite's page pairs each file with one or more renderings ("x.png or x-0.png").
std::map<std::string, std::vector<std::string>> BmpRenderings(const fs::path& html) {
    std::ifstream in(html);
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    std::map<std::string, std::vector<std::string>> renderings;
    const std::regex row("<tr>([\\s\\S]*?)</tr>");
    const std::regex image("<img src=\"([^\"]+)\">");
    for (auto r = std::sregex_iterator(page.begin(), page.end(), row); r != std::sregex_iterator();
         ++r) {
        const std::string cells = (*r)[1];
        std::vector<std::string> pngs;
        std::string bmp;
        for (auto i = std::sregex_iterator(cells.begin(), cells.end(), image);
             i != std::sregex_iterator(); ++i) {
            const std::string src = (*i)[1];
            if (src.rfind("../", 0) == 0)
                bmp = src.substr(3);
            else if (src.ends_with(".png"))
                pngs.push_back(src);
        }
        if (!bmp.empty() && !pngs.empty())
            renderings[bmp] = pngs;
    }
    return renderings;
}

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Whether the picture matches the rendering on every pixel the rendering shows opaque.
// Questionable files with fields wider than 8 bits scale down either way, so there a
// difference of one level is allowed.
bool MatchesRendering(const QImage& ours, const fs::path& rendering, int tolerance) {
    const QImage reference =
        QImage(QString::fromStdString(rendering.string())).convertToFormat(QImage::Format_ARGB32);
    if (reference.size() != ours.size())
        return false;
    return FirstDifference(ours,
                           [&](int x, int y) -> std::optional<QRgb> {
                               const QRgb p = reference.pixel(x, y);
                               if (qAlpha(p) != 255 || Near(p, ours.pixel(x, y), tolerance))
                                   return std::nullopt;
                               return p & 0xFFFFFF;
                           })
        .empty();
}

// Its rendering assumes the embedded colour profile is applied; the kit shows stored colours.
const std::set<std::string> kBmpNeedsColourManagement = {"q/rgb24prof2.bmp"};

TEST_F(Corpora, BmpSuite) {
    const fs::path suite = kCorpora / "bmpsuite";
    RequireCorpus(suite);
    const auto renderings = BmpRenderings(suite / "html" / "bmpsuite.html");
    ASSERT_GT(renderings.size(), 40u);
    int compared = 0;
    for (const fs::path& file : FilesWithExtension(suite, ".bmp")) {
        const std::string name = fs::relative(file, suite).string();
        SCOPED_TRACE(name);
        DecodedImage image;
        const ReadError error = ReadCorpusFile(file, IMAGETYPE_BMP, image);
        // g: good, must read; q: questionable, b: bad, x: a related format: never crash.
        if (name[0] == 'g') {
            ASSERT_EQ(error, ReadError::None);
        }
        const auto found = renderings.find(name);
        if (error != ReadError::None || found == renderings.end() ||
            kBmpNeedsColourManagement.count(name))
            continue;
        const bool matches =
            std::any_of(found->second.begin(), found->second.end(), [&](const std::string& png) {
                return MatchesRendering(image.pixels, suite / "html" / png, name[0] == 'q' ? 1 : 0);
            });
        EXPECT_TRUE(matches) << "differs from " << found->second.front() << " at "
                             << FirstDifference(
                                    image.pixels,
                                    QImage(QString::fromStdString(
                                        (suite / "html" / found->second.front()).string())));
        ++compared;
    }
    EXPECT_GT(compared, 40);
}

// GIF

std::map<std::string, std::string> ReadConf(const fs::path& conf) {
    std::map<std::string, std::string> values;
    std::ifstream in(conf);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const size_t equals = line.find(" = ");
        if (equals == std::string::npos) {
            if (line.ends_with(" ="))
                values[section + "." + line.substr(0, line.size() - 2)] = "";
            continue;
        }
        values[section + "." + line.substr(0, equals)] = line.substr(equals + 3);
    }
    return values;
}

// Tests that expect a frame this kit cannot give: the last image has no pixels, or giflib
// refuses the file (a code size at its limit, codes past the 4095-entry table).
const std::set<std::string> kGifFramesBeyondTheKit = {
    "image-zero-height", "image-zero-size", "image-zero-width", "no-data", "max-codes",
};

// The reference frame as RGBA, from a raw .rgba file or a PNG.
QImage GifReferenceFrame(const fs::path& folder, const std::map<std::string, std::string>& conf,
                         const std::string& frame, QSize size) {
    if (auto pixels = conf.find(frame + ".pixels"); pixels != conf.end()) {
        const fixtures::Bytes raw = fixtures::ReadFileBytes(folder / pixels->second);
        if (raw.size() != static_cast<size_t>(size.width()) * size.height() * 4)
            return {};
        return QImage(raw.data(), size.width(), size.height(), QImage::Format_RGBA8888).copy();
    }
    if (auto png = conf.find(frame + ".image"); png != conf.end())
        return QImage(QString::fromStdString((folder / png->second).string()))
            .convertToFormat(QImage::Format_RGBA8888);
    return {};
}

// giflib tells where the file's images lie.
bool IsOneImageCoveringTheScreen(const fs::path& file) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    if (!gif)
        return false;
    const bool covers = DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 &&
                        gif->SavedImages[0].ImageDesc.Left == 0 &&
                        gif->SavedImages[0].ImageDesc.Top == 0 &&
                        gif->SavedImages[0].ImageDesc.Width == gif->SWidth &&
                        gif->SavedImages[0].ImageDesc.Height == gif->SHeight;
    DGifCloseFile(gif, &error);
    return covers;
}

TEST_F(Corpora, GifSuite) {
    const fs::path suite = kCorpora / "gif-pygif";
    RequireCorpus(suite);
    int compared = 0;
    for (const fs::path& confFile : FilesWithExtension(suite, ".conf")) {
        SCOPED_TRACE(confFile.filename().string());
        const auto conf = ReadConf(confFile);
        DecodedImage image;
        const ReadError error =
            ReadCorpusFile(suite / conf.at("config.input"), IMAGETYPE_GIF, image);
        const std::string frames = conf.count("config.frames") ? conf.at("config.frames") : "";
        if (frames.empty() || kGifFramesBeyondTheKit.count(confFile.stem().string()))
            continue; // no frame to show: fail, or a partial picture, never a crash
        ASSERT_EQ(error, ReadError::None);
        // With one image covering the screen, the last image is the suite's frame; its
        // transparent pixels are ours in black.
        const QSize screen(std::stoi(conf.at("config.width")), std::stoi(conf.at("config.height")));
        if (!IsOneImageCoveringTheScreen(suite / conf.at("config.input")))
            continue;
        const QImage reference = GifReferenceFrame(suite, conf, frames, screen);
        ASSERT_FALSE(reference.isNull());
        EXPECT_EQ(FirstDifference(image.pixels,
                                  [&](int x, int y) -> std::optional<QRgb> {
                                      const QColor p = reference.pixelColor(x, y);
                                      if (p.alpha() == 0)
                                          return 0u;
                                      return p.rgb() & 0xFFFFFF;
                                  }),
                  "");
        ++compared;
    }
    EXPECT_GT(compared, 30);
}

// JPEG

// djpeg's picture of the file, or a null image when djpeg is missing or refuses the file.
QImage Djpeg(const std::string& options, const fs::path& file) {
    const std::string command = "djpeg " + options + " '" + file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    fixtures::Bytes output;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.insert(output.end(), buffer, buffer + n);
    if (pclose(pipe) != 0)
        return {};
    return QImage::fromData(output.data(), static_cast<int>(output.size()), "PNM");
}

bool HaveDjpeg() {
    return std::system("djpeg -version > /dev/null 2>&1") == 0;
}

// Valid files that an 8-bit libjpeg does not decode: JPEG-LS, lossless, 12- and other
// non-8-bit precisions (named W x H x precision), and a height given only in a DNL marker.
bool BeyondLibjpeg(const fs::path& file) {
    const std::string path = file.string();
    static const std::regex precision("^\\d+x\\d+x(\\d+)_");
    std::smatch match;
    const std::string name = file.filename().string();
    if (std::regex_search(name, match, precision) && match[1] != "8")
        return true;
    return path.find("/ls/") != std::string::npos || path.find("/lossless_") != std::string::npos ||
           name.find("_dnl") != std::string::npos || name == "monkey12.jpg";
}

TEST_F(Corpora, JpegSuites) {
    std::vector<fs::path> files;
    for (const char* suite : {"jpegsuite", "jpeg-libjpeg-turbo"}) {
        RequireCorpus(kCorpora / suite);
        const auto found = FilesWithExtension(kCorpora / suite, ".jpg");
        files.insert(files.end(), found.begin(), found.end());
    }
    const bool compare = HaveDjpeg();
    if (!compare)
        std::fprintf(stderr, "djpeg not found: JPEG pixels are not compared\n");
    int compared = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        DecodedImage image;
        const ReadError error = ReadCorpusFile(file, IMAGETYPE_JPEG, image);
        if (BeyondLibjpeg(file)) {
            EXPECT_NE(error, ReadError::None);
            continue;
        }
        ASSERT_EQ(error, ReadError::None);
        if (!compare)
            continue;
        // Colour files as `djpeg -colors 128 -dither fs`; greyscale ones (which djpeg would
        // quantise too) and CMYK ones (which it cannot) as plain `djpeg`.
        QImage reference = Djpeg("-colors 128 -dither fs", file);
        if (reference.isNull() || reference.format() == QImage::Format_Grayscale8 ||
            reference.allGray())
            reference = Djpeg("", file);
        ASSERT_FALSE(reference.isNull());
        EXPECT_EQ(FirstDifference(image.pixels, reference.convertToFormat(QImage::Format_RGB32)),
                  "");
        ++compared;
    }
    if (compare) {
        EXPECT_GT(compared, 150);
    }
}

} // namespace

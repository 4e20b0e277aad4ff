// PeekPicture, the check a book's writer makes of a picture from its header and first row: it
// takes every picture a whole read takes, at the same size, and refuses what a whole read
// refuses before the first row, for the same reason.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "imagekit/ImageKit.h"
#include "page/ImageType.h"

namespace fs = std::filesystem;
using imagekit::PictureFacts;
using imagekit::PictureProblem;
using namespace fixtures;

namespace {

const fs::path kCorpora = TOVALEEN_CORPORA_DIR;

int TypeOf(const fs::path& file) {
    return ImageTypeFromName(CString(file.filename().string()));
}
PictureFacts Peek(const fs::path& file) {
    return imagekit::PeekPicture(CString(file.string()), TypeOf(file));
}
PictureFacts Inspect(const fs::path& file) {
    return imagekit::InspectPicture(CString(file.string()), TypeOf(file));
}

// Every file of the public suites, the broken ones included, as its extension names it.
TEST(PeekPicture, TakesWhatAWholeReadTakesAndRefusesWhatItRefusesBeforeTheFirstRow) {
    if (!fs::is_directory(kCorpora))
        GTEST_SKIP() << "picture suites not found at " << kCorpora;
    int files = 0, refused = 0;
    std::vector<std::string> takenOnlyByPeek;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpora)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".png" && extension != ".bmp" &&
                                         extension != ".gif" && extension != ".jpg"))
            continue;
        const fs::path file = entry.path();
        SCOPED_TRACE(file.string());
        const PictureFacts whole = Inspect(file);
        const PictureFacts peek = Peek(file);
        ++files;
        if (whole.problem == PictureProblem::None) {
            EXPECT_EQ(peek.problem, PictureProblem::None) << peek.reason;
            EXPECT_EQ(peek.width, whole.width);
            EXPECT_EQ(peek.height, whole.height);
            continue;
        }
        ++refused;
        if (peek.problem != PictureProblem::None) {
            EXPECT_EQ(peek.problem, whole.problem);
            EXPECT_EQ(peek.reason, whole.reason);
            continue;
        }
        // Taken by the peek, refused whole: the fault lies past the first row.
        EXPECT_NE(whole.reason, "the data ends before the first row");
        EXPECT_NE(whole.problem, PictureProblem::TooLarge);
        takenOnlyByPeek.push_back(file.lexically_relative(kCorpora).string() + ": " +
                                  whole.reason.GetString());
    }
    EXPECT_GT(files, 500);
    EXPECT_GT(refused, 20) << "the suites' broken files are among them";
    for (const std::string& file : takenOnlyByPeek)
        std::printf("refused only when read whole: %s\n", file.c_str());
}

// Files made to fail at each step before the first row, in a folder whose path has no dot.
TEST(PeekPicture, RefusesForeignOversizedAndCutFilesAsAWholeReadDoes) {
    const fs::path folder = ScratchFolder("imagekit-peek");
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::red);
    const Bytes jpeg = MakeJpeg(JpegKind::Colour, 16, 16, std::vector<std::uint8_t>(768, 90));
    const Bytes png = PngOf(small);
    struct Case {
        const char* name;
        Bytes bytes;
        PictureProblem problem;
    };
    const Case cases[] = {
        {"whole.jpg", jpeg, PictureProblem::None},
        {"whole.png", png, PictureProblem::None},
        {"png-named.jpg", png, PictureProblem::Unreadable},
        {"header-only.png", PngHeaderOnly(1, 1'000'000), PictureProblem::Unreadable},
        {"huge.png", PngHeaderOnly(30000, 30000), PictureProblem::TooLarge},
        {"cut-in-header.jpg", Bytes(jpeg.begin(), jpeg.begin() + 100), PictureProblem::Unreadable},
        {"cut-in-first-row.png", Bytes(png.begin(), png.begin() + 45), PictureProblem::Unreadable},
        {"empty.bmp", {}, PictureProblem::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / c.name;
        WriteFileBytes(file, c.bytes);
        const PictureFacts whole = Inspect(file);
        const PictureFacts peek = Peek(file);
        EXPECT_EQ(whole.problem, c.problem) << whole.reason;
        EXPECT_EQ(peek.problem, c.problem) << peek.reason;
        EXPECT_EQ(peek.reason, whole.reason);
        EXPECT_EQ(peek.width, c.problem == PictureProblem::None ? 16 : 0);
    }
}

} // namespace

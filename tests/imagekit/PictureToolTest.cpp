// tovaleen-tool picture: one line per file as a page would see it, and the -o bitmap.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <sys/wait.h>

#include "Fixtures.h"

namespace fs = std::filesystem;
using namespace fixtures;

namespace {

struct ToolRun {
    // Stays -1 unless the tool exits by itself, so a crash can't match an expected 0, 1 or 2.
    int status = -1;
    std::string output;
};

// Runs the tool through the shell and collects its standard output; error output is dropped. The
// shell splits the arguments at blanks, so paths go in unquoted and must hold none.
ToolRun RunTool(const std::string& arguments) {
    const std::string command =
        std::string(TOVALEEN_TOOL) + " picture " + arguments + " 2>/dev/null";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    // Reads to end of file before pclose, so the tool can finish writing; n is passed because the
    // buffer has no terminating zero.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class PictureTool : public ::testing::Test {
protected:
    void SetUp() override {
        folder = ScratchFolder("picture-tool");
        QImage picture(3, 2, QImage::Format_ARGB32);
        // Half-transparent, so the bitmap's colours show whether the picture was composited.
        picture.fill(qRgba(255, 0, 0, 128));
        WriteFileBytes(folder / "half.png", PngOf(picture));
        // PNG bytes under a GIF name: the type comes from the name, so the GIF reader gets them
        // and refuses.
        WriteFileBytes(folder / "png-named.gif", PngOf(picture));
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string Path(const char* name) const { return (folder / name).string(); }

    fs::path folder;
};

TEST_F(PictureTool, OneLinePerFileAndStatusOneWhenAnyGaveNoBitmap) {
    ToolRun run = RunTool(Path("half.png"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, Path("half.png") + ": 4 3x2\n");

    // The last two files don't exist. The .tif is refused by its name alone, the .bmp only when
    // looked for, and a failure doesn't stop the files after it.
    run = RunTool(Path("half.png") + " " + Path("png-named.gif") + " " + Path("half.tif") + " " +
                  Path("missing.bmp"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, Path("half.png") + ": 4 3x2\n" + Path("png-named.gif") +
                              ": 2 not read: no GIF signature\n" + Path("half.tif") +
                              ": -1 not read: its name gives no picture type\n" +
                              Path("missing.bmp") + ": 0 not read: no such file\n");
}

TEST_F(PictureTool, WritesTheScreenBitmap) {
    const std::string out = Path("out.png");
    const ToolRun run = RunTool("-o " + out + " " + Path("half.png"));
    ASSERT_EQ(run.status, 0);
    const QImage written(QString::fromStdString(out));
    ASSERT_EQ(written.size(), QSize(3, 2));
    // The far corner, where a frame would show. At alpha 128 the red gives 128 of the 143; the
    // other 15 and all of the green and blue come from behind.
    EXPECT_EQ(written.pixel(2, 1), qRgb(143, 63, 127)); // composited, no frame
    // 96 / 0.0254 = 3779.5, rounded up.
    EXPECT_EQ(written.dotsPerMeterX(), 3780);           // a screen pixel is 1/96 inch
    EXPECT_EQ(written.dotsPerMeterY(), 3780);
}

TEST_F(PictureTool, UsageErrors) {
    const std::string file = Path("half.png");
    // In turn: nothing, -o without a name, -o without a picture, -o with two pictures, an unknown
    // option.
    for (const std::string& arguments : std::vector<std::string>{
             "", "-o", "-o " + Path("out.png"), "-o " + Path("out.png") + " " + file + " " + file,
             "-x " + file}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(RunTool(arguments).status, 2);
    }
    EXPECT_FALSE(fs::exists(Path("out.png")));
}

// check names the picture reader's reason for each picture that won't show whole.
TEST_F(PictureTool, CheckNamesTheReaderReason) {
    std::vector<std::uint8_t> rgb;
    // Varied pixels make the scan data long, so that half the file ends among the rows and not in
    // the headers.
    for (int i = 0; i < 64 * 64; ++i)
        rgb.insert(rgb.end(), {std::uint8_t(i * 37), std::uint8_t(i / 3), std::uint8_t(i % 251)});
    const Bytes jpeg = MakeJpeg(JpegKind::Colour, 64, 64, rgb, 90);
    WriteFileBytes(folder / "cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    // Two rows of 6 bytes padded to 8 make the 16 bytes, so only the compression is at fault.
    WriteFileBytes(folder / "rle24.bmp",
                   MakeBmp({40, 24, 4, true, false, 2, 2, {}, {}, Bytes(16)}));
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    Bytes png = PngOf(picture);
    // Signature 8, chunk length and type 8, IHDR data 13: byte 29 is the first of the CRC.
    png[8 + 8 + 13] ^= 0xFF;
    WriteFileBytes(folder / "crc.png", png);
    // The #IMAGE lines are the 6th, 9th and 12th, which the warnings below must name.
    const std::string book = "#TITLE Reasons\n#AUTHOR Room Four\n#REVDATE 1/1/2001\n#PAGES 3\n"
                             "#PAGE 1\n#IMAGE cut.jpg\n#CAPTION a\n#PAGE 2\n#IMAGE rle24.bmp\n"
                             "#CAPTION b\n#PAGE 3\n#IMAGE crc.png\n#CAPTION c\n";
    WriteFileBytes(folder / "reasons.ubk", Bytes(book.begin(), book.end()));

    const std::string command = std::string(TOVALEEN_TOOL) + " check " + Path("reasons.ubk");
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    // Warnings alone leave the status at 0.
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0);
    // The row number is left out, as it depends on how the encoder packed the data.
    EXPECT_NE(output.find("warning: line 6: picture cut.jpg shows only in part: the data ends "
                          "after row "),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("warning: line 9: picture rle24.bmp is not a readable BMP picture: "
                          "unsupported BMP compression 4\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("warning: line 12: picture crc.png is not a readable PNG picture: "
                          "IHDR: CRC error\n"),
              std::string::npos)
        << output;
}

} // namespace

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
    int status = -1;
    std::string output;
};

ToolRun RunTool(const std::string& arguments) {
    const std::string command = std::string(TOVALEEN_TOOL) + " picture " + arguments + " 2>/dev/null";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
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
        picture.fill(qRgba(255, 0, 0, 128));
        WriteFileBytes(folder / "half.png", PngOf(picture));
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

    run = RunTool(Path("half.png") + " " + Path("png-named.gif") + " " + Path("half.tif") + " " +
                  Path("missing.bmp"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, Path("half.png") + ": 4 3x2\n" + Path("png-named.gif") + ": 2 not read\n" +
                              Path("half.tif") + ": -1 not read\n" + Path("missing.bmp") + ": 0 not read\n");
}

TEST_F(PictureTool, WritesTheScreenBitmap) {
    const std::string out = Path("out.png");
    const ToolRun run = RunTool("-o " + out + " " + Path("half.png"));
    ASSERT_EQ(run.status, 0);
    const QImage written(QString::fromStdString(out));
    ASSERT_EQ(written.size(), QSize(3, 2));
    EXPECT_EQ(written.pixel(2, 1), qRgb(143, 63, 127)); // composited, no frame
    EXPECT_EQ(written.dotsPerMeterX(), 3780); // a screen pixel is 1/96 inch
    EXPECT_EQ(written.dotsPerMeterY(), 3780);
}

TEST_F(PictureTool, UsageErrors) {
    const std::string file = Path("half.png");
    for (const std::string& arguments : std::vector<std::string>{"", "-o", "-o " + Path("out.png"),
                                         "-o " + Path("out.png") + " " + file + " " + file,
                                         "-x " + file}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(RunTool(arguments).status, 2);
    }
    EXPECT_FALSE(fs::exists(Path("out.png")));
}

} // namespace

#include <gtest/gtest.h>

#include "book/BookFixture.h"
#include "support/RunTool.h"

namespace {
const char* const kWorkedExample = "#TITLE The Red Kite\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n"
                                   "#PAGES 2\n#PAGE 1\n#IMAGE kite.jpg\n#CAPTION The:red:kite\n"
                                   "#PAGE 2\n#IMAGE sky.bmp\n#CAPTION Up:it:goes\n";
}

TEST(CheckTool, JsonOfTheWorkedExample) {
    BookFiles files;
    const std::string path = files.Write("kite.ubk", kWorkedExample);
    files.Write("kite.jpg", "not really a picture");
    const ToolRun run = RunTool("check --json " + Quoted(path));
    EXPECT_EQ(run.status, 0);
    const std::string expected =
        "{\"path\":\"" + path + "\",\"result\":1,\"messages\":[],"
        "\"warnings\":[\"line 9: picture file not found: sky.bmp\"],"
        "\"book\":{\"noBook\":false,\"path\":\"" + path + "\",\"title\":\"The Red Kite\","
        "\"author\":\"Room Four\",\"revDate\":{\"valid\":true,\"date\":\"2001-11-14\"},"
        "\"pageCount\":2,\"pages\":["
        "{\"image\":\"kite.jpg\",\"words\":[\"The\",\"red\",\"kite\"],\"highlight\":-1},"
        "{\"image\":\"sky.bmp\",\"words\":[\"Up\",\"it\",\"goes\"],\"highlight\":-1}]}}\n";
    EXPECT_EQ(run.output, expected);
}

TEST(CheckTool, TextOutputMessagesWarningsAndStatus) {
    BookFiles files;
    const std::string bad = files.Write("bad.ubk", "#TITLE T\n#AUTHOR A\n#REVDATE 1/1/2001\n#PAGES 2\n"
                                                   "#PAGE 2\n#IMAGE a.png\n#CAPTION x\n");
    const std::string good = files.Write("good.ubk", "#TITLE T\n#AUTHOR A\n#REVDATE 1/1/2001\n"
                                                     "#PAGES 1\n#PAGE 3\n#IMAGE a.png\n#CAPTION x\n");
    const ToolRun run = RunTool("check " + Quoted(bad) + " " + Quoted(good));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, bad + ": not loaded\n"
                                "  message: Error on page 2\n"
                                "  message: Can't open book. Error Number 5\n"
                                "  warning: line 5: #PAGE 2 in the block of page 1\n"
                                "  warning: line 6: picture file not found: a.png\n" +
                              good + ": loaded\n"
                                     "  warning: line 5: #PAGE 3 in the block of page 1\n"
                                     "  warning: line 6: #PAGE 3 names no page, so this image is not used\n");
}

TEST(CheckTool, BytesThatAreNotUtf8AreEscaped) {
    BookFiles files;
    const std::string path = files.Write("latin1.ubk", "#TITLE Caf\xE9 \xC3\xA9\x01\n");
    const ToolRun run = RunTool("check --json " + Quoted(path));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("\"title\":\"Caf\\u00e9 \xC3\xA9\\u0001\""), std::string::npos)
        << run.output;
}

TEST(CheckTool, UsageErrors) {
    EXPECT_EQ(RunTool("check").status, 2);
    EXPECT_EQ(RunTool("check --bogus x.ubk").status, 2);
    EXPECT_EQ(RunTool("no-such-command").status, 2);
}

namespace {

// A font configuration that knows only the Latin fonts that the reader's face comes from, as
// on a machine without the fonts of other scripts. Returns the file to name in FONTCONFIG_FILE.
std::string LatinFontsOnly(BookFiles& files) {
    const ToolRun latin = RunShell("fc-match -f '%{file}' 'Liberation Sans'");
    EXPECT_EQ(latin.status, 0);
    const std::string folder = std::filesystem::path(latin.output).parent_path().string();
    return files.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                     "  <dir>" +
                                         folder +
                                         "</dir>\n"
                                         "  <cachedir>" +
                                         (files.Folder() / "cache").string() +
                                         "</cachedir>\n</fontconfig>\n");
}

} // namespace

// Each title or caption line with characters that no font shows gets one warning naming up to
// five of them, each once; the author, which the reader never shows, is not looked at.
TEST(CheckTool, WarnsAboutCharactersThatNoInstalledFontShows) {
    BookFiles files;
    const std::string fonts = LatinFontsOnly(files);
    files.Write("a.png", "");
    const std::string path =
        files.Write("kamal.ubk", "#TITLE कमल\n#AUTHOR अनु\n#REVDATE 1/1/2001\n#PAGES 2\n"
                                 "#PAGE 1\n#IMAGE a.png\n#CAPTION The:red:kite\n"
                                 "#PAGE 2\n#IMAGE a.png\n#CAPTION क:ख:ग:क:घ:ङ:च\n");
    const ToolRun latinOnly = RunShell("FONTCONFIG_FILE=" + Quoted(fonts) + " " + TOVALEEN_TOOL +
                                       " check " + Quoted(path) + " 2>/dev/null");
    EXPECT_EQ(latinOnly.status, 0);
    EXPECT_EQ(latinOnly.output,
              path + ": loaded\n"
                     "  warning: line 1: no installed font shows 'क' (U+0915), 'म' (U+092E), "
                     "'ल' (U+0932)\n"
                     "  warning: line 10: no installed font shows 'क' (U+0915), 'ख' (U+0916), "
                     "'ग' (U+0917), 'घ' (U+0918), 'ङ' (U+0919)\n");
    // With the fonts that set-up installs every character has one.
    EXPECT_EQ(RunTool("check " + Quoted(path)).output, path + ": loaded\n");
}

TEST(CheckTool, MultilingualSampleBookIsClean) {
    const std::string path = std::string(TOVALEEN_SOURCE_DIR) + "/books/multilingual/kite.ubk";
    const ToolRun run = RunTool("check " + Quoted(path));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, path + ": loaded\n");
}

/*
 * Runs tovaleen-tool's check command as a separate process on small books written for each test,
 * and compares its exit status and printed report with text spelled out here. Helpers build the
 * input: book text with one page per picture name, bitmaps whose headers claim a large size, a
 * font configuration limited to one folder, and a settings file found through the environment.
 * Whatever changes the environment must be in place before the tool starts, because the child
 * process inherits it. Most reports are compared whole, so an extra, missing or reordered warning
 * fails a test as surely as a wrong one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "book/BookFixture.h"
#include "support/BmpFile.h"
#include "support/RunTool.h"

namespace {

// The tool runs of a test read the reader's settings from a folder of the test's own, holding
// `conf` as the reader's settings file.
class ReaderSettings {
public:
    // Works through the process environment, which the shell and the tool started by RunTool
    // inherit, so the object must be made before the run and outlive it. The temporary stream is
    // closed at the end of its statement, so the settings are on disk before any tool can read
    // them. A second object on the same folder overwrites the first one's file.
    ReaderSettings(const std::filesystem::path& folder, const std::string& conf) {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied into a string at once, because the pointer from getenv may no longer hold the old
        // value after the setenv below.
        m_old = old ? std::optional<std::string>(old) : std::nullopt;
        std::filesystem::create_directories(folder / "Local AppWizard-Generated Applications");
        std::ofstream(folder / "Local AppWizard-Generated Applications" / "Nimbrel.conf") << conf;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    // Unsetting differs from setting an empty value: a variable that was absent before must be
    // absent again for the tests that follow in this process.
    ~ReaderSettings() {
        if (m_old)
            ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    // A copy would restore the variable a second time, perhaps while another object's folder is in
    // force.
    ReaderSettings(const ReaderSettings&) = delete;
    ReaderSettings& operator=(const ReaderSettings&) = delete;

private:
    // Empty when the variable was not set at all, which is kept apart from a variable set to an
    // empty string.
    std::optional<std::string> m_old;
};

// The %20 stands for the space in the key's name. Notes about pictures being cut off appear only
// with this setting, so tests that expect them must have it in force during the run.
constexpr const char* kFitPicturesOff = "[Settings]\nFit%20Pictures=0\n";

// Warnings cite lines of this text, counted from 1: the two #IMAGE lines are 6 and 9. The date is
// day first, so 14/11/2001 must be reported as 2001-11-14, and colons split a caption into words.
const char* const kWorkedExample = "#TITLE The Red Kite\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n"
                                   "#PAGES 2\n#PAGE 1\n#IMAGE kite.jpg\n#CAPTION The:red:kite\n"
                                   "#PAGE 2\n#IMAGE sky.bmp\n#CAPTION Up:it:goes\n";
} // namespace

// One picture exists with the wrong content and the other is never written, which gives the two
// kinds of warning. Neither stops the book from loading, so the result is 1 and the exit status 0.
TEST(CheckTool, JsonOfTheWorkedExample) {
    BookFiles files;
    const std::string path = files.Write("kite.ubk", kWorkedExample);
    files.Write("kite.jpg", "not really a picture");
    const ToolRun run = RunTool("check --json " + Quoted(path));
    EXPECT_EQ(run.status, 0);
    const std::string expected =
        "{\"path\":\"" + path +
        "\",\"result\":1,\"messages\":[],"
        "\"warnings\":[\"line 6: picture kite.jpg is not a readable JPEG picture: no JPEG "
        "start-of-image marker\","
        "\"line 9: picture file not found: sky.bmp\"],\"notes\":[],"
        "\"book\":{\"noBook\":false,\"path\":\"" +
        path +
        "\",\"title\":\"The Red Kite\","
        "\"author\":\"Room Four\",\"revDate\":{\"valid\":true,\"date\":\"2001-11-14\"},"
        "\"pageCount\":2,\"pages\":["
        "{\"image\":\"kite.jpg\",\"words\":[\"The\",\"red\",\"kite\"],\"highlight\":-1},"
        "{\"image\":\"sky.bmp\",\"words\":[\"Up\",\"it\",\"goes\"],\"highlight\":-1}]}}\n";
    // Compares the whole line, so the order of the keys and the closing newline are part of what
    // is fixed.
    EXPECT_EQ(run.output, expected);
}

// Both books go to one run: the first fails to load and the second loads, and the one failure is
// enough for status 1. Reports follow the order of the arguments, with messages before warnings.
TEST(CheckTool, TextOutputMessagesWarningsAndStatus) {
    BookFiles files;
    const std::string bad =
        files.Write("bad.ubk", "#TITLE T\n#AUTHOR A\n#REVDATE 1/1/2001\n#PAGES 2\n"
                               "#PAGE 2\n#IMAGE a.png\n#CAPTION x\n");
    // Page 3 of a one-page book is a warning, not a failure. As its image goes unused, a.png is
    // not reported missing here, though it is for the other book.
    const std::string good =
        files.Write("good.ubk", "#TITLE T\n#AUTHOR A\n#REVDATE 1/1/2001\n"
                                "#PAGES 1\n#PAGE 3\n#IMAGE a.png\n#CAPTION x\n");
    const ToolRun run = RunTool("check " + Quoted(bad) + " " + Quoted(good));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              bad +
                  ": not loaded\n"
                  "  message: Error on page 2\n"
                  "  message: Can't open book. Error Number 5\n"
                  "  warning: line 5: #PAGE 2 in the block of page 1\n"
                  "  warning: line 6: picture file not found: a.png\n" +
                  good +
                  ": loaded\n"
                  "  warning: line 5: #PAGE 3 in the block of page 1\n"
                  "  warning: line 6: #PAGE 3 names no page, so this image is not used\n");
}

// The byte 0xE9 and the character U+00E9 differ: the byte is the string's "\xe9", and the
// text's own backslash is doubled in the string, so that its "\xe9" can't pass for the byte.
TEST(CheckTool, BytesThatAreNotUtf8AreEscaped) {
    BookFiles files;
    // The space after \xE9 and after \x01 ends the escape; a hex digit there would be taken into
    // it. A title alone is no complete book, so the run gives status 1 but still reports the
    // title.
    const std::string path = files.Write("latin1.ubk", "#TITLE Caf\xE9 \xC3\xA9\x01 \\xe9\n");
    const ToolRun run = RunTool("check --json " + Quoted(path));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("\"title\":\"Caf\\\\xe9 \xC3\xA9\\u0001 \\\\\\\\xe9\""),
              std::string::npos)
        << run.output;
}

// Status 2 keeps a wrong command line apart from status 1, a book that did not load.
TEST(CheckTool, UsageErrors) {
    EXPECT_EQ(RunTool("check").status, 2);
    EXPECT_EQ(RunTool("check --bogus x.ubk").status, 2);
    EXPECT_EQ(RunTool("no-such-command").status, 2);
}

namespace {

namespace fs = std::filesystem;

const fs::path kSamplePictures = fs::path(TOVALEEN_SOURCE_DIR) / "books" / "sample";

// A BMP header that promises width x height pixels and holds none: the kit refuses a picture
// too large before it reads a row.
std::string PromisedBmp(std::uint32_t width, std::uint32_t height) {
    // Starts from a complete one-pixel file and changes only its size fields, so the rest of the
    // header stays valid.
    std::string file = SolidBmp(1, 1, 0, 0, 0);
    // Width lies at byte 18 and height at byte 22, each four bytes with the lowest first: 10000 is
    // 0x2710 and is stored as 10 27 00 00.
    for (int i = 0; i < 4; ++i) {
        file[18 + i] = static_cast<char>((width >> (8 * i)) & 0xFF);
        file[22 + i] = static_cast<char>((height >> (8 * i)) & 0xFF);
    }
    return file;
}

// One page per picture name, each with a one-word caption.
std::string BookOfPictures(const std::vector<std::string>& names) {
    std::string text = "#TITLE Pictures\n#AUTHOR A\n#REVDATE 1/1/2001\n#PAGES " +
                       std::to_string(names.size()) + "\n";
    for (size_t i = 0; i < names.size(); ++i)
        text += "#PAGE " + std::to_string(i + 1) + "\n#IMAGE " + names[i] + "\n#CAPTION p\n";
    return text;
}

// A font configuration that knows only the Latin fonts that the reader's face comes from, as
// on a machine without the fonts of other scripts. Returns the file to name in FONTCONFIG_FILE.
std::string LatinFontsOnly(BookFiles& files) {
    // The format has no newline, so the output is the bare path and its parent folder can be taken
    // directly.
    const ToolRun latin = RunShell("fc-match -f '%{file}' 'Liberation Sans'");
    EXPECT_EQ(latin.status, 0);
    const std::string folder = std::filesystem::path(latin.output).parent_path().string();
    // The cache folder lies among the test's own files, so the font cache for this configuration
    // is kept there.
    return files.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                     "  <dir>" +
                                         folder +
                                         "</dir>\n"
                                         "  <cachedir>" +
                                         (files.Folder() / "cache").string() +
                                         "</cachedir>\n</fontconfig>\n");
}

} // namespace

// An empty #IMAGE is a page meant to have no picture, as an imported EPUB's text-only page.
TEST(CheckTool, AnEmptyPictureNameGivesNoWarning) {
    BookFiles files;
    const std::string path = files.Write("text.ubk", BookOfPictures({""}));
    const ToolRun run = RunTool("check " + Quoted(path));
    EXPECT_EQ(run.status, 0);
    // The whole output is compared, so a note or a warning of any other kind would fail this too.
    EXPECT_EQ(run.output, path + ": loaded\n");
}

TEST(CheckTool, WarnsForEveryPictureThatWillNotShow) {
    BookFiles files;
    const ReaderSettings fitOff(files.Folder() / "config", kFitPicturesOff);
    fs::create_directories(files.Folder() / "book");
    fs::create_directories(files.Folder() / "pics");
    fs::copy_file(kSamplePictures / "kite.jpg", files.Folder() / "book" / "kite.jpg");
    // This copy and the next two are real JPEG pictures, so the warnings they bring can come only
    // from their names. The extension is taken from the first dot of the whole name, folders
    // included: ../pics/cat.jpg gives ./pics/cat.jpg.
    fs::copy_file(kSamplePictures / "kite.jpg", files.Folder() / "book" / "my.kite.jpg");
    fs::copy_file(kSamplePictures / "kite.jpg", files.Folder() / "book" / "kite");
    fs::copy_file(kSamplePictures / "kite.jpg", files.Folder() / "pics" / "cat.jpg");
    files.Write("book/fake.png", "not a picture at all");
    // A sound bitmap under a PNG name: the content is checked against the type that the name
    // gives.
    files.Write("book/kite-as.png", SolidBmp(2, 2, 1, 2, 3));
    // 10000 x 10000 is 100000000 pixels, above the limit of 67108864.
    files.Write("book/huge.bmp", PromisedBmp(10000, 10000));
    // The reader's first window shows a picture of up to 798 x 378 whole with its caption.
    files.Write("book/wide.bmp", SolidBmp(799, 1, 1, 2, 3));
    // With wide.bmp this tests each limit one pixel over, while fits.bmp, exactly at both, must
    // bring no note.
    files.Write("book/tall.bmp", SolidBmp(1, 379, 1, 2, 3));
    files.Write("book/photo.bmp", SolidBmp(800, 480, 1, 2, 3));
    files.Write("book/fits.bmp", SolidBmp(798, 378, 1, 2, 3));
    const std::string path =
        files.Write("book/pictures.ubk",
                    BookOfPictures({"kite.jpg", "missing.png", "my.kite.jpg", "../pics/cat.jpg",
                                    "kite", "fake.png", "kite-as.png", "huge.bmp", "wide.bmp",
                                    "tall.bmp", "photo.bmp", "fits.bmp"}));

    const ToolRun run = RunTool("check " + Quoted(path));
    EXPECT_EQ(run.status, 0) << "pictures never stop a book from loading";
    EXPECT_EQ(run.output,
              path +
                  ": loaded\n"
                  "  warning: line 9: picture file not found: missing.png\n"
                  "  warning: line 12: picture my.kite.jpg gives no picture type: its first "
                  "dot gives the extension \"kite.jpg\"\n"
                  "  warning: line 15: picture ../pics/cat.jpg gives no picture type: its "
                  "first dot gives the extension \"./pics/cat.jpg\"\n"
                  "  warning: line 18: picture kite gives no picture type: its name has no "
                  "dot\n"
                  "  warning: line 21: picture fake.png is not a readable PNG picture: no PNG "
                  "signature\n"
                  "  warning: line 24: picture kite-as.png is not a readable PNG picture: no PNG "
                  "signature\n"
                  "  warning: line 27: picture huge.bmp is larger than the image kit's limit "
                  "of 67108864 pixels\n"
                  "  note: line 30: picture wide.bmp is 799x1, wider than 798 or taller than "
                  "378 pixels: shown cut off unless View, Fit Pictures is on\n"
                  "  note: line 33: picture tall.bmp is 1x379, wider than 798 or taller than "
                  "378 pixels: shown cut off unless View, Fit Pictures is on\n"
                  "  note: line 36: picture photo.bmp is 800x480, wider than 798 or taller "
                  "than 378 pixels: shown cut off unless View, Fit Pictures is on\n");

    // JSON keeps notes in a list of their own, apart from the warnings.
    const ToolRun json = RunTool("check --json " + Quoted(path));
    EXPECT_NE(json.output.find("\"notes\":[\"line 30: picture wide.bmp is 799x1, wider than 798 "
                               "or taller than 378 pixels: shown cut off unless View, Fit "
                               "Pictures is on\",\"line 33: "),
              std::string::npos)
        << json.output;
    EXPECT_NE(json.output.find("\"line 27: picture huge.bmp is larger than"), std::string::npos);
}

// Names are resolved as the system resolves them, a folder at a time, whether a folder or a
// picture comes up on one page or on many.
TEST(CheckTool, FindsPicturesFolderByFolderOnEveryPage) {
    BookFiles files;
    const ReaderSettings fitOff(files.Folder() / "config", kFitPicturesOff);
    fs::create_directories(files.Folder() / "sub");
    files.Write("wide.bmp", SolidBmp(801, 1, 1, 2, 3));
    files.Write("plain.bmp", SolidBmp(2, 2, 1, 2, 3));
    // Tidying absent/../plain.bmp as text would find the picture, but the folder absent does not
    // exist, so it must be reported missing. The same path through sub, which exists, is found and
    // gets as far as the check of its type. Names used twice, such as wide.bmp, must be reported
    // for each page, and all notes come after the warnings.
    const std::string path = files.Write(
        "pictures.ubk",
        BookOfPictures({"absent/a.png", "plain.bmp/a.png", "absent/../plain.bmp",
                        "sub/../plain.bmp", "wide.bmp", "absent/b.png", "wide.bmp", "sub/a.png"}));

    const ToolRun run = RunTool("check " + Quoted(path));
    EXPECT_EQ(run.output, path + ": loaded\n"
                                 "  warning: line 6: picture file not found: absent/a.png\n"
                                 "  warning: line 9: picture file not found: plain.bmp/a.png\n"
                                 "  warning: line 12: picture file not found: absent/../plain.bmp\n"
                                 "  warning: line 15: picture sub/../plain.bmp gives no picture "
                                 "type: its first dot gives the extension \"./plain.bmp\"\n"
                                 "  warning: line 21: picture file not found: absent/b.png\n"
                                 "  warning: line 27: picture file not found: sub/a.png\n"
                                 "  note: line 18: picture wide.bmp is 801x1, wider than 798 or "
                                 "taller than 378 pixels: shown cut off unless View, Fit Pictures "
                                 "is on\n"
                                 "  note: line 24: picture wide.bmp is 801x1, wider than 798 or "
                                 "taller than 378 pixels: shown cut off unless View, Fit Pictures "
                                 "is on\n");
}

// Pictures are fitted unless the settings say otherwise: none is then cut off.
TEST(CheckTool, NotesPicturesCutOffOnlyWhenTheReaderDoesNotFitThem) {
    BookFiles files;
    files.Write("wide.bmp", SolidBmp(801, 1, 1, 2, 3));
    const std::string path = files.Write("wide.ubk", BookOfPictures({"wide.bmp"}));
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"[Settings]\nFit%20Pictures=1\n", false}, {kFitPicturesOff, true}};
    for (const auto& [conf, noted] : cases) {
        // Made anew on each pass: it replaces the settings file, and its end restores the
        // environment before the next case. The empty file stands for a reader who never changed
        // the setting.
        const ReaderSettings settings(files.Folder() / "config", conf);
        const ToolRun run = RunTool("check " + Quoted(path));
        EXPECT_EQ(run.output.find("shown cut off") != std::string::npos, noted)
            << conf << run.output;
    }
}

// Each title or caption line with characters that no font shows gets one warning naming up to
// five of them, each once; the author, which the reader never shows, is not looked at.
TEST(CheckTool, WarnsAboutCharactersThatNoInstalledFontShows) {
    BookFiles files;
    const std::string fonts = LatinFontsOnly(files);
    fs::copy_file(kSamplePictures / "sun.png", files.Folder() / "a.png"); // a picture that shows
    const std::string path =
        files.Write("kamal.ubk", "#TITLE कमल\n#AUTHOR अनु\n#REVDATE 1/1/2001\n#PAGES 2\n"
                                 "#PAGE 1\n#IMAGE a.png\n#CAPTION The:red:kite\n"
                                 "#PAGE 2\n#IMAGE a.png\n#CAPTION क:ख:ग:क:घ:ङ:च\n");
    // The variable is set for this one command only, so the last check of the test runs with the
    // machine's usual fonts.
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

// Needs fonts for all the book's scripts on the machine, since one character without a font would
// add a warning to the output.
TEST(CheckTool, MultilingualSampleBookIsClean) {
    const std::string path = std::string(TOVALEEN_SOURCE_DIR) + "/books/multilingual/kite.ubk";
    const ToolRun run = RunTool("check " + Quoted(path));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, path + ": loaded\n");
}

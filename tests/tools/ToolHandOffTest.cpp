// tovaleen-tool runs the commands that draw nothing without loading Qt's GUI libraries (the
// image kit's only once a picture is read), and hands the others to the executable installed
// beside it, found from where it really lies.

#include <filesystem>
#include <gtest/gtest.h>

#include "book/BookFixture.h"
#include "support/RunTool.h"

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(TOVALEEN_SOURCE_DIR) + "/books/sample";

struct Command {
    const char* name;
    std::string arguments;
    bool loadsQtGui;
};

// The shared libraries the dynamic linker loaded for the run, one "file=NAME" line each.
std::string LoadedLibraries(const BookFiles& files, const std::string& arguments) {
    const std::string settings = Quoted((files.Folder() / "config").string());
    return RunShell("XDG_CONFIG_HOME=" + settings + " LD_DEBUG=files QT_QPA_PLATFORM=offscreen " +
                    TOVALEEN_TOOL + " " + arguments + " 2>&1 >/dev/null | grep -o 'file=[^ ]*'")
        .output;
}

TEST(ToolHandOff, QtGuiLoadsOnlyToDrawOrToReadAPicture) {
    BookFiles files;
    files.Write("empty.log", "");
    const std::string noPictures =
        files.Write("no-pictures.ubk", "#TITLE T\n#AUTHOR A\n"
                                       "#REVDATE 1/2/2003\n#PAGES 1\n#PAGE 1\n"
                                       "#IMAGE gone.png\n#CAPTION a:b\n");
    const std::string out = Quoted((files.Folder() / "out.png").string());
    const std::string book = Quoted(kSample + "/sample.ubk");
    const std::vector<Command> commands = {
        {"checkMissingBook", "check /no/such/book.ubk", false},
        {"checkBookWithoutPictures", "check " + Quoted(noPictures), false},
        {"reader", "reader", false},
        {"log", "log " + Quoted(files.Folder() / "empty.log"), false},
        {"checkBookWithPictures", "check " + book, true},
        {"render", "render " + book + " --page 1 -o " + out, true},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        const std::string loaded = LoadedLibraries(files, command.arguments);
        EXPECT_NE(loaded.find("libQt6Core"), std::string::npos) << loaded;
        EXPECT_EQ(loaded.find("libQt6Gui") != std::string::npos, command.loadsQtGui) << loaded;
        if (command.loadsQtGui)
            continue;
        for (const char* gui : {"libQt6Widgets", "libQt6PrintSupport", "libQt6OpenGL"})
            EXPECT_EQ(loaded.find(gui), std::string::npos) << gui << "\n" << loaded;
    }
}

// The libraries of EPUB archives (libzip, libxml2), of hearing speech (PocketSphinx, espeak-ng)
// and of fonts cost more to load than the quick commands take to run: they come only with the
// commands that use them, and only once they have an archive or a recording to read.
TEST(ToolHandOff, ArchiveSpeechAndFontLibrariesLoadOnlyWithTheCommandsThatUseThem) {
    BookFiles files;
    files.Write("empty.log", "");
    fs::copy_file(kSample + "/kite.jpg", files.Folder() / "kite.jpg");
    const std::string noPictures =
        files.Write("no-pictures.ubk", "#TITLE T\n#AUTHOR A\n"
                                       "#REVDATE 1/2/2003\n#PAGES 1\n#PAGE 1\n"
                                       "#IMAGE gone.png\n#CAPTION a:b\n");
    const struct {
        const char* name;
        std::string arguments;
        bool archives, speech, fonts;
    } commands[] = {
        {"checkMissingBook", "check /no/such/book.ubk", false, false, false},
        {"log", "log " + Quoted(files.Folder() / "empty.log"), false, false, false},
        {"reader", "reader", false, false, false},
        // The picture module's Qt GUI library brings fontconfig.
        {"make",
         "make --title Kite " + Quoted(files.Folder() / "kite.ubk") + " " +
             Quoted(files.Folder() / "kite.jpg"),
         false, false, true},
        {"checkCaptions", "check " + Quoted(noPictures), false, false, true},
        {"importMissingEpub", "import /no/such/book.epub", false, false, true},
        {"import",
         "import " + Quoted(std::string(TOVALEEN_SOURCE_DIR) + "/fuzz/seeds/epub/story.epub") +
             " -o " + Quoted(files.Folder() / "story.ubk"),
         true, false, true},
        {"scoreMissingBook", "score /no/such/book.ubk --page 1 /no/such/reading.wav", false, false,
         true},
        {"exportMissingBook", "export /no/such/book.ubk -o " + Quoted(files.Folder() / "x.epub"),
         false, false, true},
        {"export",
         "export " + Quoted(kSample + "/sample.ubk") + " -o " + Quoted(files.Folder() / "x.epub"),
         true, false, true},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        const std::string loaded = LoadedLibraries(files, command.arguments);
        ASSERT_NE(loaded.find("libQt6Core"), std::string::npos) << "the command ran\n" << loaded;
        for (const char* archive : {"libzip.so", "libxml2.so"})
            EXPECT_EQ(loaded.find(archive) != std::string::npos, command.archives) << archive;
        for (const char* speech : {"libpocketsphinx.so", "libespeak-ng.so"})
            EXPECT_EQ(loaded.find(speech) != std::string::npos, command.speech) << speech;
        EXPECT_EQ(loaded.find("libfontconfig.so") != std::string::npos, command.fonts) << loaded;
    }
}

// A link to the tool elsewhere (as in a bin folder on PATH) still finds its helpers; a tool
// copied away from them says so and fails.
TEST(ToolHandOff, TheDrawingCommandsAreFoundBesideTheRealExecutable) {
    BookFiles files;
    const fs::path link = files.Folder() / "linked" / "tovaleen-tool";
    const fs::path copy = files.Folder() / "copied" / "tovaleen-tool";
    fs::create_directories(link.parent_path());
    fs::create_directories(copy.parent_path());
    fs::create_symlink(TOVALEEN_TOOL, link);
    fs::copy_file(TOVALEEN_TOOL, copy);
    const std::string render = " render " + Quoted(kSample + "/sample.ubk") + " --page 1 -o " +
                               Quoted((files.Folder() / "out.png").string()) + " 2>&1";

    const ToolRun linked = RunShell("QT_QPA_PLATFORM=offscreen " + link.string() + render);
    EXPECT_EQ(linked.status, 0) << linked.output;
    EXPECT_TRUE(fs::is_regular_file(files.Folder() / "out.png"));

    const ToolRun copied = RunShell("QT_QPA_PLATFORM=offscreen " + copy.string() + render);
    EXPECT_EQ(copied.status, 1);
    EXPECT_NE(copied.output.find("tovaleen-tool: cannot start"), std::string::npos)
        << copied.output;
    // The commands that draw nothing still run from the copy, until they need a picture read.
    EXPECT_EQ(RunShell(copy.string() + " check /no/such/book.ubk").status, 1);
    const ToolRun pictures =
        RunShell(copy.string() + " check " + Quoted(kSample + "/sample.ubk") + " 2>&1");
    EXPECT_EQ(pictures.status, 1);
    EXPECT_NE(pictures.output.find("tovaleen-tool: cannot load"), std::string::npos)
        << pictures.output;
}

// Usage, help and an unknown command come from the executable that knows every command.
TEST(ToolHandOff, HelpListsTheCommandsOfBothExecutables) {
    const ToolRun help = RunShell(std::string(TOVALEEN_TOOL) + " --help");
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"check", "log", "reader", "render", "picture"})
        EXPECT_NE(help.output.find(std::string("tovaleen-tool ") + command), std::string::npos)
            << command << "\n"
            << help.output;
    EXPECT_EQ(RunShell(std::string(TOVALEEN_TOOL) + " 2>/dev/null").status, 2);
    EXPECT_EQ(RunShell(std::string(TOVALEEN_TOOL) + " no-such-command 2>/dev/null").status, 2);
}

} // namespace

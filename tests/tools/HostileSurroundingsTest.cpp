// The tool among hostile surroundings: pipes and devices where it reads or writes, full disks,
// commands typed a little wrong, and names and comments that would steer the terminal.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "book/BookFixture.h"
#include "support/BmpFile.h"
#include "support/FileSizeLimit.h"
#include "support/RunTool.h"

namespace fs = std::filesystem;

namespace {

// A command that waits on a pipe is stopped after this, and its case fails with status 124.
constexpr const char* kTimeLimit = "timeout 20 ";
constexpr const char* kSettingsFolder = "config/Local AppWizard-Generated Applications";

const char* const kBook = "#TITLE Sky\n#AUTHOR Room Four\n#REVDATE 14/11/2001\n#PAGES 1\n"
                          "#PAGE 1\n#IMAGE sky.bmp\n#CAPTION Up:it:goes\n";

// A folder with a book, its picture, a PNG made by render, and settings of its own.
class HostileSurroundings : public testing::Test {
protected:
    void SetUp() override {
        m_files.Write("sky.ubk", kBook);
        m_files.Write("sky.bmp", SolidBmp(120, 60, 30, 60, 200));
        fs::create_directories(Folder() / kSettingsFolder);
        ::setenv("XDG_CONFIG_HOME", (Folder() / "config").c_str(), 1);
        ASSERT_EQ(Run("render sky.ubk --page 1 -o old.png").status, 0);
    }
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

    const fs::path& Folder() const { return m_files.Folder(); }
    // Runs the tool in the folder, with a time limit, standard error apart.
    ToolResult Run(const std::string& arguments) const {
        const std::string errorsFile = Folder().string() + ".err";
        const ToolRun run = RunShell("cd " + Quoted(Folder().string()) + " && " + kTimeLimit +
                                     TOVALEEN_TOOL + " " + arguments + " 2>" + Quoted(errorsFile));
        const std::string errors = ReadBytes(errorsFile);
        fs::remove(errorsFile);
        return {run.status, run.output, errors};
    }
    std::string Text(const std::string& name) const { return ReadBytes(Folder() / name); }
    static std::string ReadBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void MakePipe(const std::string& name) const {
        ASSERT_EQ(::mkfifo((Folder() / name).c_str(), 0666), 0) << name;
    }
    // The files of the folder, temporary ones included.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    BookFiles m_files;
};

struct Expected {
    const char* arguments;
    const char* pipe; // made in the folder first; null for none
    int status;
    const char* error; // a line of standard error; null when it is not looked at
};

void ExpectOutcome(const ToolResult& run, const Expected& c) {
    EXPECT_EQ(run.status, c.status) << run.errors;
    if (c.error) {
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    }
}

} // namespace

// Pipes and endless devices where the tool reads or writes are refused at once.
TEST_F(HostileSurroundings, PipesAndDevicesAreNeverWaitedOn) {
    const Expected cases[] = {
        {"log", "dededu.log", 1, "cannot read dededu.log: not a regular file"},
        {"log --pages", "dededu-events.csv", 1,
         "cannot read dededu-events.csv: not a regular file"},
        {"log /dev/zero", nullptr, 1, "cannot read /dev/zero: not a regular file"},
        {"log --pages /dev/zero", nullptr, 1, "cannot read /dev/zero: not a regular file"},
        {"render sky.ubk --page 1 -o pipe.png", "pipe.png", 1,
         "can't write pipe.png: not a regular file"},
        {"render sky.ubk --page 1 --force -o /dev/full", nullptr, 1,
         "can't write /dev/full: not a regular file"},
        {"picture -o pipe.png sky.bmp", "pipe.png", 1, "can't write pipe.png: not a regular file"},
        {"reader", "config/Local AppWizard-Generated Applications/Nimbrel.conf", 0, nullptr},
        {"reader Bob", "config/Local AppWizard-Generated Applications/Nimbrel.conf", 1,
         "cannot write the settings"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.arguments);
        if (c.pipe)
            MakePipe(c.pipe);
        ExpectOutcome(Run(c.arguments), c);
        if (c.pipe)
            fs::remove(Folder() / c.pipe);
    }
}

// A picture goes only where it replaces a PNG picture, or anything regular with --force.
TEST_F(HostileSurroundings, PicturesWriteOverNoBookAndNoOtherFileUnlessForced) {
    m_files.Write("notes.txt", "my notes");
    const struct {
        const char* arguments;
        const char* target;
        int status;
    } cases[] = {
        {"render sky.ubk --page 1 -o sky.ubk", "sky.ubk", 1},
        {"render sky.ubk --page 1 -o notes.txt", "notes.txt", 1},
        {"picture -o sky.ubk sky.bmp", "sky.ubk", 1},
        {"picture -o sky.bmp sky.bmp", "sky.bmp", 1},
        {"render sky.ubk --page 1 -o old.png", "old.png", 0},
        {"picture -o old.png sky.bmp", "old.png", 0},
        {"render sky.ubk --page 1 --force -o notes.txt", "notes.txt", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string before = Text(c.target);
        const ToolResult run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.errors;
        if (c.status == 0) {
            EXPECT_EQ(Text(c.target).substr(1, 3), "PNG");
        } else {
            EXPECT_EQ(Text(c.target), before);
            EXPECT_NE(run.errors.find("is not a PNG picture; --force writes over it"),
                      std::string::npos)
                << run.errors;
        }
    }
}

// On a full disk the old picture survives, no partial file is left, and the tool says so.
TEST_F(HostileSurroundings, WritesThatFailLeaveTheOldFileAndSaySo) {
    const std::string old = Text("old.png");
    const std::vector<std::string> before = Listing();
    for (const char* arguments :
         {"render sky.ubk --page 1 --size 800x600 -o old.png", "picture -o old.png sky.bmp"}) {
        SCOPED_TRACE(arguments);
        ToolResult run;
        {
            const ScopedFileSizeLimit full(100);
            run = Run(arguments);
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("can't write old.png: File too large"), std::string::npos)
            << run.errors;
        EXPECT_EQ(Text("old.png"), old);
        EXPECT_EQ(Listing(), before);
    }
}

// make with its OUT forgotten or pointing at a picture writes nothing, whatever --force says.
TEST_F(HostileSurroundings, MakeNeverWritesItsBookOverAPicture) {
    m_files.Write("sun.bmp", SolidBmp(10, 10, 250, 200, 0));
    fs::copy_file(Folder() / "sky.bmp", Folder() / "kite.ubk");
    const struct {
        const char* arguments;
        int status;
        const char* target;
    } cases[] = {
        {"make --title Kite --force sky.bmp sun.bmp", 2, "sky.bmp"},
        {"make --title Kite sky.bmp sun.bmp", 2, "sky.bmp"},
        {"make --title Kite --force kite.ubk sun.bmp kite.ubk", 1, "kite.ubk"},
        {"make --title Kite kite.ubk ./kite.ubk", 1, "kite.ubk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string before = Text(c.target);
        const ToolResult run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(Text(c.target), before);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors.find("--force writes"), std::string::npos) << run.errors;
    }
}

TEST_F(HostileSurroundings, RepeatedRenderOptionsAreRefused) {
    for (const char* arguments :
         {"--page 1 --page 0 -o a.png", "--page 1 -o a.png -o b.png",
          "--page 1 --size 10x10 --size 20x20 -o a.png",
          "--page 1 --highlight 0 --highlight 1 -o a.png", "--page 1 --fit --fit -o a.png",
          "--page 1 --force --force -o a.png"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Run(std::string("render sky.ubk ") + arguments).status, 2);
    }
    EXPECT_FALSE(fs::exists(Folder() / "a.png"));
    EXPECT_FALSE(fs::exists(Folder() / "b.png"));
}

// The picture type of a file named to the tool comes from its own name, not its folders.
TEST_F(HostileSurroundings, PictureTypeFromTheFilesOwnName) {
    fs::create_directories(Folder() / "a.b");
    fs::copy_file(Folder() / "sky.bmp", Folder() / "a.b" / "sky.bmp");
    const std::string folderName = Folder().filename().string();
    for (const std::string& name : std::vector<std::string>{
             "./sky.bmp", "a.b/sky.bmp", "../" + folderName + "/sky.bmp", "./a.b/../sky.bmp"}) {
        const ToolResult run = Run("picture " + Quoted(name));
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(run.output, name + ": 0 120x60\n");
    }
}

TEST_F(HostileSurroundings, ReaderRefusesANameWithALineBreak) {
    ASSERT_EQ(Run("reader Anna").status, 0);
    for (const char* name : {"'Bob\nFile: /x.ubk opened at'", "'Bob\r'"}) {
        const ToolResult run = Run(std::string("reader ") + name);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find("line break"), std::string::npos);
    }
    EXPECT_EQ(Run("reader").output, "Anna\n");
}

// A NUL in a comment (left by a power cut) stays in its row and ends no row.
TEST_F(HostileSurroundings, NulInALogCommentMergesNoRows) {
    static const char kLog[] = "File: /b/kite.ubk opened at 03:09:41PM Tuesday  November 13  2001\n"
                               "Lov\0ely\n"
                               "Book opened for 0:42:26\n"
                               "File: /b/owl.ubk opened at 03:55:00PM Tuesday  November 13  2001\n"
                               "Book opened for 0:01:00\n";
    static const char kRows[] = "reader,book,opened_at,minutes_open,comment,program_start\r\n"
                                ",/b/kite.ubk,2001-11-13T15:09:41,42.43,Lov\0ely,\r\n"
                                ",/b/owl.ubk,2001-11-13T15:55:00,1.00,,\r\n";
    m_files.Write("dededu.log", std::string(kLog, sizeof kLog - 1));
    const ToolResult run = Run("log --csv");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, std::string(kRows, sizeof kRows - 1));
}

// Control characters from a book or a log reach the terminal as "\xNN", never raw.
TEST_F(HostileSurroundings, ControlCharactersAreShownEscaped) {
    m_files.Write("dededu.log",
                  "Program started at 03:07:09PM Tuesday  November 13  2001\n"
                  "User:\x1b[31mZov\n"
                  "File: /b/kite.ubk opened at 03:09:41PM Tuesday  November 13  2001\n"
                  "\x1b[1A\rloaded\x9b\xc2\x9b\n"
                  "Book opened for 0:42:26\n"
                  "stray\x07\n");
    const ToolResult log = Run("log");
    EXPECT_EQ(log.output,
              "READER       BOOK         OPENED AT            MINUTES  COMMENT                    "
              "    PROGRAM START\n"
              "\\x1b[31mZov  /b/kite.ubk  2001-11-13T15:09:41  42.43    "
              "\\x1b[1A\\x0dloaded\\x9b\\xc2\\x9b  2001-11-13T15:07:09\n");
    EXPECT_EQ(log.errors, "dededu.log:6: not a reading-log entry, skipped: stray\\x07\n");

    m_files.Write("esc.ubk", "#TITLE T\n#AUTHOR A\n#REVDATE 1/1/2001\n#PAGES 1\n"
                             "#PAGE 1\n#IMAGE \x1b[2K\rnot loaded.bmp\n#CAPTION a\n");
    const ToolResult check = Run("check esc.ubk");
    EXPECT_EQ(check.output,
              "esc.ubk: loaded\n"
              "  warning: line 6: picture file not found: \\x1b[2K\\x0dnot loaded.bmp\n");
}

// A name that would steer the terminal reaches it escaped from every command, in its messages
// on either stream: no ESC arrives, and no newline splits a message.
TEST_F(HostileSurroundings, EveryCommandShowsNamesEscaped) {
    // The shell makes the name: "sky", ESC [2J (clear the screen), a newline, "x".
    const std::string steering = "\"$(printf 'sky\\033[2J\\nx')\"";
    const std::string shown = "sky\\x1b[2J\\x0ax";
    const struct {
        const char* arguments; // NAME stands for the name
        const char* said;      // with NAME shown escaped
    } cases[] = {
        {"make --title T book.ubk NAME.bmp", "picture NAME.bmp refused: its name holds a line"},
        {"make --title T NAME sky.bmp", "the book NAME must end in .ubk"},
        {"make --title T --date NAME b.ubk sky.bmp", "the date NAME is not a day"},
        {"make --title T NAME.ubk sky.bmp", "NAME.ubk: 1 pages"},
        {"picture NAME.bmp", "NAME.bmp: 0 not read: no such file"},
        {"picture -o NAME/p.png sky.bmp", "can't write NAME/p.png: "},
        {"import NAME.epub", "no such file: NAME.epub"},
        {"shelf add NAME", "NAME is not a folder"},
        {"shelf remove NAME", "NAME is not on the shelf"},
        {"render NAME-gone.ubk --page 1 -o r.png", "NAME-gone.ubk: not loaded"},
        {"NAME", "unknown command 'NAME'"},
    };
    const auto replaced = [](std::string text, const std::string& name) {
        for (size_t at = text.find("NAME"); at != std::string::npos; at = text.find("NAME", at))
            text.replace(at, 4, name);
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolResult run = Run(replaced(c.arguments, steering));
        const std::string said = run.output + run.errors;
        EXPECT_NE(said.find(replaced(c.said, shown)), std::string::npos) << said;
        EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    }

    // Names the settings hold: the reader's and the shelf's folders.
    ASSERT_EQ(Run("reader \"$(printf 'Zo\\033[2Je')\"").status, 0);
    EXPECT_EQ(Run("reader").output, "Zo\\x1b[2Je\n");
    fs::create_directory(Folder() / "class\x1b[2J");
    ASSERT_EQ(Run("shelf add \"$(printf 'class\\033[2J')\"").status, 0);
    const std::string listed = Run("shelf list").output;
    EXPECT_NE(listed.find("class\\x1b[2J\n"), std::string::npos) << listed;
    EXPECT_EQ(listed.find('\x1b'), std::string::npos) << listed;
}

// A pipe, a folder or a link to a device named where a file is read is said to be what it is,
// at once, not taken for a missing file.
TEST_F(HostileSurroundings, WhatIsNoRegularFileIsSaidToBeNone) {
    enum class Kind { Pipe, Folder, LinkToDevice };
    const struct {
        Kind kind;
        const char* name;
        const char* arguments;
        const char* error;
    } cases[] = {
        {Kind::Pipe, "x.epub", "import x.epub", "tovaleen-tool import: not a regular file: x.epub"},
        {Kind::Folder, "x.epub", "import x.epub",
         "tovaleen-tool import: not a regular file: x.epub"},
        {Kind::LinkToDevice, "x.epub", "import x.epub",
         "tovaleen-tool import: not a regular file: x.epub"},
        {Kind::Pipe, "p.bmp", "make --title T b.ubk p.bmp",
         "picture p.bmp refused: not a regular file"},
        {Kind::Folder, "p.bmp", "make --title T b.ubk p.bmp",
         "picture p.bmp refused: not a regular file"},
        {Kind::LinkToDevice, "p.bmp", "make --title T b.ubk p.bmp",
         "picture p.bmp refused: not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.arguments) + " kind " + std::to_string(int(c.kind)));
        const fs::path path = Folder() / c.name;
        switch (c.kind) {
        case Kind::Pipe:
            MakePipe(c.name);
            break;
        case Kind::Folder:
            fs::create_directory(path);
            break;
        case Kind::LinkToDevice:
            fs::create_symlink("/dev/zero", path);
            break;
        }
        ExpectOutcome(Run(c.arguments), {c.arguments, nullptr, 1, c.error});
        fs::remove(path);
        EXPECT_FALSE(fs::exists(Folder() / "b.ubk"));
    }
}

// reader NAME changes its own line of a hand-edited settings file and not one byte more.
TEST_F(HostileSurroundings, ReaderChangesOnlyItsOwnSettingsLine) {
    const fs::path settings = Folder() / kSettingsFolder / "Nimbrel.conf";
    const auto edited = [](const std::string& nameLine) {
        return "; set up by the school\r\n[Recent%20File%20List]\r\nFile1=a;b.ubk\r\n"
               "File2=C:\\Books\\kite.ubk\r\n\r\n[Software%5CDededu]\r\n" +
               nameLine + "Record=1\r\n";
    };
    std::ofstream(settings, std::ios::binary) << edited("User%20Name=Anna\r\n");
    const ToolResult set = Run("reader Bob");
    ASSERT_EQ(set.status, 0) << set.errors;
    EXPECT_EQ(ReadBytes(settings), edited("User%20Name=Bob\r\n"));
    ASSERT_EQ(Run("reader 'Zoe; Tom'").status, 0);
    EXPECT_EQ(Run("reader").output, "Zoe; Tom\n");
    ASSERT_EQ(Run("reader --clear").status, 0);
    EXPECT_EQ(ReadBytes(settings), edited(""));

    // A section that isn't there yet goes at the end.
    std::ofstream(settings, std::ios::binary) << "; mine\n[Settings]\nPreviewPages=1";
    ASSERT_EQ(Run("reader Bob").status, 0);
    EXPECT_EQ(ReadBytes(settings),
              "; mine\n[Settings]\nPreviewPages=1\n\n[Software%5CDededu]\nUser%20Name=Bob\n");
    EXPECT_EQ(Run("reader").output, "Bob\n");
    EXPECT_FALSE(fs::exists(Folder() / kSettingsFolder / "Nimbrel.conf.bak"));
}

// Where a changed line can't keep the rest as it reads (a value continued by a backslash onto
// the line that would follow it), Qt's writer writes the file anew, after keeping a copy.
TEST_F(HostileSurroundings, ReaderKeepsACopyBeforeQtRewritesTheSettings) {
    const fs::path settings = Folder() / kSettingsFolder / "Nimbrel.conf";
    const std::string continued = "[Software%5CDededu]\nNote=ends with \\\n";
    std::ofstream(settings, std::ios::binary) << continued;
    ASSERT_EQ(Run("reader Bob").status, 0);
    EXPECT_EQ(Run("reader").output, "Bob\n");
    EXPECT_EQ(ReadBytes(Folder() / kSettingsFolder / "Nimbrel.conf.bak"), continued);
    // The copy is of the file as the user left it: a later rewrite keeps it.
    ASSERT_EQ(Run("reader Zoe").status, 0);
    EXPECT_EQ(ReadBytes(Folder() / kSettingsFolder / "Nimbrel.conf.bak"), continued);
}

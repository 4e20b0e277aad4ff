// The reader's command line run for real: a long option it doesn't know is refused with the usage
// and status 2 before any window opens, while /p, "--" and book names go on as before; --help and
// the manual page of the build tree tell of what the reader does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/RunTool.h"

namespace {

namespace fs = std::filesystem;

struct ReaderRun {
    int status;
    std::string output;
    std::string errors;
};

// Runs the reader with no display and no print server, in a scratch home; `environment` is
// given to it besides.
ReaderRun RunReader(const std::string& arguments, const std::string& environment = "") {
    const fs::path scratch =
        fs::temp_directory_path() / ("tovaleen-cli-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    const fs::path errors = scratch / "errors";
    const ToolRun run =
        RunShell("cd " + Quoted(scratch.string()) +
                 " && env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + Quoted(scratch.string()) +
                 " XDG_CONFIG_HOME=" + Quoted((scratch / "config").string()) +
                 " CUPS_SERVER=" + Quoted((scratch / "no-server").string()) + " " + environment +
                 " " + TOVALEEN_READER + " " + arguments + " 2>" + Quoted(errors.string()));
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    fs::remove_all(scratch);
    return {run.status, run.output, text.str()};
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ReaderCommandLine, AnUnknownLongOptionGivesTheUsageAndStatusTwo) {
    const struct {
        const char* arguments;
        const char* named; // the option the message names
    } cases[] = {
        {"--bogus", "--bogus"},
        {"--bogus book.ubk", "--bogus"},
        {"book.ubk --Fullscreen", "--Fullscreen"},
        {"--help --bogus", "--bogus"},
        {"--bogus --help", "--bogus"},
        {"/p book.ubk --bogus --other", "--bogus"},
    };
    for (const auto& c : cases) {
        const ReaderRun run = RunReader(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << ": " << run.errors;
        EXPECT_TRUE(Has(run.errors, std::string("unknown option ") + c.named + "\n"))
            << c.arguments << ": " << run.errors;
        EXPECT_TRUE(Has(run.errors, "Usage: tovaleen [BOOK]")) << c.arguments;
        EXPECT_EQ(run.output, "") << c.arguments;
    }
}

// /p and a book named after "--" are what they were: the book is opened (and found missing),
// never taken for an option.
TEST(ReaderCommandLine, PrintSwitchesAndBookNamesAreUnchanged) {
    const char* const cases[] = {"/p missing.ubk", "/P missing.ubk", "/pt missing.ubk Q D P",
                                 "/p -- --missing.ubk"};
    for (const char* arguments : cases) {
        const ReaderRun run = RunReader(arguments, "QT_QPA_PLATFORM=offscreen");
        EXPECT_EQ(run.status, 1) << arguments << ": " << run.errors;
        EXPECT_FALSE(Has(run.errors, "unknown option")) << arguments << ": " << run.errors;
        EXPECT_TRUE(Has(run.errors, "Can't open book")) << arguments << ": " << run.errors;
    }
}

// What the reader has come to do beyond its first books, in --help and the manual page alike.
const char* const kFeatures[] = {"EPUB",
                                 "Bookshelf",
                                 "Make a Book",
                                 "View, Full Screen",
                                 "View, Read Along",
                                 "View, Read Aloud",
                                 "View, Lock for a Child"};

TEST(ReaderCommandLine, HelpTellsWhatTheReaderDoes) {
    const ReaderRun run = RunReader("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output.rfind("Usage: tovaleen [BOOK]\n", 0), 0u) << run.output;
    for (const char* feature : kFeatures)
        EXPECT_TRUE(Has(run.output, feature)) << feature << " in:\n" << run.output;
}

// The build tree's page reads with man -l, as the README says, with the project's version.
TEST(ReaderCommandLine, TheBuildTreesManualPageReadsWithManL) {
    const fs::path page = fs::path(TOVALEEN_BUILD_DIR) / "man" / "tovaleen.1";
    ASSERT_TRUE(fs::is_regular_file(page)) << page;
    const ToolRun man =
        RunShell("MANWIDTH=100 LC_ALL=C.UTF-8 man -l " + Quoted(page.string()) + " 2>&1");
    ASSERT_EQ(man.status, 0) << man.output;
    EXPECT_TRUE(Has(man.output, "Tovaleen " TOVALEEN_VERSION)) << man.output;
    std::string text;
    for (const char ch : man.output) // joined across line ends, as the page wraps
        text += ch == '\n' ? ' ' : ch;
    std::string flat;
    for (const char ch : text)
        if (ch != ' ' || flat.empty() || flat.back() != ' ')
            flat += ch;
    for (const char* feature : kFeatures)
        EXPECT_TRUE(Has(flat, feature)) << feature;
    EXPECT_TRUE(Has(flat, "the exit status is 2")) << "the refused options";
    const ToolRun warnings =
        RunShell("LC_ALL=C.UTF-8 groff -man -ww -z " + Quoted(page.string()) + " 2>&1");
    EXPECT_EQ(warnings.output, "");
}

} // namespace

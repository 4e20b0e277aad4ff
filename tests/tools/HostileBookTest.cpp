// Hostile books through tovaleen-tool check: each must be decided at once, with what the
// reader would be told.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "book/BookFixture.h"
#include "support/BmpFile.h"
#include "support/RunTool.h"

namespace {

// Longer than the longest line the loader reads.
constexpr size_t kOverlongLine = 2 * 1024 * 1024;
// A tool that waits on its input is stopped after this, and the case fails.
constexpr const char* kTimeLimit = "timeout 20 ";

std::string Header(const std::string& pages) {
    return "#TITLE T\n#AUTHOR A\n#REVDATE 1/1/2001\n#PAGES " + pages + "\n";
}

struct CheckOutcome {
    bool loaded = false;
    std::vector<std::string> messages;
    std::vector<std::string> warnings;
};

// Reads check's text report of one book: "PATH: loaded", then its messages and warnings.
CheckOutcome Check(const std::string& path) {
    const ToolRun run = RunShell(kTimeLimit + std::string(TOVALEEN_TOOL) + " check " +
                                 Quoted(path) + " 2>/dev/null");
    CheckOutcome outcome;
    std::istringstream lines(run.output);
    std::string line;
    const std::string messagePrefix = "  message: ", warningPrefix = "  warning: ";
    while (std::getline(lines, line)) {
        if (line == path + ": loaded")
            outcome.loaded = true;
        else if (line.rfind(messagePrefix, 0) == 0)
            outcome.messages.push_back(line.substr(messagePrefix.size()));
        else if (line.rfind(warningPrefix, 0) == 0)
            outcome.warnings.push_back(line.substr(warningPrefix.size()));
    }
    EXPECT_EQ(run.status, outcome.loaded ? 0 : 1) << run.output;
    return outcome;
}

std::vector<std::string> PageErrors(int count, int finalError) {
    std::vector<std::string> messages;
    for (int page = 1; page <= count; ++page)
        messages.push_back("Error on page " + std::to_string(page));
    messages.push_back("Can't open book. Error Number " + std::to_string(finalError));
    return messages;
}

struct HostileCase {
    const char* name;
    // Makes the book in the scratch folder and gives its path.
    std::function<std::string(BookFiles&)> make;
    bool loaded;
    std::vector<std::string> messages;
    // Text that one of the warnings must hold, when not empty.
    std::string warning;
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileBook : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileBook, IsDecidedAtOnce) {
    const HostileCase& c = GetParam();
    BookFiles files;
    const CheckOutcome outcome = Check(c.make(files));
    EXPECT_EQ(outcome.loaded, c.loaded);
    EXPECT_EQ(outcome.messages, c.messages);
    if (!c.warning.empty()) {
        const bool found = std::any_of(
            outcome.warnings.begin(), outcome.warnings.end(),
            [&](const std::string& w) { return w.find(c.warning) != std::string::npos; });
        EXPECT_TRUE(found) << c.warning;
    }
}

std::function<std::string(BookFiles&)> Bytes(std::string bytes) {
    return [bytes](BookFiles& files) { return files.Write("hostile.ubk", bytes); };
}

std::string Junk(int lines) {
    std::string junk;
    for (int i = 0; i < lines; ++i)
        junk += "junk\n";
    return junk;
}

// 58 bytes: a one-pixel BMP whose header claims 67,108,864 rows and whose file header puts the
// pixels where the file ends.
std::string BmpClaimingTheLargestPictureWithoutPixels() {
    std::string bmp = SolidBmp(1, 1, 255, 0, 0);
    const auto put32 = [&](size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    put32(10, static_cast<std::uint32_t>(bmp.size())); // where the pixels start
    put32(22, 67'108'864);                             // the height
    return bmp;
}

std::string ManyWords(size_t bytes) {
    std::string words;
    while (words.size() < bytes)
        words += "a:";
    return words;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileBook,
    ::testing::Values(
        // A pipe would wait for a writer for ever; a device would never end.
        HostileCase{"Fifo",
                    [](BookFiles& files) {
                        const std::string path = (files.Folder() / "pipe.ubk").string();
                        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                        return path;
                    },
                    false,
                    {"Can't open book"},
                    ""},
        HostileCase{"DevZero",
                    [](BookFiles&) { return std::string("/dev/zero"); },
                    false,
                    {"Can't open book"},
                    ""},
        HostileCase{"OverlongTitle",
                    Bytes("#TITLE " + std::string(kOverlongLine, 'x') + "\n#AUTHOR A\n"),
                    false,
                    {"Can't open book. Error Number 1"},
                    ""},
        // The line ends the load: the junk after it would fail a second block.
        HostileCase{"OverlongCaption",
                    Bytes(Header("2") + "#PAGE 1\n#IMAGE a.png\n#CAPTION " +
                          ManyWords(kOverlongLine) + "\n" + Junk(3)),
                    false, PageErrors(1, 7), ""},
        HostileCase{"MillionPagesOfJunk", Bytes(Header("1000000") + Junk(3000)), false,
                    PageErrors(10, 5), ""},
        HostileCase{"PageCountWrappingToOne",
                    Bytes(Header("4294967297") + "#PAGE 1\n#IMAGE a.png\n#CAPTION x\n"),
                    false,
                    {"Can't open book. Error Number 4"},
                    ""},
        HostileCase{"PageCountWrappingToZero",
                    Bytes(Header("4294967296")),
                    false,
                    {"Can't open book. Error Number 4"},
                    ""},
        HostileCase{"PageNumberWrappingToOne",
                    Bytes(Header("1") + "#PAGE 4294967297\n#IMAGE a.png\n#CAPTION x\n"),
                    true,
                    {},
                    "names no page"},
        HostileCase{
            "NulInPictureName",
            Bytes(Header("1") + "#PAGE 1\n#IMAGE a" + std::string(1, '\0') + ".bmp\n#CAPTION x\n"),
            true,
            {},
            "line 6: the picture name holds a NUL byte"},
        // Refused at once, without a bitmap of the size claimed.
        HostileCase{"PictureClaimingTheLargestSizeWithoutPixels",
                    [](BookFiles& files) {
                        files.Write("tall.bmp", BmpClaimingTheLargestPictureWithoutPixels());
                        return files.Write("hostile.ubk",
                                           Header("1") + "#PAGE 1\n#IMAGE tall.bmp\n#CAPTION x\n");
                    },
                    true,
                    {},
                    "line 6: picture tall.bmp is not a readable BMP picture: the data ends before "
                    "the first row"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The page of a picture name holding a NUL byte is drawn as the page of a missing picture,
// although the file named up to the NUL exists.
TEST(HostileBook, PictureNameWithNulShowsNoPicture) {
    BookFiles files;
    files.Write("a", SolidBmp(40, 30, 255, 0, 0));
    files.Write("a.bmp", SolidBmp(40, 30, 255, 0, 0));
    auto render = [&](const std::string& image) {
        const std::string book =
            files.Write("book.ubk", Header("1") + "#PAGE 1\n#IMAGE " + image + "\n#CAPTION x\n");
        const std::string out = (files.Folder() / "page.png").string();
        EXPECT_EQ(RunTool("render " + Quoted(book) + " --page 1 -o " + Quoted(out)).status, 0);
        return FileBytes(out);
    };
    const std::string withNul = render("a" + std::string(1, '\0') + ".bmp");
    EXPECT_EQ(withNul, render("absent.bmp"));
    EXPECT_NE(withNul, render("a.bmp")); // the fixture's picture does show when named
}

} // namespace

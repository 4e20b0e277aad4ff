// tovaleen-tool print: the whole book as a PDF, title page first and each page on its own, or
// as a booklet; its output is refused where render's would be.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sys/stat.h>

#include "book/BookFixture.h"
#include "support/BmpFile.h"
#include "support/FileSizeLimit.h"
#include "support/RunTool.h"

namespace fs = std::filesystem;

namespace {

const char* const kCaptions[] = {"alpha",   "bravo", "charlie", "delta", "echo",
                                 "foxtrot", "golf",  "hotel",   "india"};
constexpr const char* kTitle = "Kites";

// A book of `pages` pages captioned alpha, bravo ..., each with the same small picture.
std::string BookText(int pages) {
    std::string text = std::string("#TITLE ") + kTitle +
                       "\n#AUTHOR Room Four\n#REVDATE 1/2/2003\n" + "#PAGES " +
                       std::to_string(pages) + "\n";
    for (int page = 1; page <= pages; ++page)
        text += "#PAGE " + std::to_string(page) + "\n#IMAGE sky.bmp\n#CAPTION " +
                kCaptions[page - 1] + "\n";
    return text;
}

// The words of a PDF page, or of its left or right half, joined by single spaces.
enum class Part { Whole, Left, Right };
std::string Words(const fs::path& pdf, int page, Part part = Part::Whole) {
    std::string crop;
    if (part != Part::Whole) {
        // pdftotext crops in points at its default 72 dpi; a half of a landscape Letter side.
        crop = part == Part::Left ? " -x 0 -y 0 -W 396 -H 612" : " -x 396 -y 0 -W 396 -H 612";
    }
    const std::string text =
        RunShell("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + crop +
                 " " + Quoted(pdf.string()) + " - 2>/dev/null")
            .output;
    static const std::regex word("\\S+");
    std::string words;
    for (std::sregex_iterator it(text.begin(), text.end(), word), end; it != end; ++it)
        words += (words.empty() ? "" : " ") + it->str();
    return words;
}

// "Pages: N" and "Page size: ..." of pdfinfo.
std::string Info(const fs::path& pdf, const char* field) {
    const std::string info = RunShell("pdfinfo " + Quoted(pdf.string()) + " 2>/dev/null").output;
    std::smatch found;
    return std::regex_search(info, found, std::regex(std::string(field) + ": +([^\n]*)"))
               ? found[1].str()
               : std::string();
}

class PrintTool : public testing::Test {
protected:
    void SetUp() override {
        m_files.Write("sky.bmp", SolidBmp(40, 30, 30, 60, 200));
        fs::create_directories(Folder() / "config");
        // The reader's settings of this test's own: Fit Pictures and Text Size as at first.
        ::setenv("XDG_CONFIG_HOME", (Folder() / "config").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

    const fs::path& Folder() const { return m_files.Folder(); }
    std::string Book(int pages) { return m_files.Write("kites.ubk", BookText(pages)); }
    ToolResult Run(const std::string& arguments) const { return RunToolIn(Folder(), arguments); }
    std::string Bytes(const std::string& name) const {
        std::ifstream in(Folder() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    BookFiles m_files;
};

TEST_F(PrintTool, TitlePageThenEachPageOnItsOwnInOrder) {
    Book(4);
    const ToolResult run = Run("print kites.ubk -o book.pdf --paper Letter");
    ASSERT_EQ(run.status, 0) << run.errors;
    const fs::path pdf = Folder() / "book.pdf";
    EXPECT_EQ(Info(pdf, "Pages"), "5");
    EXPECT_EQ(Info(pdf, "Page size"), "612 x 792 pts (letter)");
    EXPECT_EQ(Info(pdf, "Title"), kTitle);
    EXPECT_EQ(Words(pdf, 1), kTitle);
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(Words(pdf, page + 1), kCaptions[page - 1]) << "page " << page;

    ASSERT_EQ(Run("print kites.ubk --paper A4 -o book.pdf").status, 0) << "over its own PDF";
    EXPECT_EQ(Info(pdf, "Page size"), "595 x 842 pts (A4)");
}

// Sheets printed on both sides, stacked and folded in the middle read in order: each side's
// halves, left | right.
TEST_F(PrintTool, BookletSidesHoldTwoPagesInFoldingOrder) {
    const struct {
        int pages;
        std::vector<std::string> sides;
    } cases[] = {
        {1, {" | Kites", "alpha | "}},
        {6, {" | Kites", "alpha | foxtrot", "echo | bravo", "charlie | delta"}},
        {9,
         {" | Kites", "alpha | ", "india | bravo", "charlie | hotel", "golf | delta",
          "echo | foxtrot"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages");
        Book(c.pages);
        const ToolResult run = Run("print kites.ubk --booklet --paper Letter -o booklet.pdf");
        ASSERT_EQ(run.status, 0) << run.errors;
        const fs::path pdf = Folder() / "booklet.pdf";
        EXPECT_EQ(Info(pdf, "Page size"), "792 x 612 pts (letter)") << "landscape sheets";
        ASSERT_EQ(Info(pdf, "Pages"), std::to_string(c.sides.size()));
        for (size_t side = 0; side < c.sides.size(); ++side) {
            const int page = static_cast<int>(side) + 1;
            EXPECT_EQ(Words(pdf, page, Part::Left) + " | " + Words(pdf, page, Part::Right),
                      c.sides[side])
                << "side " << page;
        }
    }
}

TEST_F(PrintTool, StatusTellsUsageErrorsFromBooksThatDoNotLoad) {
    Book(2);
    m_files.Write("bad.ubk", "#title in lower case\n");
    const std::pair<const char*, int> cases[] = {
        {"print", 2},
        {"print kites.ubk", 2},
        {"print -o out.pdf", 2},
        {"print kites.ubk -o out.pdf --paper B5", 2},
        {"print kites.ubk -o out.pdf --paper", 2},
        {"print kites.ubk -o out.pdf --booklet --booklet", 2},
        {"print kites.ubk -o out.pdf --colour", 2},
        {"print kites.ubk kites.ubk -o out.pdf", 2},
        {"print bad.ubk -o out.pdf", 1},
        {"print missing.ubk -o out.pdf", 1},
    };
    for (const auto& [arguments, status] : cases) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Run(arguments).status, status);
        EXPECT_FALSE(fs::exists(Folder() / "out.pdf")) << "nothing is printed";
    }
}

// As for render: a PDF goes only where it replaces a PDF, or any regular file with --force,
// never into a pipe, a device or a folder; a failed write leaves the old file and no other.
TEST_F(PrintTool, WritesOverAPdfOnlyAndLeavesTheOldFileWhenItFails) {
    Book(2);
    m_files.Write("notes.txt", "my notes");
    fs::create_directory(Folder() / "folder");
    ASSERT_EQ(::mkfifo((Folder() / "pipe.pdf").c_str(), 0666), 0);
    const struct {
        const char* output;
        int status;
        const char* error;
    } cases[] = {
        {"kites.ubk", 1, "kites.ubk is not a PDF document; --force writes over it"},
        {"notes.txt", 1, "notes.txt is not a PDF document; --force writes over it"},
        {"folder", 1, "can't write folder: not a regular file"},
        {"pipe.pdf", 1, "can't write pipe.pdf: not a regular file"},
        {"/dev/full --force", 1, "can't write /dev/full: not a regular file"},
        {"no/such/folder.pdf", 1, "can't write no/such/folder.pdf: no such folder"},
        {"notes.txt --force", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string before = Bytes("notes.txt");
        const ToolResult run = Run(std::string("print kites.ubk -o ") + c.output);
        EXPECT_EQ(run.status, c.status) << run.errors;
        if (c.error) {
            EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
        }
        if (c.status != 0) {
            EXPECT_EQ(Bytes("notes.txt"), before);
        }
    }
    EXPECT_EQ(Bytes("notes.txt").substr(0, 5), "%PDF-");

    const std::string old = Bytes("notes.txt");
    const auto listing = [this] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    ToolResult run;
    {
        const ScopedFileSizeLimit full(512);
        run = Run("print kites.ubk -o notes.txt");
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("can't write notes.txt: "), std::string::npos) << run.errors;
    EXPECT_EQ(Bytes("notes.txt"), old);
    EXPECT_EQ(listing(), before) << "no partial file is left";
}

} // namespace

// The reader opens an EPUB as a book: imported once beside it, again only when it changes,
// elsewhere when a book of that name is someone else's; the book's path stays the EPUB's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "book/BookFixture.h"
#include "book/NimbrelDoc.h"
#include "epub/EpubBooks.h"
#include "epub/Imported.h"
#include "support/RunTool.h"
#include "support/WorkingDirectory.h"

namespace {

namespace fs = std::filesystem;
using namespace epubfixture;

// Opens `epub` through File, Open's dialog.
int OpenThroughDialog(CNimbrelDoc& doc, const fs::path& epub,
                      platform::RecordingResponder& answer) {
    answer.fileAnswers = {CString(epub.string())};
    platform::ScopedModalResponder scope(&answer);
    return doc.OnFileOpen();
}

class ChosenEpub : public testing::Test {
protected:
    void SetUp() override {
        m_epub = m_files.Folder() / "Kite.epub";
        WriteZip(m_epub, Epub2Book());
        setenv("XDG_DATA_HOME", (m_files.Folder() / "data").c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }

    BookFiles m_files;
    WorkingDirectory m_restore{fs::current_path()};
    fs::path m_epub;
};

TEST_F(ChosenEpub, IsImportedOnceBesideItAndOpenedFromThere) {
    CNimbrelDoc doc;
    platform::RecordingResponder answer;
    ASSERT_EQ(OpenThroughDialog(doc, m_epub, answer), 1);
    EXPECT_TRUE(answer.messages.empty());
    const fs::path book = m_files.Folder() / "Kite" / "Kite.ubk";
    EXPECT_EQ(ReadFile(book), kEpub2BookText);
    EXPECT_EQ(doc.m_Book.m_strPath, CString(m_epub.string()));
    // Its narration lies beside the book it became, where the import writes it.
    EXPECT_EQ(doc.m_Book.m_strBookFile, CString(book.string()));
    EXPECT_EQ(doc.m_Book.m_strTitle, "The Red Kite");
    EXPECT_EQ(doc.m_Book.m_nPages, 3);
    EXPECT_EQ(fs::current_path(), book.parent_path());

    // Unchanged, it is not imported again; changed, it is, in place of the old import.
    const auto written = fs::last_write_time(book);
    ASSERT_EQ(OpenThroughDialog(doc, m_epub, answer), 1);
    EXPECT_EQ(fs::last_write_time(book), written);
    Entries changed = Epub2Book();
    changed.pop_back(); // the boat's picture is gone
    WriteZip(m_epub, changed);
    ASSERT_EQ(OpenThroughDialog(doc, m_epub, answer), 1);
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(book.parent_path()))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"Kite.ubk", "kite.jpg", ".tovaleen-import"}));
}

// A book that tovaleen-tool import made beside the EPUB is the reader's import: it is opened,
// not imported again.
TEST_F(ChosenEpub, ABookTheToolImportedIsOpenedAsItIs) {
    const ToolRun imported =
        RunShell(std::string(TOVALEEN_TOOL) + " import " + Quoted(m_epub.string()) + " 2>&1");
    ASSERT_EQ(imported.status, 0) << imported.output;
    const fs::path book = m_files.Folder() / "Kite" / "Kite.ubk";
    const auto written = fs::last_write_time(book);
    EXPECT_TRUE(epub::IsImportBeside(book, m_epub)) << "the shelf shows it once";
    CNimbrelDoc doc;
    platform::RecordingResponder answer;
    ASSERT_EQ(OpenThroughDialog(doc, m_epub, answer), 1);
    EXPECT_EQ(fs::current_path(), book.parent_path());
    EXPECT_EQ(fs::last_write_time(book), written);
    EXPECT_FALSE(fs::exists(m_files.Folder() / "data"));
}

// The folder beside the EPUB is not used when it holds a book that is no import, or is a link
// (which in a shared folder could point anywhere): the import goes to the user's data folder.
TEST_F(ChosenEpub, AFolderBesideThatIsNotOursIsLeftAlone) {
    const fs::path elsewhere = m_files.Folder() / "elsewhere";
    fs::create_directories(elsewhere);
    for (const bool link : {false, true}) {
        fs::remove_all(m_files.Folder() / "Kite");
        fs::remove_all(m_files.Folder() / "data");
        if (link) {
            fs::create_directory_symlink(elsewhere, m_files.Folder() / "Kite");
        } else {
            fs::create_directories(m_files.Folder() / "Kite");
            m_files.Write("Kite/Kite.ubk", "#TITLE Mine\n");
        }
        CNimbrelDoc doc;
        platform::RecordingResponder answer;
        ASSERT_EQ(OpenThroughDialog(doc, m_epub, answer), 1);
        const fs::path imported = fs::current_path();
        EXPECT_EQ(imported.parent_path(), m_files.Folder() / "data" / "tovaleen" / "imported");
        EXPECT_EQ(imported.filename().string().rfind("Kite-", 0), 0u);
        EXPECT_EQ(ReadFile(imported / "Kite.ubk"), kEpub2BookText);
        EXPECT_EQ(doc.m_Book.m_strPath, CString(m_epub.string()));
        if (link)
            EXPECT_TRUE(fs::is_empty(elsewhere));
        else
            EXPECT_EQ(ReadFile(m_files.Folder() / "Kite" / "Kite.ubk"), "#TITLE Mine\n");
        fs::current_path(m_files.Folder());
    }
}

// What is not an EPUB is not opened, and the reader says what it is: neither a folder nor a
// pipe of the name is said not to be there.
TEST_F(ChosenEpub, AnUnreadableEpubIsNotOpened) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* said;
    } cases[] = {
        {"Broken.epub", [](const fs::path& f) { std::ofstream(f) << "no zip"; },
         "it is not a zip archive, as every EPUB is"},
        {"Folder.epub", [](const fs::path& f) { fs::create_directory(f); },
         "it is a folder, not a file"},
        {"Pipe.epub", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "it is not a plain file (a pipe or a device)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path epub = m_files.Folder() / c.name;
        c.make(epub);
        CNimbrelDoc doc;
        platform::RecordingResponder answer;
        EXPECT_EQ(OpenThroughDialog(doc, epub, answer), 0);
        EXPECT_TRUE(doc.m_Book.m_bNoBook);
        ASSERT_EQ(answer.messages.size(), 1u);
        EXPECT_EQ(answer.messages[0].text,
                  std::string("Can't open book: not a readable EPUB: ") + c.said);
        EXPECT_FALSE(fs::exists(epub.parent_path() / epub.stem()));
        fs::current_path(m_files.Folder());
    }
}

} // namespace

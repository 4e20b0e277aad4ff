/*
 * Checks CNimbrelDoc around the loader: what OnFileOpen asks the file dialog, what it does with
 * the answer, and that a new document leaves the book alone. DialogAnswer stands in for the user
 * and must be installed through ScopedModalResponder before the document is used. Opening a book
 * also moves the process's working directory, which the tests have to put back.
 */
#include <gtest/gtest.h>

#include "book/BookFixture.h"
#include "book/NimbrelDoc.h"
#include "platform/FileDialog.h"

namespace {

// Answers the file dialog and remembers what it was asked to show.
class DialogAnswer : public platform::RecordingResponder {
public:
    // Only records; the base class still picks the answer from fileAnswers. The filters are
    // appended, so a second dialog would add to the list, while the other fields are overwritten.
    int FileDialog(const CFileDialog& dialog, CString& name) override {
        open = dialog.IsOpenDialog();
        defaultExtension = dialog.GetDefaultExtension().str();
        initialName = dialog.GetInitialFileName().str();
        flags = dialog.GetFlags();
        for (const auto& filter : dialog.GetFilters())
            filters.push_back(filter.name.str() + "=" + filter.pattern.str());
        return RecordingResponder::FileDialog(dialog, name);
    }
    BOOL open = FALSE;
    std::string defaultExtension, initialName;
    DWORD flags = 0;
    std::vector<std::string> filters;
};

// Declare it after BookFiles: it is then destroyed first and leaves the scratch folder before that
// is removed.
class CurrentFolder {
public:
    CurrentFolder() : m_saved(std::filesystem::current_path()) {}
    ~CurrentFolder() { std::filesystem::current_path(m_saved); }

private:
    std::filesystem::path m_saved;
};

// Zero pages make a complete book, so no blocks or pictures are needed.
const char* const kBook = "#TITLE Kite\n#AUTHOR A\n#REVDATE 1/1/2001\n#PAGES 0\n";

} // namespace

TEST(CNimbrelDoc, OpenShowsTheBookDialogAndLoadsTheChoice) {
    BookFiles files;
    CurrentFolder restore;
    const std::string path = files.Write("kite.ubk", kBook);
    CNimbrelDoc doc;
    DialogAnswer answer;
    // "kite" becomes kite.ubk through the default extension, which the check of m_strPath
    // confirms.
    answer.fileAnswers = {CString((files.Folder() / "kite").string())}; // typed without extension
    platform::ScopedModalResponder scope(&answer);

    EXPECT_EQ(doc.OnFileOpen(), 1);
    EXPECT_TRUE(answer.open);
    EXPECT_EQ(answer.defaultExtension, "ubk");
    EXPECT_EQ(answer.initialName, "*.ubk");
    EXPECT_EQ(answer.flags, OFN_HIDEREADONLY);
    EXPECT_EQ(answer.filters, (std::vector<std::string>{"Picture books (*.ubk *.epub)=*.ubk;*.epub",
                                                        "All files=*.*"}));
    EXPECT_EQ(doc.m_Book.m_strPath, CString(path));
    EXPECT_EQ(doc.m_Book.m_strTitle, "Kite");
    // The working directory follows the chosen file, so relative picture names resolve there.
    EXPECT_EQ(std::filesystem::current_path(), files.Folder());
}

TEST(CNimbrelDoc, CancelAndMissingFile) {
    BookFiles files;
    CurrentFolder restore;
    CNimbrelDoc doc;
    DialogAnswer answer;
    platform::ScopedModalResponder scope(&answer);

    answer.fileAnswers = {CString(files.Write("kite.ubk", kBook))};
    ASSERT_EQ(doc.OnFileOpen(), 1);
    // The one answer was used by the first call, and a dialog without an answer counts as
    // cancelled.
    EXPECT_EQ(doc.OnFileOpen(), 0); // cancelled: nothing changes
    EXPECT_FALSE(doc.m_Book.m_bNoBook);
    EXPECT_EQ(doc.m_Book.m_strTitle, "Kite");
    EXPECT_TRUE(answer.messages.empty());

    answer.fileAnswers = {CString((files.Folder() / "absent.ubk").string())};
    EXPECT_EQ(doc.OnFileOpen(), 0);
    // Unlike cancelling, choosing a file that cannot be opened does mark the loaded book as gone.
    EXPECT_TRUE(doc.m_Book.m_bNoBook);
    EXPECT_EQ(Texts(answer), std::vector<std::string>{"Can't open book"});
}

TEST(CNimbrelDoc, NewDocumentKeepsTheBook) {
    BookFiles files;
    CNimbrelDoc doc;
    platform::RecordingResponder quiet;
    platform::ScopedModalResponder scope(&quiet);
    ASSERT_EQ(doc.m_Book.Load(CString(files.Write("kite.ubk", kBook))), 1);
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.m_Book.m_bNoBook);
    EXPECT_EQ(doc.m_Book.m_strTitle, "Kite");
}

// A pipe named as a book, however it reaches the reader, is refused at once instead of
// freezing the window while it waits for a writer.
#include <sys/stat.h>

#include "support/ReaderFixture.h"

TEST_F(ReaderTest, APipeIsNoBookFromTheCommandLineTheDialogOrTheRecentFiles) {
    const std::string pipe = (m_folder / "pipe.ubk").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(Start({pipe}));
    EXPECT_TRUE(View()->GetDocument()->m_Book.m_bNoBook);
    ASSERT_EQ(m_responder.messages.size(), 1u);
    EXPECT_EQ(m_responder.messages[0].text, "Can't open book");

    m_responder.fileAnswers = {CString(pipe)};
    Command(ID_FILE_OPEN);
    ASSERT_EQ(m_responder.messages.size(), 2u);
    EXPECT_EQ(m_responder.messages[1].text, "Can't open book");

    // A book of the recent-file list that has become a pipe since.
    const std::string book = WriteBook("book.ubk", "Book", 1);
    m_responder.fileAnswers = {CString(book)};
    Command(ID_FILE_OPEN);
    ASSERT_FALSE(View()->GetDocument()->m_Book.m_bNoBook);
    std::filesystem::remove(book);
    ASSERT_EQ(::mkfifo(book.c_str(), 0600), 0);
    const size_t shown = m_responder.messages.size();
    Command(ID_FILE_MRU_FILE1);
    EXPECT_TRUE(View()->GetDocument()->m_Book.m_bNoBook);
    ASSERT_EQ(m_responder.messages.size(), shown + 1);
    EXPECT_EQ(m_responder.messages.back().text, "Can't open book");
}

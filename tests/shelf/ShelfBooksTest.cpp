#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

#include "ShelfFixture.h"
#include "epub/EpubBooks.h"
#include "res/SettingsEntries.h"
#include "shelf/ShelfBooks.h"
#include "shelf/ShelfFolders.h"

namespace fs = std::filesystem;

namespace {

// The order of the C locale, whatever the machine's: set before Qt reads the locale.
const bool kCLocale = ::setenv("LC_ALL", "C", 1) == 0;

std::vector<std::string> Labels(const std::vector<shelf::ShelfBook>& books) {
    std::vector<std::string> labels;
    for (const shelf::ShelfBook& book : books)
        labels.push_back(book.label.str() + (book.recent ? " (recent)" : "") +
                         (book.loads ? "" : " (greyed)"));
    return labels;
}

std::vector<std::string> Names(const std::vector<shelf::BookFile>& files) {
    std::vector<std::string> names;
    for (const shelf::BookFile& file : files)
        names.push_back(file.path.filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using ShelfFoldersTest = ShelfHome;
using ShelfOrderTest = ShelfHome;

// Books stand in the folder or one level down; deeper ones, other files and folders named like
// books are not books, and whatever cannot be read is passed over.
TEST_F(ShelfFoldersTest, FindsBooksInTheFolderAndOneLevelDown) {
    Book("Books/top.ubk", "Top");
    Book("Books/kite/kite.UBK", "Kite");
    Book("Books/a/b/deep.ubk", "Deep");
    std::ofstream(m_home / "Books" / "notes.txt") << "not a book";
    fs::create_directories(m_home / "Books" / "folder.ubk");
    ASSERT_EQ(::mkfifo((m_home / "Books" / "pipe.ubk").c_str(), 0600), 0);
    fs::create_symlink("loop.ubk", m_home / "Books" / "loop.ubk");
    fs::create_directories(m_home / "Books" / "closed");
    Book("Books/closed/hidden.ubk", "Hidden");
    fs::permissions(m_home / "Books" / "closed", fs::perms::none);

    const auto found = shelf::FindBookFiles({{m_home / "Books", true}, {m_home / "missing", true}});
    fs::permissions(m_home / "Books" / "closed", fs::perms::owner_all);
    std::vector<std::string> expected = {"kite.UBK", "loop.ubk", "pipe.ubk", "top.ubk"};
    if (::geteuid() == 0) // permissions do not keep the superuser out
        expected.insert(expected.begin(), "hidden.ubk");
    EXPECT_EQ(Names(found), expected);
}

TEST_F(ShelfFoldersTest, FoldersAreHomeBooksTheStoredListAndSamplesUntilAListIsStored) {
    CSettings settings = Settings();
    const auto paths = [&] {
        std::vector<std::pair<std::string, bool>> folders;
        for (const shelf::Folder& folder : shelf::ShelfFolders(settings))
            folders.emplace_back(folder.path.string(), folder.own);
        return folders;
    };
    const std::string samples = shelf::SampleBooksFolder().string();
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(paths(), (std::vector<std::pair<std::string, bool>>{{samples, false}}));

    fs::create_directories(m_home / "Books");
    ASSERT_TRUE(settings.WriteProfileList(settings::kShelf.section, settings::kShelf.name,
                                          {CString("/srv/class, room 4")}));
    EXPECT_EQ(paths(), (std::vector<std::pair<std::string, bool>>{
                           {(m_home / "Books").string(), true}, {"/srv/class, room 4", true}}));
    // An empty list is a list: the samples stay away.
    ASSERT_TRUE(settings.WriteProfileList(settings::kShelf.section, settings::kShelf.name, {}));
    EXPECT_EQ(paths(),
              (std::vector<std::pair<std::string, bool>>{{(m_home / "Books").string(), true}}));
}

TEST_F(ShelfFoldersTest, OpensAtStartByTheSettingElseWhenABookOfTheUsersOwnIsThere) {
    CSettings settings = Settings();
    struct Case {
        const char* atStart; // null: absent
        bool ownBook;
        bool opens;
    };
    const Case cases[] = {
        {nullptr, false, false}, // the installed samples alone don't count
        {nullptr, true, true},
        {"0", true, false},
        {"1", false, true},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_home / "Books");
        if (c.ownBook)
            Book("Books/mine/mine.ubk", "Mine");
        settings.WriteProfileString(settings::kBookshelfAtStart.section,
                                    settings::kBookshelfAtStart.name, c.atStart);
        EXPECT_EQ(shelf::OpensAtStart(settings), c.opens)
            << (c.atStart ? c.atStart : "absent") << " " << c.ownBook;
    }
    // A book in a stored folder is the user's own too.
    fs::remove_all(m_home / "Books");
    Book("class/one.ubk", "One");
    settings.WriteProfileList(settings::kShelf.section, settings::kShelf.name,
                              {CString((m_home / "class").string())});
    EXPECT_TRUE(shelf::OpensAtStart(settings));
}

// The recently read first, newest first; then by label, case-insensitive in code point order in
// the C locale; a book that doesn't load by its file name.
TEST_F(ShelfOrderTest, RecentFirstThenByLabelWithUnloadableBooksByFileName) {
    const fs::path zebra = Book("Books/z.ubk", "zebra");
    const fs::path apple = Book("Books/a.ubk", "Apple");
    Book("Books/b.ubk", "banana");
    Book("Books/o.ubk", "\xc3\x96wl"); // Öwl: after every ASCII letter by code point
    const fs::path recentOld = Book("Books/r1.ubk", "Yak");
    const fs::path recentNew = Book("Books/r2.ubk", "Xylophone");
    std::ofstream(m_home / "Books" / "Cracked.ubk") << "#TITLE Cracked\n#AUTHOR nobody\n";
    const std::vector<CString> recent = {CString(recentNew.string()), CString("/gone/away.ubk"),
                                         CString(recentOld.string())};
    ASSERT_TRUE(kCLocale);
    CCollator collator;
    auto books =
        shelf::ArrangeShelf(shelf::FindBookFiles({{m_home / "Books", true}}), recent, collator);
    EXPECT_EQ(Labels(books),
              (std::vector<std::string>{"Xylophone (recent)", "Yak (recent)", "Apple", "banana",
                                        "Cracked.ubk (greyed)", "zebra", "\xc3\x96wl"}));

    // Its pages turn out broken: it moves to its file name's place.
    const auto at = std::find_if(books.begin(), books.end(),
                                 [&](const shelf::ShelfBook& b) { return b.path == zebra; });
    shelf::MarkNotLoading(books, static_cast<size_t>(at - books.begin()), collator);
    EXPECT_EQ(Labels(books)[5], "z.ubk (greyed)");
    EXPECT_EQ(books[2].path, apple);
}

// An EPUB stands by the title its import would give it, read from its package alone; one that
// can't be read so far stands greyed under its file name. The book its import made beside it
// is that EPUB, not another book; a book of that name made by hand is one.
TEST_F(ShelfOrderTest, EpubsStandByTheirImportsTitle) {
    using namespace epubfixture;
    const fs::path books = m_home / "Books";
    fs::create_directories(books);
    WriteZip(books / "Kite.epub", Epub2Book());
    SimpleBook untitled;
    untitled.metadata = "<dc:language>en</dc:language>";
    untitled.bodies = {"<p>x</p>"};
    WriteZip(books / "untitled.EPUB", Build(untitled));
    WriteZip(books / "refused.epub", WithPage(kRefusedPage)); // its page is read with the cover
    WriteZip(books / "no container.epub", {Mimetype()});
    std::ofstream(books / "broken.epub") << "no zip";
    ASSERT_EQ(::mkfifo((books / "pipe.epub").c_str(), 0600), 0);
    Book("Books/Sun/sun.ubk", "Sun");
    Book("Books/untitled/untitled.ubk", "Made by hand");
    // As the reader imports Kite.epub when it is opened.
    Book("Books/Kite/Kite.ubk", "The Red Kite");
    std::ofstream(books / "Kite" / ".tovaleen-import") << "1 2.3\nKite.ubk\n";

    ASSERT_TRUE(kCLocale);
    CCollator collator;
    const auto shelf = shelf::ArrangeShelf(shelf::FindBookFiles({{books, true}}), {}, collator);
    EXPECT_EQ(Labels(shelf),
              (std::vector<std::string>{"broken.epub (greyed)", "Made by hand",
                                        "no container.epub (greyed)", "pipe.epub (greyed)",
                                        "Simple", "Sun", "The Red Kite", "untitled"}));
}

} // namespace

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QDialog>
#include <QTest>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

#include "epub/EpubBooks.h"
#include "imagekit/ImageKit.h"
#include "platform/Accessibility.h"
#include "platform/Settings.h"
#include "reading/ReadingRecord.h"
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"
#include "scan/Scanner.h"
#include "shelf/BookshelfDlg.h"
#include "shelf/CoverLoader.h"
#include "shelf/ShelfFolders.h"
#include "support/ModalDriver.h"
#include "support/ReaderFixture.h"
#include "support/RecordingSpeech.h"
#include "view/ReadAloud.h"

namespace fs = std::filesystem;

namespace {

// Shows the real bookshelf and records every other modal moment as the fixture's seam does.
class ShelfResponder : public platform::RecordingResponder {
public:
    int Dialog(CDialog& dialog) override {
        if (dialog.GetTemplateId() != IDD_BOOKSHELF || !showShelf)
            return RecordingResponder::Dialog(dialog);
        dialogs.push_back(IDD_BOOKSHELF);
        return kRunRealDialog;
    }
    int Count(UINT id) const {
        return static_cast<int>(std::count(dialogs.begin(), dialogs.end(), id));
    }
    bool showShelf = true;
};

std::string FileText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class BookshelfTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        fs::create_directories(m_folder / "home" / "Books");
        // An empty list of folders keeps the installed samples off the shelf.
        Settings().WriteProfileList(settings::kShelf.section, settings::kShelf.name, {});
        // The shelf is opened by the test, not at start-up.
        Settings().WriteProfileInt(settings::kBookshelfAtStart.section,
                                   settings::kBookshelfAtStart.name, 0);
    }

    static CSettings Settings() { return CSettings(kSettingsRegistryKey, kSettingsApplication); }

    // A book of the user's own, in ~/Books/NAME/NAME.ubk as a book made with its pictures.
    std::string ShelfBook(const std::string& name, const std::string& title) {
        fs::create_directories(m_folder / "home" / "Books" / name);
        return WriteBook("home/Books/" + name + "/" + name + ".ubk", title, 2);
    }

    // Chooses File, Bookshelf and runs `act` on the real shelf, which must end it.
    void OnShelf(const std::function<void(CBookshelfDlg&, QWidget&)>& act) {
        WhenModalShows([&](QDialog& dialog) {
            auto* shelf = dynamic_cast<CBookshelfDlg*>(CWnd::FromWidget(&dialog));
            ASSERT_NE(shelf, nullptr);
            QWidget* tiles = shelf->Tiles().Widget();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            EXPECT_TRUE(QTest::qWaitFor([&] { return tiles->hasFocus(); }, 2000));
            act(*shelf, *tiles);
        });
        Command(ID_FILE_BOOKSHELF);
    }

    static std::string Selected(CBookshelfDlg& shelf) {
        return shelf.Tiles().GetTileLabel(shelf.Tiles().GetSelection()).str();
    }

    ShelfResponder m_shelf;
    platform::ScopedModalResponder m_shelfSeam{&m_shelf};
};

TEST_F(BookshelfTest, OpensAtStartUpByTheRuleAndNeverWithABookNamed) {
    m_shelf.showShelf = false;
    struct Case {
        const char* atStart; // null: absent
        bool ownBook;
        bool bookNamed;
        int shelves;
    };
    const Case cases[] = {
        {nullptr, false, false, 0}, {nullptr, true, false, 1}, {nullptr, true, true, 0},
        {"0", true, false, 0},      {"1", false, false, 1},
    };
    const std::string named = WriteBook("named.ubk", "Named", 1);
    for (const Case& c : cases) {
        fs::remove_all(m_folder / "home" / "Books");
        if (c.ownBook)
            ShelfBook("mine", "Mine");
        Settings().WriteProfileString(settings::kBookshelfAtStart.section,
                                      settings::kBookshelfAtStart.name, c.atStart);
        m_shelf.dialogs.clear();
        ASSERT_TRUE(
            Start(c.bookNamed ? std::vector<std::string>{named} : std::vector<std::string>{}));
        EXPECT_EQ(m_shelf.Count(IDD_BOOKSHELF), c.shelves)
            << (c.atStart ? c.atStart : "absent") << c.ownBook << c.bookNamed;
        Close();
    }
}

// Three tiles a row: Ant Bee Cat / Cow Dog Eel / Fox.
TEST_F(BookshelfTest, KeysMoveTheSelection) {
    for (const char* title : {"Fox", "cow", "Ant", "Eel", "Bee", "Dog", "Cat"})
        ShelfBook(std::string("b") + title, title);
    ASSERT_TRUE(Start());
    struct Case {
        std::vector<Qt::Key> keys;
        const char* typed;
        const char* selected;
    };
    const Case cases[] = {
        {{}, "", "Ant"},
        {{Qt::Key_Right}, "", "Bee"},
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, "", "cow"}, // on into the next row
        {{Qt::Key_Left}, "", "Ant"},
        {{Qt::Key_Down}, "", "cow"},
        {{Qt::Key_Down, Qt::Key_Down}, "", "Fox"},
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down}, "", "Fox"}, // a short row
        {{Qt::Key_Down, Qt::Key_Up}, "", "Ant"},
        {{Qt::Key_End}, "", "Fox"},
        {{Qt::Key_End, Qt::Key_Home}, "", "Ant"},
        {{}, "c", "Cat"},
        {{}, "cc", "cow"}, // the same letter again: the next label with it
        {{}, "co", "cow"},
        {{Qt::Key_End}, "a", "Ant"}, // from the last, round to the first
    };
    for (const Case& c : cases) {
        OnShelf([&](CBookshelfDlg& shelf, QWidget& tiles) {
            for (Qt::Key key : c.keys)
                QTest::keyClick(&tiles, key);
            QTest::keyClicks(&tiles, c.typed);
            EXPECT_EQ(Selected(shelf), c.selected) << c.typed << " after " << c.keys.size();
            QTest::keyClick(&tiles, Qt::Key_Escape);
        });
    }
    EXPECT_EQ(m_shelf.Count(IDD_BOOKSHELF), static_cast<int>(std::size(cases)));
}

// Switch access on the shelf: Space moves the selection round the books, Return opens it.
TEST_F(BookshelfTest, TwoSwitchesMoveTheSelectionRoundAndOpenTheBook) {
    for (const char* title : {"Fox", "cow", "Ant", "Eel", "Bee", "Dog", "Cat"})
        ShelfBook(std::string("b") + title, title);
    Settings().WriteProfileInt(settings::kSwitchAccess.section, settings::kSwitchAccess.name, 2);
    Settings().WriteProfileInt(settings::kSwitchIgnoreRepeats.section,
                               settings::kSwitchIgnoreRepeats.name, 0);
    ASSERT_TRUE(Start());
    OnShelf([&](CBookshelfDlg& shelf, QWidget& tiles) {
        ASSERT_TRUE(shelf.ScanPlace());
        EXPECT_EQ(Selected(shelf), "Ant");
        const char* const order[] = {"Bee", "Cat", "cow", "Dog", "Eel", "Fox", "Ant", "Bee"};
        for (const char* title : order) {
            QTest::keyClick(&tiles, Qt::Key_Space);
            EXPECT_EQ(Selected(shelf), title);
            EXPECT_FALSE(shelf.ScanPlace()->wholeRow) << "seven books are scanned one by one";
        }
        // The scan mark stands round the selected tile, in its colour, on the screen.
        const QImage shown = tiles.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int marked = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                marked +=
                    shown.pixel(x, y) == qRgb(scan::kMarkRed, scan::kMarkGreen, scan::kMarkBlue);
        EXPECT_GT(marked, 4 * 4 * 100) << "a frame four pixels wide round a tile";
        // An arrow key moves the selection as before, and the scan goes on from there.
        QTest::keyClick(&tiles, Qt::Key_Down);
        EXPECT_EQ(Selected(shelf), "Dog");
        QTest::keyClick(&tiles, Qt::Key_Space);
        EXPECT_EQ(Selected(shelf), "Eel");
        QTest::keyClick(&tiles, Qt::Key_Return);
    });
    EXPECT_EQ(View()->CurrentBook()->m_strTitle, "Eel");
}

// With more than twelve books the rows are scanned first, then the books of the row chosen.
TEST_F(BookshelfTest, ManyBooksAreScannedRowByRow) {
    for (int book = 0; book < 14; ++book)
        ShelfBook("b" + std::to_string(book), "Book " + std::string(1, char('A' + book)));
    Settings().WriteProfileInt(settings::kSwitchAccess.section, settings::kSwitchAccess.name, 2);
    Settings().WriteProfileInt(settings::kSwitchIgnoreRepeats.section,
                               settings::kSwitchIgnoreRepeats.name, 0);
    ASSERT_TRUE(Start());
    int firstRow = 0;
    OnShelf([&](CBookshelfDlg& shelf, QWidget& tiles) {
        const std::vector<int> rows = shelf.Tiles().RowSizes();
        firstRow = rows.front();
        ASSERT_GE(rows.size(), 2u);
        EXPECT_TRUE(shelf.ScanPlace()->wholeRow);
        QTest::keyClick(&tiles, Qt::Key_Space);
        EXPECT_EQ(*shelf.ScanPlace(), (scan::Place{true, 1, rows[0]}));
        EXPECT_EQ(shelf.Tiles().GetSelection(), rows[0]);
        QTest::keyClick(&tiles, Qt::Key_Return);
        EXPECT_EQ(*shelf.ScanPlace(), (scan::Place{false, 1, rows[0]}));
        QTest::keyClick(&tiles, Qt::Key_Space);
        EXPECT_EQ(shelf.Tiles().GetSelection(), rows[0] + 1);
        QTest::keyClick(&tiles, Qt::Key_Return);
    });
    // The second book of the second row.
    EXPECT_EQ(View()->CurrentBook()->m_strTitle.str(),
              "Book " + std::string(1, static_cast<char>('A' + firstRow + 1)));
}

TEST_F(BookshelfTest, TheRecentlyReadComeFirstInARowOfTheirOwn) {
    ShelfBook("ant", "Ant");
    ShelfBook("bee", "Bee");
    const std::string dog = ShelfBook("dog", "Dog");
    ASSERT_TRUE(Start());
    Open(dog);
    OnShelf([&](CBookshelfDlg& shelf, QWidget& tiles) {
        EXPECT_EQ(Selected(shelf), "Dog");
        ASSERT_EQ(shelf.Books().size(), 3u);
        EXPECT_TRUE(shelf.Books()[0].recent);
        QTest::keyClick(&tiles, Qt::Key_Down);
        EXPECT_EQ(Selected(shelf), "Ant");
        QTest::keyClick(&tiles, Qt::Key_Escape);
    });
}

// Escape leaves the book and the log as they were; a choice closes the record of the book being
// left and opens the new one exactly as File, Open does.
TEST_F(BookshelfTest, ChoosingABookOpensItAsFileOpenDoesAndEscapeChangesNothing) {
    const std::string chosen = ShelfBook("kite", "Kite");
    ShelfBook("sun", "Sun");
    const std::string first = WriteBook("first.ubk", "First", 3);
    Settings().WriteProfileInt(settings::kRecord.section, settings::kRecord.name, 1);
    ASSERT_TRUE(Start());
    Open(first);
    Command(IDC_NEXT);
    const std::string logBefore = FileText(m_folder / "dededu.log");
    const std::string recordBefore = FileText(m_folder / readingrecord::kFileName);

    OnShelf([&](CBookshelfDlg&, QWidget& tiles) { QTest::keyClick(&tiles, Qt::Key_Escape); });
    EXPECT_EQ(m_shelf.Count(IDD_FEEDBACK), 0);
    EXPECT_EQ(FileText(m_folder / "dededu.log"), logBefore);
    EXPECT_EQ(FileText(m_folder / readingrecord::kFileName), recordBefore);
    EXPECT_EQ(View()->m_nPage, 0);
    EXPECT_EQ(View()->GetDocument()->m_Book.m_strTitle.str(), "First");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ViewWidget()->hasFocus(); }, 2000));

    OnShelf([&](CBookshelfDlg& shelf, QWidget& tiles) {
        EXPECT_EQ(Selected(shelf), "First"); // read last, so on the shelf first
        QTest::keyClick(&tiles, Qt::Key_Right);
        EXPECT_EQ(Selected(shelf), "Kite");
        EXPECT_EQ(m_shelf.Count(IDD_FEEDBACK), 0); // not while the shelf is open
        QTest::keyClick(&tiles, Qt::Key_Return);
    });
    EXPECT_EQ(m_shelf.Count(IDD_FEEDBACK), 1);
    const Book& book = View()->GetDocument()->m_Book;
    EXPECT_FALSE(book.m_bNoBook);
    EXPECT_EQ(book.m_strTitle.str(), "Kite");
    EXPECT_EQ(View()->m_nPage, -1);
    EXPECT_EQ(fs::current_path(), fs::path(chosen).parent_path());
    EXPECT_NE(FileText(m_folder / "dededu.log").find("Book opened for "), std::string::npos);
    EXPECT_EQ(FileText(fs::path(chosen).parent_path() / "dededu.log")
                  .rfind("File: " + chosen + " opened at ", 0),
              0u);
    EXPECT_EQ(m_app->RecentFiles()[0].str(), chosen);
    // The reading record's rows: the book left is closed beside its log, the new one opened.
    const std::string leftRecord = FileText(m_folder / readingrecord::kFileName);
    EXPECT_EQ(leftRecord.rfind(recordBefore, 0), 0u);
    EXPECT_NE(leftRecord.find(first, recordBefore.size()), std::string::npos);
    EXPECT_EQ(leftRecord.substr(leftRecord.size() - 6), "close\n");
    const std::string newRecord =
        FileText(fs::path(chosen).parent_path() / readingrecord::kFileName);
    EXPECT_NE(newRecord.find(chosen + ",0,,Kite,open\n"), std::string::npos) << newRecord;
    EXPECT_TRUE(m_shelf.messages.empty());
}

TEST_F(BookshelfTest, ABookThatDoesNotLoadIsGreyedAndShowsTheReadersMessageWhenChosen) {
    std::ofstream(m_folder / "home" / "Books" / "broken.ubk") << "#TITLE Broken\n#AUTHOR x\n";
    ASSERT_TRUE(Start());
    OnShelf([&](CBookshelfDlg& shelf, QWidget& tiles) {
        ASSERT_EQ(shelf.Books().size(), 1u);
        EXPECT_FALSE(shelf.Books()[0].loads);
        EXPECT_EQ(Selected(shelf), "broken.ubk");
        EXPECT_TRUE(m_shelf.messages.empty()); // the shelf itself says nothing
        QWidget* viewport = static_cast<QAbstractScrollArea&>(tiles).viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(60, 60));
    });
    ASSERT_FALSE(m_shelf.messages.empty());
    EXPECT_EQ(m_shelf.messages.back().text.str(), "Can't open book. Error Number 3");
    EXPECT_TRUE(View()->GetDocument()->m_Book.m_bNoBook);
}

// A FIFO named like a book, a symlink loop, a folder of 10,000 files, a book whose first picture
// claims 67 million pixels and a book of 1,000,000 pages: the shelf still comes up, answers
// keys while the covers are read, and shows each of them greyed or with a plain cover.
TEST_F(BookshelfTest, BadShelvesStillShowEveryBookGreyedOrPlain) {
    const fs::path books = m_folder / "home" / "Books";
    ASSERT_EQ(::mkfifo((books / "x.ubk").c_str(), 0600), 0);
    fs::create_symlink("loop.ubk", books / "loop.ubk");
    fs::create_directories(books / "many");
    for (int i = 0; i < 10000; ++i)
        std::ofstream(books / "many" / ("page" + std::to_string(i) + ".txt"));
    std::ofstream(books / "huge.ubk") << "#TITLE Huge Picture\n#AUTHOR x\n#REVDATE 1/1/2000\n"
                                         "#PAGES 1\n#PAGE 1\n#IMAGE huge.jpg\n#CAPTION a:b\n";
    // The start of a JPEG whose frame header claims 8193 x 8193 pixels, and nothing else.
    std::ofstream(books / "huge.jpg", std::ios::binary)
        << std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x20\x01\x20\x01\x03", 12);
    {
        std::ofstream million(books / "million.ubk");
        million << "#TITLE A Million Pages\n#AUTHOR x\n#REVDATE 1/1/2000\n#PAGES 1000000\n";
        for (int page = 1; page <= 1000000; ++page)
            million << "#PAGE " << page << "\n#IMAGE p.jpg\n#CAPTION a:b\n";
    }
    ASSERT_TRUE(Start());
    OnShelf([&](CBookshelfDlg& shelf, QWidget& tiles) {
        std::vector<std::string> labels;
        for (const shelf::ShelfBook& book : shelf.Books())
            labels.push_back(book.label.str() + (book.loads ? "" : " (greyed)"));
        EXPECT_EQ(labels, (std::vector<std::string>{"A Million Pages", "Huge Picture",
                                                    "loop.ubk (greyed)", "x.ubk (greyed)"}));
        QTest::keyClick(&tiles, Qt::Key_Right); // answered while the covers are read
        EXPECT_EQ(Selected(shelf), "Huge Picture");
        EXPECT_TRUE(QTest::qWaitFor([&] { return shelf.CoversRead() == 4; }, 30000));
        EXPECT_TRUE(shelf.Books()[0].loads);
        EXPECT_TRUE(m_shelf.messages.empty());
        QTest::keyClick(&tiles, Qt::Key_Escape);
    });
}

// An EPUB stands by its title with its first page's picture on its cover, read without a word
// and without a file written beside it; a broken one, and one whose pages turn out refused, are
// greyed. Chosen, it opens as File, Open opens it: imported beside it, the log naming the EPUB.
TEST_F(BookshelfTest, EpubsStandByTitleWithTheirCoversAndOpenAsFileOpenDoes) {
    using namespace epubfixture;
    const fs::path books = m_folder / "home" / "Books";
    const fs::path kite = books / "a kite.epub"; // by its file name it would come first
    WriteZip(kite, Epub2Book());
    WriteZip(books / "refused.epub", WithPage(kRefusedPage));
    std::ofstream(books / "broken.epub") << "no zip";
    ShelfBook("sun", "Sun");
    const fs::path kitePicture = fs::path(TOVALEEN_SOURCE_DIR) / "books/sample/kite.jpg";
    const auto kiteCover =
        imagekit::ReadCover(CString(kitePicture.string()), IMAGETYPE_JPEG, shelf::kCoverSide);
    ASSERT_NE(kiteCover, nullptr);
    const auto labels = [](CBookshelfDlg& shelf) {
        std::vector<std::string> shown;
        for (int tile = 0; tile < shelf.Tiles().GetTileCount(); ++tile)
            shown.push_back(shelf.Tiles().GetTileLabel(tile).str() +
                            (shelf.Books()[static_cast<size_t>(tile)].loads ? "" : " (greyed)"));
        return shown;
    };
    ASSERT_TRUE(Start());
    OnShelf([&](CBookshelfDlg& shelf, QWidget& tiles) {
        // Its package names "Simple"; its page is read with the cover.
        EXPECT_EQ(labels(shelf), (std::vector<std::string>{"broken.epub (greyed)", "Simple", "Sun",
                                                           "The Red Kite"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shelf.CoversRead() == 4; }, 30000));
        EXPECT_EQ(labels(shelf),
                  (std::vector<std::string>{"broken.epub (greyed)", "refused.epub (greyed)", "Sun",
                                            "The Red Kite"}));
        const CBitmap* cover = shelf.CoverPicture(kite);
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(*cover->Image(), *kiteCover->Image());
        EXPECT_TRUE(m_shelf.messages.empty());
        EXPECT_FALSE(fs::exists(books / "a kite"));
        QTest::keyClick(&tiles, Qt::Key_End);
        EXPECT_EQ(Selected(shelf), "The Red Kite");
        QTest::keyClick(&tiles, Qt::Key_Return);
    });
    EXPECT_TRUE(m_shelf.messages.empty());
    const Book& book = View()->GetDocument()->m_Book;
    EXPECT_FALSE(book.m_bNoBook);
    EXPECT_EQ(book.m_strTitle.str(), "The Red Kite");
    EXPECT_EQ(book.m_strPath.str(), kite.string());
    EXPECT_EQ(View()->m_nPage, -1);
    EXPECT_EQ(fs::current_path(), books / "a kite");
    EXPECT_TRUE(fs::is_regular_file(books / "a kite" / "a kite.ubk"));
    EXPECT_EQ(FileText(books / "a kite" / "dededu.log")
                  .rfind("File: " + kite.string() + " opened at ", 0),
              0u);
    EXPECT_EQ(m_app->RecentFiles()[0].str(), kite.string());

    // Read, it stands first under its title, once: its import beside it is not another book.
    OnShelf([&](CBookshelfDlg& shelf, QWidget& tiles) {
        EXPECT_EQ(labels(shelf), (std::vector<std::string>{"The Red Kite", "broken.epub (greyed)",
                                                           "Simple", "Sun"}));
        EXPECT_TRUE(shelf.Books()[0].recent);
        QTest::keyClick(&tiles, Qt::Key_Escape);
    });
}

TEST_F(BookshelfTest, WithReadAloudOnTheSelectedTitleIsSaid) {
    ScopedRecordingSpeech engine;
    Settings().WriteProfileInt(settings::kReadAloud.section, settings::kReadAloud.name, 1);
    ShelfBook("ant", "Ant");
    ShelfBook("bee", "Bee");
    ASSERT_TRUE(Start());
    OnShelf([&](CBookshelfDlg&, QWidget& tiles) {
        // Only the newest text is kept for the engine: the first reaches it before the next.
        EXPECT_TRUE(View()->Voice().Speech().Flush(10000));
        QTest::keyClick(&tiles, Qt::Key_Right);
        QTest::keyClick(&tiles, Qt::Key_Escape);
    });
    ASSERT_TRUE(View()->Voice().Speech().Flush(10000));
    std::vector<std::string> said;
    for (const std::string& call : RecordingSpeech::Calls())
        if (call.rfind("say ", 0) == 0)
            said.push_back(call);
    EXPECT_EQ(said, (std::vector<std::string>{"say Ant", "say Bee"}));
}

std::vector<std::string> g_focused;

void RecordFocus(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Focus)
        g_focused.push_back(event->accessibleInterface()->text(QAccessible::Name).toStdString());
}

TEST_F(BookshelfTest, TheTilesAreAListNamedByTitlesWhoseSelectionHasTheFocus) {
    ShelfBook("ant", "Ant");
    ShelfBook("bee", "\xce\x9c\xce\xad\xce\xbb\xce\xb9"); // Μέλι
    ASSERT_TRUE(Start());
    OnShelf([&](CBookshelfDlg&, QWidget& tiles) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&tiles);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->role(), QAccessible::List);
        ASSERT_EQ(list->childCount(), 2);
        EXPECT_EQ(list->child(0)->role(), QAccessible::ListItem);
        EXPECT_EQ(list->child(1)->text(QAccessible::Name).toStdString(),
                  "\xce\x9c\xce\xad\xce\xbb\xce\xb9");
        EXPECT_TRUE(list->child(0)->state().focused);
        g_focused.clear();
        const auto previous = platform::SetAccessibilityObserver(RecordFocus);
        QTest::keyClick(&tiles, Qt::Key_Right);
        QTest::keyClick(&tiles, Qt::Key_Right); // already the last: no change, nothing said
        platform::SetAccessibilityObserver(previous);
        EXPECT_EQ(g_focused, std::vector<std::string>{"\xce\x9c\xce\xad\xce\xbb\xce\xb9"});
        EXPECT_TRUE(list->child(1)->state().focused);
        EXPECT_EQ(list->focusChild(), list->child(1));
        QTest::keyClick(&tiles, Qt::Key_Escape);
    });
}

} // namespace

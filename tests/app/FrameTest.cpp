// The main frame and the application: command states, bars, status texts, the recent-file
// list, the About box, the command line and printing.
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "app/AboutDlg.h"
#include "res/ResourceIds.h"
#include "support/ReaderFixture.h"

namespace {

// One command and whether it should be enabled right after a start with no book open; the id is
// also what a failure prints, as the table has no names.
struct StateCase {
    UINT id;
    bool enabled;
};

// Every command of the menus and the toolbar, as the routing decides it.
const StateCase kStates[] = {
    {ID_FILE_NEW, true},         {ID_FILE_OPEN, true},       {ID_FILE_SAVE, false},
    {ID_FILE_SAVE_AS, false},    {ID_FILE_PRINT, true},      {ID_FILE_PRINT_PREVIEW, true},
    {ID_FILE_PRINT_SETUP, true}, {ID_FILE_MRU_FILE1, false}, {ID_APP_EXIT, true},
    {ID_EDIT_UNDO, false},       {ID_EDIT_CUT, false},       {ID_EDIT_COPY, false},
    {ID_EDIT_PASTE, false},      {ID_VIEW_TOOLBAR, true},    {ID_VIEW_STATUS_BAR, true},
    {ID_APP_ABOUT, true},        {ID_FILE_BOOKSHELF, true},
};

// Walks the whole table before any book is opened, which is why the first recent-file entry is
// expected grey. The action's null check is an ASSERT because the next line dereferences it.
TEST_F(ReaderTest, UnhandledCommandsAreGreyedInMenuAndToolbar) {
    ASSERT_TRUE(Start());
    for (const StateCase& state : kStates) {
        QAction* action = Action(state.id);
        ASSERT_NE(action, nullptr) << state.id;
        EXPECT_EQ(action->isEnabled(), state.enabled) << state.id;
    }
    const std::vector<UINT> buttons = Frame()->m_wndToolBar.ButtonIds();
    // Vector equality covers order and length too, so a button moved, added or dropped fails here,
    // and so does a 0 in another place.
    const std::vector<UINT> expected = {ID_FILE_NEW,
                                        ID_FILE_OPEN,
                                        ID_FILE_BOOKSHELF,
                                        ID_FILE_SAVE,
                                        0,
                                        ID_EDIT_CUT,
                                        ID_EDIT_COPY,
                                        ID_EDIT_PASTE,
                                        0,
                                        ID_FILE_PRINT,
                                        0,
                                        ID_APP_ABOUT};
    EXPECT_EQ(buttons, expected);
    auto* toolbar = qobject_cast<QToolBar*>(Frame()->m_wndToolBar.Widget());
    // The button is looked up through the same QAction that the menu test used, so one disabled
    // action greys both. widgetForAction gives null for an action that is not on the toolbar, so
    // only ids from the list above may be used here.
    EXPECT_FALSE(toolbar->widgetForAction(Action(ID_EDIT_CUT))->isEnabled());
    EXPECT_TRUE(toolbar->widgetForAction(Action(ID_FILE_OPEN))->isEnabled());
}

// Two triggers bring each bar back to where it began, so the second bar is tested with the first
// one showing again.
TEST_F(ReaderTest, ViewMenuChecksFollowTheBars) {
    ASSERT_TRUE(Start());
    struct Bar {
        UINT id;
        CWnd* wnd;
    };
    for (Bar bar : {Bar{ID_VIEW_TOOLBAR, &Frame()->m_wndToolBar},
                    Bar{ID_VIEW_STATUS_BAR, &Frame()->m_wndStatusBar}}) {
        EXPECT_TRUE(Action(bar.id)->isChecked());
        Action(bar.id)->trigger();
        EXPECT_FALSE(Action(bar.id)->isChecked());
        // isHidden tells whether this widget itself was hidden. isVisible would also be false when
        // a parent is not shown, and so would prove less.
        EXPECT_TRUE(bar.wnd->Widget()->isHidden());
        Action(bar.id)->trigger();
        EXPECT_TRUE(Action(bar.id)->isChecked());
        EXPECT_FALSE(bar.wnd->Widget()->isHidden());
    }
}

TEST_F(ReaderTest, HoveredButtonShowsItsPromptAndTooltip) {
    ASSERT_TRUE(Start());
    CStatusBar& bar = Frame()->m_wndStatusBar;
    EXPECT_EQ(bar.GetPaneText(0), "Ready");
    auto* toolbar = qobject_cast<QToolBar*>(Frame()->m_wndToolBar.Widget());
    QWidget* open = toolbar->widgetForAction(Action(ID_FILE_OPEN));
    EXPECT_EQ(open->toolTip(), "Open");
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the pane can be read on the next line.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(open, &enter);
    EXPECT_EQ(bar.GetPaneText(0), "Open an existing document");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(open, &leave);
    EXPECT_EQ(bar.GetPaneText(0), "Ready");
    // Menu items show theirs the same way.
    Action(ID_EDIT_CUT)->showStatusText(Frame()->Widget());
    // Cut is greyed at this point, so this also shows that a disabled command still gives its
    // prompt.
    EXPECT_EQ(bar.GetPaneText(0), "Cut the selection and put it on the Clipboard");
    // Without a lock state to read offscreen, the indicator panes stay empty.
    EXPECT_EQ(bar.GetPaneText(1), "");
}

// Opens five books into a list of four, then reopens the oldest one left and follows the order
// through to the stored settings.
TEST_F(ReaderTest, RecentFilesHoldTheLastFourNewestFirstAndOpenAgain) {
    ASSERT_TRUE(Start());
    std::vector<std::string> books;
    for (int i = 1; i <= 5; ++i)
        books.push_back(
            WriteBook("book" + std::to_string(i) + ".ubk", "Book " + std::to_string(i), 1));
    for (const std::string& book : books) {
        // Replaced on every turn, so each Open command is answered with just this book.
        m_responder.fileAnswers = {CString(book)};
        Command(ID_FILE_OPEN);
    }
    const CRecentFileList& list = m_app->RecentFiles();
    ASSERT_EQ(list.GetCount(), 4);
    // Entry 0 must be books[4], "Book 5", and entry 3 books[1], "Book 2"; "Book 1" has dropped off
    // the end.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[i], CString(books[static_cast<size_t>(4 - i)]));
    // The File menu lists them in place of the placeholder.
    QMenu* file = Frame()->Widget()->findChild<QMenuBar*>()->actions().at(0)->menu();
    // Emitted by hand in place of opening the menu, because the entries' texts are read straight
    // afterwards.
    emit file->aboutToShow();
    EXPECT_EQ(Action(ID_FILE_MRU_FILE1)->text(), QString("&1 ") + QString::fromStdString(books[4]));
    EXPECT_TRUE(Action(ID_FILE_MRU_FILE4)->isEnabled());

    // The fourth entry is list[3], which is books[1]. Opening it moves it to the front, so the
    // order becomes 2, 5, 4, 3.
    Command(ID_FILE_MRU_FILE4);
    EXPECT_EQ(View()->GetDocument()->m_Book.m_strTitle, "Book 2");
    // -1 is the title page, so a reopened book starts from its beginning.
    EXPECT_EQ(View()->m_nPage, -1);
    EXPECT_EQ(std::filesystem::current_path(), m_folder);

    Close();
    // Read after the program has closed, so this checks what remains for the next run: File1 is
    // "Book 2" and File4 is "Book 3", the oldest now.
    QSettings settings("Local AppWizard-Generated Applications", "Nimbrel");
    EXPECT_EQ(settings.value("Recent File List/File1").toString().toStdString(), books[1]);
    EXPECT_EQ(settings.value("Recent File List/File4").toString().toStdString(), books[2]);
}

TEST_F(ReaderTest, AboutBoxIsModalFromTemplate100AndKeepsTheBook) {
    ASSERT_TRUE(Start());
    Open(WriteBook("book.ubk", "Book", 2));
    // Moves from the title page, -1, to page 0, so that a box that reset the book would show up in
    // the last check.
    Command(IDC_NEXT);
    Command(ID_APP_ABOUT);
    // The braces make a vector with the single element 100, not one of 100 elements: exactly one
    // dialog was asked for.
    EXPECT_EQ(m_responder.dialogs, std::vector<UINT>{100});
    EXPECT_EQ(View()->m_nPage, 0);
}

// The real About box, closed as the reader would close it.
enum class CloseWay { Escape, Enter, OkButton, CloseBox };

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct CloseCase {
    const char* name;
    CloseWay way;
};

const CloseCase kCloseCases[] = {
    {"Escape", CloseWay::Escape},
    {"Enter", CloseWay::Enter},
    {"OkButton", CloseWay::OkButton},
    {"CloseBox", CloseWay::CloseBox},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CloseCase; without it a parameter would be printed as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class AboutCloseTest : public ReaderTest, public testing::WithParamInterface<CloseCase> {};

// Builds the window without a modal loop, checks its layout, then closes it in the way the
// parameter names.
TEST_P(AboutCloseTest, EveryWayOutEndsTheBox) {
    ASSERT_TRUE(Start());
    CAboutDlg about;
    auto* dialog = static_cast<QDialog*>(about.BuildWindow());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "About Tovaleen...");
    // Template sizes count quarters of the base width and eighths of the base height. With a base
    // of 6 x 13, 250 x 76 units give 375 x 123 pixels. Multiplying comes first because 6 / 4 would
    // already round down to 1.
    const CSize base = CDialog::DialogBaseUnits(8, "MS Sans Serif");
    // The template's width; taller only where the credit line needs more lines in our font.
    EXPECT_EQ(dialog->width(), 250 * base.cx / 4);
    EXPECT_GE(dialog->height(), 76 * base.cy / 8);
    bool hasVersion = false;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        hasVersion = hasVersion || label->text() == "Tovaleen Version 1.0 rev. 006";
        // No text loses words: each label is tall enough for its wrapped lines, inside the box.
        if (!label->text().isEmpty()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << label->text().toStdString();
            EXPECT_LE(label->geometry().bottom(), dialog->height()) << label->text().toStdString();
        }
    }
    EXPECT_TRUE(hasVersion);
    // Shown without exec, so control returns here to send the input; unless it is shown first, the
    // check that it is no longer visible would prove nothing.
    dialog->show();
    switch (GetParam().way) {
    case CloseWay::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case CloseWay::Enter:
        // In a QDialog, Return presses the default button, so this also depends on the box having
        // one.
        QTest::keyClick(dialog, Qt::Key_Return);
        break;
    case CloseWay::OkButton:
        dialog->findChild<QPushButton*>()->click();
        break;
    case CloseWay::CloseBox:
        dialog->close();
        break;
    }
    EXPECT_FALSE(dialog->isVisible());
    // The window was built by hand, so it is also destroyed by hand, after the last use of dialog.
    about.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutCloseTest, testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, CommandLineBookLoadsAndABadOneKeepsTheProgramRunning) {
    const std::string book = WriteBook("named.ubk", "Named", 2);
    std::filesystem::create_directories(m_folder / "elsewhere");
    // Starts from another folder, so the later check on the current path shows that loading the
    // book changed it.
    std::filesystem::current_path(m_folder / "elsewhere");
    ASSERT_TRUE(Start({book}));
    EXPECT_EQ(View()->GetDocument()->m_Book.m_strTitle, "Named");
    EXPECT_EQ(std::filesystem::current_path(), m_folder);
    Close();

    // A book that can't be loaded still lets Start succeed, leaving an empty document and one
    // message.
    ASSERT_TRUE(Start({(m_folder / "missing.ubk").string()}));
    EXPECT_TRUE(View()->GetDocument()->m_Book.m_bNoBook);
    EXPECT_EQ(m_responder.messages.size(), 1u);
}

TEST_F(ReaderTest, PrintSwitchPrintsWithoutDialogAndEnds) {
    const std::string book = WriteBook("print.ubk", "Printed", 1);
    // The answers must be set before Start, because the printing happens inside it.
    m_responder.printAnswer = IDOK;
    m_responder.printFile = CString((m_folder / "out.pdf").string());
    EXPECT_FALSE(Start({"/p", book})) << "the program ends after printing";
    ASSERT_EQ(m_responder.printJobs.size(), 1u);
    EXPECT_TRUE(m_responder.printJobs[0].direct);
    // file_size throws when the file does not exist, so a missing PDF fails the test as well as an
    // empty one.
    EXPECT_GT(std::filesystem::file_size(m_folder / "out.pdf"), 0u);
}

TEST_F(ReaderTest, PrintAndPreviewGoThroughTheirDialogs) {
    ASSERT_TRUE(Start());
    Command(ID_FILE_PRINT); // cancelled
    m_responder.printAnswer = IDOK;
    m_responder.printFile = CString((m_folder / "preview.pdf").string());
    Command(ID_FILE_PRINT_PREVIEW);
    Command(ID_FILE_PRINT_SETUP);
    // The cancelled print is recorded too, which makes three jobs. ASSERT guards the indexing
    // below.
    ASSERT_EQ(m_responder.printJobs.size(), 3u);
    EXPECT_FALSE(m_responder.printJobs[0].direct || m_responder.printJobs[0].preview);
    EXPECT_TRUE(m_responder.printJobs[1].preview);
    EXPECT_TRUE(m_responder.printJobs[2].setup);
    EXPECT_GT(std::filesystem::file_size(m_folder / "preview.pdf"), 0u);
}

TEST_F(ReaderTest, ExitFromTheFileMenuClosesTheMainWindow) {
    ASSERT_TRUE(Start());
    Action(ID_APP_EXIT)->trigger();
    // The cleared pointer is the sign that the window has gone; Frame() is not used after that.
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
}

TEST_F(ReaderTest, CtrlQIsExit) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(Action(ID_APP_EXIT)->text().toStdString(), "E&xit\tCtrl+Q");
    // The key goes to the view, not the frame, so the shortcut has to work from where the reader's
    // keys arrive.
    QTest::keyClick(ViewWidget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
}

} // namespace

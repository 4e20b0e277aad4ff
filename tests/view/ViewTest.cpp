// The reading view inside the real frame: keys, clicks, page turning, buttons and File Open.
#include <optional>

#include "support/ReaderFixture.h"
#include "support/WorkingDirectory.h"

namespace {

// One key pressed on page index 1 with highlight 1, and what must follow. A highlight of -1 is a
// page just turned to, before its first word; -2 is what Highlight() gives on the title page.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int page;      // expected page index, from page index 1 (page 2 of 3)
    int highlight; // expected highlight, from 1
};

// Backspace and Delete take the highlight from 1 to 0 and Space takes it to 2, all on the same
// page. Turning the page puts the highlight back to -1. The rows that expect 1 and 1 are keys that
// must change nothing.
const KeyCase kKeyCases[] = {
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 1, 0},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, 1, 0},
    {"Space", Qt::Key_Space, Qt::NoModifier, 1, 2},
    {"PageUp", Qt::Key_PageUp, Qt::NoModifier, 0, -1},
    {"Left", Qt::Key_Left, Qt::NoModifier, 0, -1},
    {"Up", Qt::Key_Up, Qt::NoModifier, 0, -1},
    {"PageDown", Qt::Key_PageDown, Qt::NoModifier, 2, -1},
    {"Right", Qt::Key_Right, Qt::NoModifier, 2, -1},
    {"Down", Qt::Key_Down, Qt::NoModifier, 2, -1},
    {"Home", Qt::Key_Home, Qt::NoModifier, -1, -2}, // the title page
    {"End", Qt::Key_End, Qt::NoModifier, 2, -1},
    {"Enter", Qt::Key_Return, Qt::NoModifier, 1, 1},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, 1, 1},
    {"Letter", Qt::Key_A, Qt::NoModifier, 1, 1},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, 1, 1},
    // Accelerators of commands nobody handles are swallowed before the view sees the key.
    {"ShiftDelete", Qt::Key_Delete, Qt::ShiftModifier, 1, 1},
    {"ShiftInsert", Qt::Key_Insert, Qt::ShiftModifier, 1, 1},
    {"CtrlInsert", Qt::Key_Insert, Qt::ControlModifier, 1, 1},
    {"AltBackspace", Qt::Key_Backspace, Qt::AltModifier, 1, 1},
    {"F6", Qt::Key_F6, Qt::NoModifier, 1, 1},
    {"ShiftF6", Qt::Key_F6, Qt::ShiftModifier, 1, 1},
};

// GoogleTest finds this by the type's namespace and prints the name in its messages; without it a
// parameter would be shown as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyMapTest : public ReaderTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyMapTest, KeyActsOnPageAndHighlight) {
    ASSERT_TRUE(Start());
    Open(WriteBook("three.ubk", "Three", 3));
    // Two Nexts go from the title page, -1, over 0 to 1.
    Command(IDC_NEXT);
    Command(IDC_NEXT);
    // Two clicks move the highlight from -1 over 0 to 1, which leaves room for a step either way.
    View()->SendMessage(WM_LBUTTONDOWN);
    View()->SendMessage(WM_LBUTTONDOWN);
    ASSERT_EQ(View()->m_nPage, 1);
    ASSERT_EQ(Highlight(), 1);

    // The key goes in as a Qt event, not as WM_KEYDOWN, so that the accelerators get it before the
    // view. The rows with swallowed keys depend on this.
    QTest::keyClick(ViewWidget(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(View()->m_nPage, GetParam().page);
    EXPECT_EQ(Highlight(), GetParam().highlight);
}

// The names become part of the test names, so they must be unique and hold no blanks or signs such
// as "+".
INSTANTIATE_TEST_SUITE_P(Keys, KeyMapTest, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// pagesSeen holds the page index after each command, so both lists must be of one length.
struct TurnCase {
    const char* name;
    int pages;
    std::vector<UINT> commands;
    std::vector<int> pagesSeen;
};

// In PrevStopsAtFirst three Nexts reach index 2, then Prev gives 1, 0 and 0 again: it doesn't go
// back to the title at -1. Next from the last page goes to 0 for the same reason.
const TurnCase kTurnCases[] = {
    {"NextWrapsToFirstNeverTitle", 3, {IDC_NEXT, IDC_NEXT, IDC_NEXT, IDC_NEXT}, {0, 1, 2, 0}},
    {"PrevStopsAtFirst",
     3,
     {IDC_NEXT, IDC_NEXT, IDC_NEXT, IDC_PREV, IDC_PREV, IDC_PREV},
     {0, 1, 2, 1, 0, 0}},
    {"PrevOnTitleShowsFirst", 3, {IDC_PREV}, {0}},
    {"OnePageBookNextStays", 1, {IDC_NEXT, IDC_NEXT}, {0, 0}},
    // A book without pages: the index goes to 0, which names no page, so the title stays.
    {"NoPagesKeepsTitle", 0, {IDC_NEXT, IDC_PREV}, {0, 0}},
};

void PrintTo(const TurnCase& c, std::ostream* out) {
    *out << c.name;
}

class TurnTest : public ReaderTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, PagesFollowTheRules) {
    ASSERT_TRUE(Start());
    Open(WriteBook("book.ubk", "Book", GetParam().pages));
    ASSERT_EQ(View()->m_nPage, -1);
    std::vector<int> seen;
    for (UINT command : GetParam().commands) {
        View()->SendMessage(WM_COMMAND, command); // as the buttons send it
        seen.push_back(View()->m_nPage);
    }
    EXPECT_EQ(seen, GetParam().pagesSeen);
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnTest, testing::ValuesIn(kTurnCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, ClicksMoveTheHighlightOnlyOnAPage) {
    ASSERT_TRUE(Start());
    Open(WriteBook("book.ubk", "Book", 2));
    QTest::mouseClick(ViewWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Highlight(), -2) << "title page: nothing to move";
    Command(IDC_NEXT);
    QTest::mouseClick(ViewWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    // A click elsewhere on the page makes the same step, from 0 to 1: where the click falls
    // doesn't matter.
    QTest::mouseClick(ViewWidget(), Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_EQ(Highlight(), 1);
    QTest::mouseClick(ViewWidget(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(Highlight(), 0);
}

TEST_F(ReaderTest, FocusStaysOnPrevButAfterNextGoesToTheView) {
    ASSERT_TRUE(Start());
    Open(WriteBook("book.ubk", "Book", 3));
    QWidget* window = Frame()->Widget();
    QTest::mouseClick(View()->m_pNextButton->Widget(), Qt::LeftButton);
    EXPECT_EQ(View()->m_nPage, 0);
    EXPECT_EQ(window->focusWidget(), ViewWidget());
    // The key is sent to whichever widget has the focus, as the window system would do; sending it
    // to the view directly would hide a wrong focus.
    QTest::keyClick(window->focusWidget(), Qt::Key_Right);
    EXPECT_EQ(View()->m_nPage, 1) << "the arrow acts at once after Next";

    QTest::mouseClick(View()->m_pPrevButton->Widget(), Qt::LeftButton);
    EXPECT_EQ(View()->m_nPage, 0);
    EXPECT_EQ(window->focusWidget(), View()->m_pPrevButton->Widget());
    QTest::keyClick(window->focusWidget(), Qt::Key_Right);
    EXPECT_EQ(View()->m_nPage, 0) << "keys stop at the Prev button";
}

// QRect::right() and bottom() name the last pixel inside, while a CRect ends one past it. A button
// 50 wide at 350 has right() 399, which becomes 400.
CRect Geometry(CWnd& wnd) {
    const QRect r = wnd.Widget()->geometry();
    return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

// The view is made here without the reader's frame, so that the place Prev has before any size
// change can be seen.
TEST(ViewButtonsTest, PrevMovesToTheLeftCornerAtTheFirstSizeChange) {
    // The view writes its reading log into a scratch working directory.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tovaleen-buttons-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Held in an optional so that it can be ended before the folder is removed.
    std::optional<WorkingDirectory> scratch(std::in_place, folder);
    CNimbrelDoc document;
    CCreateContext context;
    // The view gets its document through the context, as it has no frame or template to give it
    // one. The document is a local, so the view's window must be destroyed before the test
    // returns.
    context.m_pCurrentDoc = &document;
    auto* view = new CNimbrelView; // deletes itself with its window
    ASSERT_TRUE(
        view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 400, 300), nullptr, 1, &context));
    // A frame would send this after creating its views; here the test has to.
    view->SendMessage(WM_INITIALUPDATE);
    // The buttons are 50 by 30. Next sits in the bottom right corner, 400 - 50 and 300 - 30, and
    // Prev starts 30 pixels to the left of it.
    EXPECT_EQ(Geometry(*view->m_pNextButton), CRect(350, 270, 400, 300));
    EXPECT_EQ(Geometry(*view->m_pPrevButton), CRect(270, 270, 320, 300));

    view->MoveWindow(0, 0, 400, 300); // the same size: no size change
    EXPECT_EQ(Geometry(*view->m_pPrevButton), CRect(270, 270, 320, 300));

    view->MoveWindow(0, 0, 500, 400);
    EXPECT_EQ(Geometry(*view->m_pNextButton), CRect(450, 370, 500, 400));
    EXPECT_EQ(Geometry(*view->m_pPrevButton), CRect(0, 370, 50, 400));

    // A minimised window reports an empty client area; the buttons stay.
    view->MoveWindow(0, 0, 0, 0);
    // These are still the places for 500 by 400; worked out from an empty area, Next would be at
    // -50, -30.
    EXPECT_EQ(Geometry(*view->m_pNextButton), CRect(450, 370, 500, 400));
    EXPECT_EQ(Geometry(*view->m_pPrevButton), CRect(0, 370, 50, 400));
    // This deletes the view too, so the pointer must not be used afterwards.
    view->DestroyWindow();
    scratch.reset();
    std::filesystem::remove_all(folder);
}

TEST_F(ReaderTest, ButtonsFollowTheViewInTheFrame) {
    ASSERT_TRUE(Start());
    View()->MoveWindow(0, 0, 400, 300);
    CRect client;
    View()->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 400, 300));
    EXPECT_EQ(Geometry(*View()->m_pNextButton), CRect(350, 270, 400, 300));
    // The client area is as large as in the test above, but Prev is already in the left corner,
    // because the view has had a size change by now.
    EXPECT_EQ(Geometry(*View()->m_pPrevButton), CRect(0, 270, 50, 300));
    Frame()->Widget()->showMinimized();
    EXPECT_EQ(Geometry(*View()->m_pNextButton), CRect(350, 270, 400, 300));
    EXPECT_EQ(Geometry(*View()->m_pPrevButton), CRect(0, 270, 50, 300));
}

TEST_F(ReaderTest, FileOpenLoadsTheChosenBookAndCancelChangesNothing) {
    ASSERT_TRUE(Start());
    const std::string first = WriteBook("first.ubk", "First", 2);
    m_responder.fileAnswers = {CString(first)};
    Command(ID_FILE_OPEN);
    EXPECT_EQ(m_responder.fileDialogsShown, 1);
    EXPECT_EQ(View()->GetDocument()->m_Book.m_strTitle, "First");
    // Leaves the title page, so that an index put back to -1 by the next two commands would show.
    Command(IDC_NEXT);

    // The single answer went to the first dialog; with none left, the dialog counts as cancelled.
    Command(ID_FILE_OPEN); // cancelled
    EXPECT_EQ(View()->m_nPage, 0);
    EXPECT_EQ(View()->GetDocument()->m_Book.m_strTitle, "First");

    m_responder.fileAnswers = {CString((m_folder / "none.ubk").string())};
    Command(ID_FILE_OPEN);
    // Stops the test here if there is no message, since the next line reads the first one.
    ASSERT_EQ(m_responder.messages.size(), 1u);
    EXPECT_EQ(m_responder.messages[0].text, "Can't open book");
    EXPECT_EQ(View()->m_nPage, 0) << "a failed load keeps the page index";
}

TEST_F(ReaderTest, FileNewKeepsBookPageAndOnePairOfButtons) {
    ASSERT_TRUE(Start());
    Open(WriteBook("book.ubk", "Book", 3));
    Command(IDC_NEXT);
    Command(IDC_NEXT);
    const CString title = Frame()->GetWindowText();
    Command(ID_FILE_NEW);
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_FALSE(View()->GetDocument()->m_Book.m_bNoBook);
    // Prev and Next are the view's two child widgets; if File New made the buttons again there
    // would be four.
    EXPECT_EQ(ViewWidget()->findChildren<QWidget*>().size(), 2);
    EXPECT_EQ(Frame()->GetWindowText(), title);
    EXPECT_EQ(title, "Tovaleen Picture Book Reader v1.0 rev. 006");
}

} // namespace

namespace {

TEST_F(ReaderTest, KeyBeforeTheFirstPaintTurnsThePage) {
    const std::string book = WriteBook("book.ubk", "Early", 3);
    // The application is started by hand, with the book as its argument, so that no message is
    // handled between InitInstance and the first key.
    m_app = std::make_unique<CNimbrelApp>();
    m_app->SetArguments({CString("tovaleen"), CString(book)});
    // m_pszAppName is a bare pointer, and the application lives on in the fixture after the test
    // body ends. The string is static so that the pointer stays good.
    static const CString appName = AfxLoadString(AFX_IDS_APP_TITLE);
    m_app->m_pszAppName = appName.GetString();
    ASSERT_TRUE(m_app->InitInstance());
    // No message has been handled yet, so the window has not been painted.
    View()->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(View()->m_nPage, 0);
    View()->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(View()->m_nPage, 1);
}

} // namespace

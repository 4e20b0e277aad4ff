// Where the keyboard focus goes: the view has it from start-up on, gets it back whenever a modal
// window ends or the main window is activated again, and keeps it through menus and commands.
// Only a click on Prev leaves it on that button.
#include <QAccessible>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <functional>

#include "support/ModalDriver.h"
#include "support/ReaderFixture.h"

namespace {

// Lets every modal window come up for real, so that each takes the focus as it does for the
// reader; the message boxes are still recorded.
class RealModals : public platform::RecordingResponder {
public:
    int MessageBox(const CString& text, UINT type) override {
        RecordingResponder::MessageBox(text, type);
        return kRunRealDialog;
    }
    int FileDialog(const CFileDialog&, CString&) override { return kRunRealDialog; }
    int Dialog(CDialog&) override { return kRunRealDialog; }
    int Printing(CPrintInfo&, CString&) override { return kRunRealDialog; }
};

void Escape(QDialog& dialog) {
    QTest::keyClick(&dialog, Qt::Key_Escape);
}
void Enter(QDialog& dialog) {
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Return);
}

// Types a file name into the open dialog and confirms it.
std::function<void(QDialog&)> ChooseFile(const std::string& path) {
    return [path](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr) << "not the open dialog";
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        QTest::keyClick(name, Qt::Key_Return);
    };
}

class FocusTest : public ReaderTest {
public:
    // For the table's actions.
    using ReaderTest::Action;
    using ReaderTest::Command;
    using ReaderTest::Frame;
    using ReaderTest::View;

protected:
    void SetUp() override {
        ReaderTest::SetUp();
        ASSERT_TRUE(Start());
        Open(WriteBook("three.ubk", "Three", 3));
        Command(IDC_NEXT);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()->Widget()));
    }

    // The focus as a click on Prev leaves it.
    void FocusOnPrev() {
        QTest::mouseClick(View()->m_pPrevButton->Widget(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), View()->m_pPrevButton->Widget());
    }

    // The view has the focus, and a key goes to it: Right turns the page.
    void ExpectKeysReachTheView() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == ViewWidget(); }))
            << "the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        const Book& book = View()->GetDocument()->m_Book;
        const int next = View()->m_nPage < book.m_nPages - 1 ? View()->m_nPage + 1 : 0;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_EQ(View()->m_nPage, next);
    }

    RealModals m_real;
};

struct FocusCase {
    const char* name;
    // Where the focus is before: on Prev after a click, to show it comes back to the view.
    bool fromPrev;
    std::function<void(FocusTest&, const std::string& folder)> act;
};

void PrintTo(const FocusCase& c, std::ostream* out) {
    *out << c.name;
}

class FocusAfterTest : public FocusTest, public testing::WithParamInterface<FocusCase> {};

std::string BadBook(const std::string& folder) {
    const std::string path = folder + "/bad.ubk";
    std::ofstream(path) << "#title lower case\n";
    return path;
}

using Answers = std::vector<std::function<void(QDialog&)>>;

// Runs `command` and answers the modal windows it brings up, in turn.
std::function<void(FocusTest&, const std::string&)>
Answered(UINT command, std::function<Answers(const std::string& folder)> answers) {
    return [command, answers](FocusTest& t, const std::string& folder) {
        ModalsInTurn turns(answers(folder));
        t.Command(command);
    };
}

std::function<void(FocusTest&, const std::string&)> Answered(UINT command, Answers answers) {
    return Answered(command, [answers](const std::string&) { return answers; });
}

const FocusCase kFocusCases[] = {
    {"AboutBox", true, Answered(ID_APP_ABOUT, {Escape})},
    {"FeedbackThenOpenDialogCancelled", true, Answered(ID_FILE_OPEN, {Enter, Escape})},
    {"OpenDialogBookChosen", true,
     Answered(ID_FILE_OPEN,
              [](const std::string& folder) {
                  return Answers{Escape, ChooseFile(folder + "/three.ubk")};
              })},
    {"OpenDialogBadBookAndItsMessageBox", true,
     Answered(ID_FILE_OPEN,
              [](const std::string& folder) {
                  return Answers{Escape, ChooseFile(BadBook(folder)), Enter};
              })},
    {"PrintDialogCancelled", true, Answered(ID_FILE_PRINT, {Escape})},
    {"PrintSetupCancelled", true, Answered(ID_FILE_PRINT_SETUP, {Escape})},
    {"PrintPreviewClosed", true, Answered(ID_FILE_PRINT_PREVIEW, {Escape})},
    {"MainWindowActivatedAgain", true,
     [](FocusTest& t, const std::string&) {
         QWidget other;
         other.show();
         other.activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
         t.Frame()->Widget()->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(t.Frame()->Widget()));
     }},
    {"FileNew", true, [](FocusTest& t, const std::string&) { t.Command(ID_FILE_NEW); }},
    {"MenuOpenedAndClosed", false,
     [](FocusTest& t, const std::string&) {
         QMenu* file = t.Frame()->Widget()->findChild<QMenuBar*>()->actions().at(0)->menu();
         file->popup(QPoint(0, 0));
         ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
         QTest::keyClick(file, Qt::Key_Escape);
         ASSERT_FALSE(file->isVisible());
     }},
    {"ToolbarToggled", false,
     [](FocusTest& t, const std::string&) { t.Action(ID_VIEW_TOOLBAR)->trigger(); }},
    {"StatusBarToggled", false,
     [](FocusTest& t, const std::string&) { t.Action(ID_VIEW_STATUS_BAR)->trigger(); }},
};

TEST_P(FocusAfterTest, KeysReachTheViewWithoutAClick) {
    platform::ScopedModalResponder real(&m_real);
    if (GetParam().fromPrev)
        FocusOnPrev();
    GetParam().act(*this, m_folder.string());
    ExpectKeysReachTheView();
}

INSTANTIATE_TEST_SUITE_P(Moments, FocusAfterTest, testing::ValuesIn(kFocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, TheViewHasTheFocusAtStartUpWithOrWithoutABook) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{},
          std::vector<std::string>{WriteBook("named.ubk", "Named", 2)}}) {
        ASSERT_TRUE(Start(args));
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()->Widget()));
        EXPECT_EQ(QApplication::focusWidget(), ViewWidget());
        // Screen readers follow the focus: the focused object is the view, by its own name.
        QAccessibleInterface* focused =
            QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->object(), ViewWidget());
        EXPECT_TRUE(focused->state().focused);
        EXPECT_EQ(focused->text(QAccessible::Name), args.empty() ? "No book loaded" : "Named");
        Close();
    }
}

// The one exception: the view never takes the focus back from Prev by itself.
TEST_F(FocusTest, PrevKeepsTheFocusUntilThePageIsClicked) {
    FocusOnPrev();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(View()->m_nPage, 0) << "keys stop at the Prev button";
    QTest::mouseClick(ViewWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    ExpectKeysReachTheView();
}

} // namespace

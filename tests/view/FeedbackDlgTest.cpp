// The real "User Feedback" dialog, shown modally and answered with the keyboard and mouse.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/Messages.h"
#include "platform/Resource.h"
#include "res/Resources.h"
#include "support/ModalDriver.h"
#include "view/FeedbackDlg.h"

namespace {

// Each test builds its own dialog and passes Run the function that works it, so the checks on the
// window happen while it is open.
class FeedbackDialogTest : public testing::Test {
protected:
    // This runs before each test's body, and so before any dialog is built from the resource
    // tables.
    void SetUp() override { platform::SetResources(&res::Tables()); }

    // Shows the dialog for real and runs `act` on it; returns DoModal's result.
    int Run(CFeedbackDlg& dialog, std::function<void(QDialog&)> act) {
        // The function has to be registered first, because DoModal doesn't return until the dialog
        // ends. For the same reason `act` must end the dialog itself, by a key, a button, close or
        // reject.
        WhenModalShows(std::move(act));
        return dialog.DoModal();
    }
};

// The box is looked up by its type, not by a name.
QPlainTextEdit& CommentBox(QDialog& dialog) {
    auto* box = dialog.findChild<QPlainTextEdit*>();
    EXPECT_NE(box, nullptr);
    return *box;
}

// The text must match exactly, as the button shows it. A missing button is reported by its text,
// which a bare null wouldn't tell.
QPushButton* Button(QDialog& dialog, const char* text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    ADD_FAILURE() << "no button " << text;
    return nullptr;
}

// Keys go where the dialog has put the focus, as the reader's typing does.
QWidget* Focus(QDialog& dialog) {
    // The focus is asked for at every call, so keys follow it as Tab moves it on. This is the
    // window's own record, which holds even if the window isn't the active one.
    return dialog.focusWidget();
}

TEST_F(FeedbackDialogTest, OpensFromTemplate133WithNoCommentsSelectedInTheBox) {
    CFeedbackDlg dialog;
    // The member is still empty here: "No Comments" comes only as the dialog opens.
    EXPECT_EQ(dialog.m_strComment, "");
    EXPECT_EQ(dialog.GetTemplateId(), 133u);
    const int result = Run(dialog, [](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), "User Feedback");
        // Template sizes are in dialog units: a quarter of the base width across and an eighth of
        // the base height down. With a base of 6 x 13, 275 x 148 units give 412 x 240 pixels;
        // multiplying before dividing keeps the rounding to the end.
        const CSize base = CDialog::DialogBaseUnits(8, "MS Sans Serif");
        EXPECT_EQ(window.size(), QSize(275 * base.cx / 4, 148 * base.cy / 8));
        auto* prompt = window.findChild<QLabel*>();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->text(), "Would you like to add any comments about this book or program?");
        // The template's place, widened where our font needs it to show the whole line.
        EXPECT_EQ(prompt->geometry().topLeft(), QPoint(14 * base.cx / 4, 14 * base.cy / 8));
        // The template's 207 units are the least width; a wider font may stretch the label, but it
        // must stay inside the window.
        EXPECT_GE(prompt->width(), 207 * base.cx / 4);
        EXPECT_GE(prompt->width(), prompt->fontMetrics().horizontalAdvance(prompt->text()));
        EXPECT_LE(prompt->geometry().right(), window.width());

        QPlainTextEdit& box = CommentBox(window);
        EXPECT_EQ(box.geometry(),
                  QRect(14 * base.cx / 4, 25 * base.cy / 8, 241 * base.cx / 4, 88 * base.cy / 8));
        EXPECT_EQ(Focus(window), &box);
        EXPECT_EQ(box.toPlainText(), "No Comments");
        // The whole text is selected at the start, so that the first key typed replaces it.
        EXPECT_EQ(box.textCursor().selectedText(), "No Comments");
        EXPECT_TRUE(Button(window, "OK")->isDefault());
        EXPECT_FALSE(Button(window, "Cancel")->isDefault());
        // Tab order: comment box, OK, Cancel, and round again.
        QTest::keyClick(Focus(window), Qt::Key_Tab);
        EXPECT_EQ(Focus(window), Button(window, "OK"));
        QTest::keyClick(Focus(window), Qt::Key_Tab);
        EXPECT_EQ(Focus(window), Button(window, "Cancel"));
        QTest::keyClick(Focus(window), Qt::Key_Tab);
        EXPECT_EQ(Focus(window), &box);
        EXPECT_EQ(box.textCursor().selectedText(), "No Comments") << "tabbing in selects it all";
        // Ends DoModal, which gives IDCANCEL.
        window.reject();
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(FeedbackDialogTest, TheBoxWrapsAtItsWidthWithoutScrollingSideways) {
    CFeedbackDlg dialog;
    Run(dialog, [](QDialog& window) {
        QPlainTextEdit& box = CommentBox(window);
        // Six times 30 characters wrap at their blanks, but the 120 x's have none, so the box must
        // also break inside a word or it would have to scroll sideways.
        QTest::keyClicks(Focus(window), QString("a long comment about the kite ").repeated(6) +
                                            QString("x").repeated(120));
        // A block is a paragraph, ended by a line break the reader makes; the lines that wrapping
        // adds are counted in the block's layout instead.
        EXPECT_EQ(box.blockCount(), 1) << "wrapping adds no line breaks";
        EXPECT_GT(box.document()->firstBlock().layout()->lineCount(), 2);
        EXPECT_EQ(box.horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(box.horizontalScrollBar()->isVisible());
        EXPECT_FALSE(box.verticalScrollBar()->isVisible());
        window.reject();
    });
}

// One way of ending the dialog, with the result and the comment it must leave. `answer` runs while
// the dialog is open and has to close it.
struct AnswerCase {
    const char* name;
    std::function<void(QDialog&)> answer;
    int result;
    // Null stands for the long case's 40000 z's; an empty string means an empty comment.
    const char* comment;
};

const AnswerCase kAnswers[] = {
    {"OkAtOnce", [](QDialog& w) { QTest::keyClick(Focus(w), Qt::Key_Return); }, IDOK,
     "No Comments"},
    {"TypingReplacesTheSelection",
     [](QDialog& w) {
         // Nothing is cleared first: the opening selection makes the typed text take the place of
         // "No Comments".
         QTest::keyClicks(Focus(w), "Lovely pictures");
         QTest::keyClick(Focus(w), Qt::Key_Return);
     },
     IDOK, "Lovely pictures"},
    // Whatever script the reader types in is kept as typed.
    {"EveryScript",
     [](QDialog& w) {
         // Letters beyond ASCII come with their text and no key of their own, as from an
         // input method.
         QTest::sendKeyEvent(QTest::Click, Focus(w), Qt::Key_unknown,
                             QString::fromUtf8("लाल पतंग الطائرة 风筝 העפיפון Ёлка"),
                             Qt::NoModifier);
         QTest::keyClick(Focus(w), Qt::Key_Return);
     },
     IDOK, "लाल पतंग الطائرة 风筝 העפיפון Ёлка"},
    {"KeypadEnterAlsoConfirms",
     [](QDialog& w) {
         QTest::keyClicks(Focus(w), "ok");
         // Qt reports the keypad's Enter as a key of its own, not as Key_Return, so it needs its
         // own case.
         QTest::keyClick(Focus(w), Qt::Key_Enter, Qt::KeypadModifier);
     },
     IDOK, "ok"},
    // The line break is the platform's line end.
    {"CtrlEnterBreaksTheLine",
     [](QDialog& w) {
         QTest::keyClicks(Focus(w), "first");
         // With Ctrl the key stays in the box as a line break; without it, it presses OK. The
         // second break has no text after it and must still be kept at the end of the comment.
         QTest::keyClick(Focus(w), Qt::Key_Return, Qt::ControlModifier);
         QTest::keyClicks(Focus(w), "second");
         QTest::keyClick(Focus(w), Qt::Key_Return, Qt::ControlModifier);
         QTest::keyClick(Focus(w), Qt::Key_Return);
     },
     IDOK, "first\nsecond\n"},
    {"DeletedAllThenOk",
     [](QDialog& w) {
         // One Backspace deletes the whole selection. The comment is then really empty and must
         // not fall back to "No Comments".
         QTest::keyClick(Focus(w), Qt::Key_Backspace);
         QTest::mouseClick(Button(w, "OK"), Qt::LeftButton);
     },
     IDOK, ""},
    {"LongerThanAnEditBoxUsuallyTakes",
     [](QDialog& w) {
         // The text is set at once instead of by 40000 key presses. The focus is still in the box,
         // so Return confirms as usual.
         CommentBox(w).setPlainText(QString("z").repeated(40000));
         QTest::keyClick(Focus(w), Qt::Key_Return);
     },
     IDOK, nullptr},
    // After a cancel the comment stays as the dialog set it; the typed text is dropped.
    {"Escape",
     [](QDialog& w) {
         QTest::keyClicks(Focus(w), "dropped");
         QTest::keyClick(Focus(w), Qt::Key_Escape);
     },
     IDCANCEL, "No Comments"},
    {"CloseBox",
     [](QDialog& w) {
         QTest::keyClicks(Focus(w), "dropped");
         // Closing the window must count as a cancel, like Escape and the Cancel button.
         w.close();
     },
     IDCANCEL, "No Comments"},
    {"CancelButton",
     [](QDialog& w) {
         QTest::keyClicks(Focus(w), "dropped");
         QTest::mouseClick(Button(w, "Cancel"), Qt::LeftButton);
     },
     IDCANCEL, "No Comments"},
};

// googletest finds this by the argument's type, so it must stay in the namespace of AnswerCase.
// Without it a failure would print the struct's bytes.
void PrintTo(const AnswerCase& answer, std::ostream* out) {
    *out << answer.name;
}

// The first base brings SetUp and Run, the second GetParam.
class FeedbackAnswerTest : public FeedbackDialogTest,
                           public testing::WithParamInterface<AnswerCase> {};

TEST_P(FeedbackAnswerTest, ResultAndComment) {
    CFeedbackDlg dialog;
    EXPECT_EQ(Run(dialog, GetParam().answer), GetParam().result);
    const std::string expected = GetParam().comment ? GetParam().comment : std::string(40000, 'z');
    EXPECT_EQ(dialog.m_strComment.str(), expected);
}

// The row's name ends the test's name, as in ResultAndComment/Escape, so names must be unique and
// free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Answers, FeedbackAnswerTest, testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// Each dialog starts afresh: nothing of a comment survives into the next one.
TEST_F(FeedbackDialogTest, EveryDialogStartsWithNoComments) {
    // The second round is the real check: a comment kept between dialogs would show "kept?" in its
    // box.
    for (int round = 0; round < 2; ++round) {
        CFeedbackDlg dialog;
        Run(dialog, [](QDialog& w) {
            EXPECT_EQ(CommentBox(w).toPlainText(), "No Comments");
            QTest::keyClicks(Focus(w), "kept?");
            QTest::keyClick(Focus(w), Qt::Key_Return);
        });
        EXPECT_EQ(dialog.m_strComment, "kept?");
    }
}

// The exchange into the items: a dialog that keeps its member's value shows it in the box.
class ExchangeOnlyDlg : public CFeedbackDlg {
protected:
    // Goes straight to CDialog's version and passes over CFeedbackDlg's, so the member isn't set
    // to "No Comments" before the box is filled.
    BOOL OnInitDialog() override { return CDialog::OnInitDialog(); }
};

TEST_F(FeedbackDialogTest, TheExchangeFillsTheBoxFromTheMember) {
    ExchangeOnlyDlg dialog;
    // Set before the dialog runs, since the box is filled from the member as it opens.
    dialog.m_strComment = "from the member";
    Run(dialog, [](QDialog& w) {
        EXPECT_EQ(CommentBox(w).toPlainText(), "from the member");
        w.reject();
    });
}

} // namespace

// Lock for a Child's question: numbers in words, answers in digits, and the real Unlock window.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <random>

#include "platform/Resource.h"
#include "res/Resources.h"
#include "support/ModalDriver.h"
#include "view/ChildLock.h"
#include "view/UnlockDlg.h"

namespace {

using childlock::IsAnswer;
using childlock::NumberInWords;

// Checks the question's pure functions first, then drives the real dialog with key presses and
// clicks. The functions turn a number into words, judge typed text and pick the next number. The
// dialog tests fix the number at 63, so the wording and the right answer are known.
TEST(ChildLock, NumbersInWords) {
    const std::pair<int, const char*> cases[] = {
        {1, "one"},          {13, "thirteen"}, {20, "twenty"},      {21, "twenty-one"},
        {47, "forty-seven"}, {80, "eighty"},   {99, "ninety-nine"},
    };
    for (const auto& [number, words] : cases)
        EXPECT_EQ(NumberInWords(number), words) << number;
}

TEST(ChildLock, OnlyTheNumberInDigitsIsTheAnswer) {
    // Outer blanks and a leading zero are allowed, but no sign, point or inner blank. The last
    // case is too big for a 32-bit int and must simply be wrong.
    const std::pair<const char*, bool> cases[] = {
        {"47", true},   {" 47\t", true},        {"047", true},   {"forty-seven", false},
        {"4 7", false}, {"+47", false},         {"47.0", false}, {"", false},
        {"48", false},  {"99999999999", false},
    };
    for (const auto& [typed, right] : cases)
        EXPECT_EQ(IsAnswer(CString(typed), 47), right) << typed;
}

TEST(ChildLock, AQuestionIsNeverAskedTwiceRunning) {
    // A fixed seed repeats the same draws on every run. Each number is passed back as the previous
    // one, so neighbours are compared; both ends of the range are allowed.
    std::mt19937 random(7);
    int previous = 0;
    for (int i = 0; i < 200; ++i) {
        const int number = childlock::NextQuestion(previous, random);
        EXPECT_NE(number, previous);
        EXPECT_GE(number, childlock::kFirstQuestion);
        EXPECT_LE(number, childlock::kLastQuestion);
        previous = number;
    }
}

class UnlockDialogTest : public testing::Test {
protected:
    void SetUp() override { platform::SetResources(&res::Tables()); }

    static QPushButton* Button(QDialog& dialog, const char* text) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        // An ASSERT cannot be used in a function that returns a value, so callers must check for
        // null.
        ADD_FAILURE() << "no button " << text;
        return nullptr;
    }
};

// The window asks in words; Escape, however often it repeats, leaves it open; the typed
// answer decides how it ends.
TEST_F(UnlockDialogTest, TheTypedNumberDecides) {
    for (const auto& [typed, expected] : {std::pair{"63", IDOK}, std::pair{"36", IDCANCEL}}) {
        CUnlockDlg dialog(63);
        // Set up before DoModal, which does not return until the window closes.
        WhenModalShows([typed = typed](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), "Unlock");
            bool asked = false;
            for (QLabel* label : window.findChildren<QLabel*>())
                asked = asked || label->text() == "Type this number in digits: sixty-three";
            EXPECT_TRUE(asked);
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
            // Without this check, a window closed by Escape would still pass the "36" round, which
            // expects IDCANCEL anyway.
            ASSERT_TRUE(window.isVisible()) << "Escape closed the Unlock window";
            auto* edit = window.findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(window.focusWidget(), edit);
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.DoModal(), expected) << typed;
    }
}

TEST_F(UnlockDialogTest, CancelClosesItLocked) {
    CUnlockDlg dialog(63);
    WhenModalShows([](QDialog& window) {
        // The right answer is typed first, to show that Cancel keeps the lock even then.
        QTest::keyClicks(window.findChild<QLineEdit*>(), "63");
        if (QPushButton* cancel = Button(window, "Cancel"))
            cancel->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

} // namespace

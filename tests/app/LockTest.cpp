// Lock for a Child in the real reader: what still works, what does nothing, and unlocking by
// holding Escape and answering the Unlock window.
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"
#include "support/ReaderFixture.h"

namespace {

// Longer than the gap that tells a repeat from a new press, far shorter than the real hold.
constexpr UINT kShortHold = 400;

class LockTest : public ReaderTest {
protected:
    void TearDown() override {
        // The fixture closes the reader as the close box does, which a lock ignores.
        if (m_app && Frame() && Frame()->IsLocked()) {
            m_responder.dialogAnswer = IDOK;
            Command(ID_VIEW_LOCK);
        }
        ReaderTest::TearDown();
    }

    bool StartLocked(const std::string& book) {
        if (!Start({book}))
            return false;
        Frame()->SetUnlockHold(kShortHold);
        Command(ID_VIEW_LOCK);
        return Frame()->IsLocked();
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyPress(ViewWidget(), key, modifiers);
    }
    void Release(Qt::Key key) { QTest::keyRelease(ViewWidget(), key); }
    void Tap(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(ViewWidget(), key, modifiers);
    }
    // Long enough for the hold to have run out several times over.
    static void WaitPastTheHold() { QTest::qWait(static_cast<int>(kShortHold) * 2); }

    size_t UnlockWindowsShown() const {
        return static_cast<size_t>(
            std::count(m_responder.dialogs.begin(), m_responder.dialogs.end(), IDD_UNLOCK));
    }
};

TEST_F(LockTest, LockedTheReaderIsFullScreenAndOnlyTheBookWorks) {
    ASSERT_TRUE(StartLocked(WriteBook("kite.ubk", "Kite", 3)));
    EXPECT_TRUE(Frame()->IsFullScreen());
    EXPECT_TRUE(View()->Layout().FullScreen());

    // Ctrl+O, Ctrl+P, F11, Ctrl+Q, a tap of Escape and the close box do nothing.
    Tap(Qt::Key_O, Qt::ControlModifier);
    Tap(Qt::Key_P, Qt::ControlModifier);
    Tap(Qt::Key_F11);
    Tap(Qt::Key_Q, Qt::ControlModifier);
    Tap(Qt::Key_Escape);
    Frame()->SendMessage(WM_CLOSE);
    WaitPastTheHold();
    ASSERT_NE(m_app->m_pMainWnd, nullptr);
    EXPECT_EQ(m_responder.fileDialogsShown, 0);
    EXPECT_TRUE(m_responder.printJobs.empty());
    EXPECT_EQ(UnlockWindowsShown(), 0u);
    EXPECT_TRUE(Frame()->IsFullScreen());
    EXPECT_FALSE(Action(ID_FILE_OPEN)->isEnabled());
    EXPECT_FALSE(Action(ID_APP_EXIT)->isEnabled());

    // Pages turn and the highlight moves; the bookshelf opens.
    Tap(Qt::Key_Right);
    Tap(Qt::Key_Right);
    Tap(Qt::Key_Space);
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(Highlight(), 0);
    Tap(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(m_responder.dialogs, std::vector<UINT>{IDD_BOOKSHELF});
}

struct UnlockCase {
    const char* name;
    int answer; // how the Unlock window ends
    bool lockedAfter;
};

const UnlockCase kUnlockCases[] = {
    {"RightAnswerUnlocks", IDOK, false},
    {"AnythingElseStaysLocked", IDCANCEL, true},
};

class UnlockTest : public LockTest, public testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockTest, HoldingEscapeOpensTheUnlockWindowWhileTheKeyIsDown) {
    ASSERT_TRUE(StartLocked(WriteBook("kite.ubk", "Kite", 2)));
    m_responder.dialogAnswer = GetParam().answer;
    Press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return UnlockWindowsShown() == 1; }, 2000));
    Release(Qt::Key_Escape);
    WaitPastTheHold();
    EXPECT_EQ(UnlockWindowsShown(), 1u) << "the release opens nothing more";
    EXPECT_EQ(Frame()->IsLocked(), GetParam().lockedAfter);
    // Locked from the window, the reader gets the window back when unlocked.
    EXPECT_EQ(Frame()->IsFullScreen(), GetParam().lockedAfter);
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    EXPECT_EQ(
        settings.GetProfileInt(settings::kLockForAChild.section, settings::kLockForAChild.name, -1),
        GetParam().lockedAfter ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, UnlockTest, testing::ValuesIn(kUnlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LockTest, TheStoredLockStartsTheReaderLocked) {
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    ASSERT_TRUE(settings.WriteProfileInt(settings::kLockForAChild.section,
                                         settings::kLockForAChild.name, 1));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame()->IsLocked());
    EXPECT_TRUE(Frame()->IsFullScreen());
}

} // namespace

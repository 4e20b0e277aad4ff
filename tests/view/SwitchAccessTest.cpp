// Switch access in the real reading view: the scan through Next, Prev and Read by the switches'
// keys, what it says, the keys it leaves alone, and the lock. The timing of one switch is the
// scanner's own test's, through its clock; here the switches are two.
#include <QAccessible>
#include <optional>

#include "platform/Accessibility.h"

#include "platform/Settings.h"
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"
#include "support/FileSound.h"
#include "support/ReaderFixture.h"
#include "support/RecordingSpeech.h"
#include "view/Listen.h"
#include "view/SwitchAccess.h"

namespace {

using scan::Choice;
using Calls = std::vector<std::string>;

// The names a screen reader is told as the focus moving to an item of the view.
std::vector<std::string> g_presented;
void RecordPresented(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Focus && event->accessibleInterface())
        g_presented.push_back(event->accessibleInterface()->text(QAccessible::Name).toStdString());
}

class SwitchAccessTest : public ReaderTest {
protected:
    void TearDown() override {
        // Locked, the reader ignores the close box; the Unlock window's answer lets it go.
        if (m_app && Frame() && Frame()->IsLocked()) {
            m_responder.dialogAnswer = IDOK;
            Command(ID_VIEW_LOCK);
        }
        ReaderTest::TearDown();
    }

    // Starts the reader on a book of three pages with switch access stored as `mode`.
    void StartWith(int mode, int ignoreRepeats = 0, const char* keys = nullptr,
                   bool readAloud = false) {
        CSettings settings(kSettingsRegistryKey, kSettingsApplication);
        settings.WriteProfileInt(settings::kSwitchAccess.section, settings::kSwitchAccess.name,
                                 mode);
        settings.WriteProfileInt(settings::kSwitchIgnoreRepeats.section,
                                 settings::kSwitchIgnoreRepeats.name, ignoreRepeats);
        if (keys)
            settings.WriteProfileString(settings::kSwitchKeys.section, settings::kSwitchKeys.name,
                                        keys);
        settings.WriteProfileInt(settings::kReadAloud.section, settings::kReadAloud.name,
                                 readAloud ? 1 : 0);
        ASSERT_TRUE(Start({WriteBook("three.ubk", "Three Pages", 3)}));
    }

    Calls Said() {
        EXPECT_TRUE(View()->Voice().Speech().Flush(10000));
        return RecordingSpeech::Calls();
    }
    // The texts said since the start, without the engine's opening and stops.
    Calls SaidTexts() {
        Calls texts;
        for (const std::string& call : Said())
            if (call.rfind("say ", 0) == 0)
                texts.push_back(call.substr(4));
        return texts;
    }

    void Key(UINT key, UINT flags = 0) {
        View()->SendMessage(WM_KEYDOWN, key, MAKELPARAM(1, flags));
    }
    std::optional<Choice> Marked() { return View()->Switches().Marked(); }

    ScopedRecordingSpeech m_engine;
};

TEST_F(SwitchAccessTest, TwoSwitchesReadTheBookForwardAndBack) {
    StartWith(2);
    Said(); // the engine is found before the first page shows
    struct Step {
        UINT key;
        int page;
        std::optional<Choice> marked;
    };
    const Step steps[] = {
        {0, -1, Choice::Next}, // the title page: Next and Read
        {VK_SPACE, -1, Choice::Read}, {VK_SPACE, -1, Choice::Next},
        {VK_RETURN, 0, Choice::Next}, // every page starts on Next
        {VK_SPACE, 0, Choice::Prev},  {VK_SPACE, 0, Choice::Read},
        {VK_SPACE, 0, Choice::Next}, // round again
        {VK_RETURN, 1, Choice::Next}, {VK_RETURN, 2, Choice::Next},
        {VK_SPACE, 2, Choice::Prev},  {VK_RETURN, 1, Choice::Next},
        {VK_SPACE, 1, Choice::Prev},  {VK_RETURN, 0, Choice::Next},
        {VK_RIGHT, 1, Choice::Next}, // the other keys turn pages as before
        {VK_SPACE, 1, Choice::Prev},  {VK_HOME, -1, Choice::Next},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (steps[i].key)
            Key(steps[i].key);
        EXPECT_EQ(View()->m_nPage, steps[i].page) << "step " << i;
        EXPECT_EQ(Marked(), steps[i].marked) << "step " << i;
    }
    // Space belonged to the switches: the highlight never moved.
    Command(IDC_NEXT);
    EXPECT_EQ(Highlight(), -1);
    // Backspace and the mouse still move it.
    Key(VK_BACK);
    EXPECT_EQ(Highlight(), 2);
    View()->SendMessage(WM_LBUTTONDOWN);
    EXPECT_EQ(Highlight(), 0);
    EXPECT_EQ(SaidTexts(), Calls{}) << "Read Aloud is off and Read was not chosen";
}

TEST_F(SwitchAccessTest, ReadSaysThePageAndTheScanStartsAgainOnNext) {
    StartWith(2);
    Said();
    Key(VK_SPACE);
    ASSERT_EQ(Marked(), Choice::Read);
    Key(VK_RETURN);
    EXPECT_EQ(View()->m_nPage, -1);
    EXPECT_EQ(Marked(), Choice::Next);
    Said(); // the title reaches the engine before a newer text could take its place
    Command(IDC_NEXT);
    Key(VK_SPACE);
    Key(VK_SPACE);
    ASSERT_EQ(Marked(), Choice::Read);
    Key(VK_RETURN);
    EXPECT_EQ(View()->m_nPage, 0);
    EXPECT_EQ(SaidTexts(), (Calls{"Three Pages", "one two three"}));
}

TEST_F(SwitchAccessTest, WithReadAloudEachChoiceReachedIsSaidByName) {
    StartWith(2, 0, nullptr, true);
    // Each text reaches the engine before the next key: a newer text drops one still waiting.
    for (const UINT key : {VK_RIGHT, VK_SPACE, VK_SPACE, VK_SPACE}) {
        Said();
        Key(key);
    }
    EXPECT_EQ(SaidTexts(), (Calls{"Three Pages", "one two three", "Previous", "Read", "Next"}));
}

TEST_F(SwitchAccessTest, WithoutASpeechEngineThereIsNoRead) {
    RecordingSpeech::State().hasVoice = false;
    StartWith(2);
    Said();
    Key(VK_RIGHT);
    for (const Choice expected : {Choice::Prev, Choice::Next, Choice::Prev}) {
        Key(VK_SPACE);
        EXPECT_EQ(Marked(), expected);
    }
}

TEST_F(SwitchAccessTest, APressTooSoonAfterTheLastAndAKeyHeldDownCountOnce) {
    StartWith(2, 300);
    Key(VK_RIGHT);
    Key(VK_SPACE);
    Key(VK_SPACE); // well within 300 ms of the first
    EXPECT_EQ(Marked(), Choice::Prev);
    Key(VK_RETURN);
    EXPECT_EQ(View()->m_nPage, 0) << "the choosing switch's bounce is ignored too";

    Close();
    StartWith(2, 0);
    Key(VK_RIGHT);
    Key(VK_SPACE);
    Key(VK_SPACE, KF_REPEAT);
    Key(VK_SPACE, KF_REPEAT);
    EXPECT_EQ(Marked(), Choice::Prev);
}

TEST_F(SwitchAccessTest, OtherSwitchKeysLeaveSpaceAndReturnToTheReader) {
    StartWith(2, 0, "1 2");
    Key(VK_RIGHT);
    Key(VK_SPACE);
    EXPECT_EQ(Highlight(), 0) << "Space moves the highlight again";
    Key('1');
    EXPECT_EQ(Marked(), Choice::Prev);
    Key('2');
    EXPECT_EQ(View()->m_nPage, 0) << "Prev from page 1 stays there";
    EXPECT_EQ(Marked(), Choice::Next);
    Key(VK_RETURN);
    EXPECT_EQ(View()->m_nPage, 0);
}

TEST_F(SwitchAccessTest, OffNothingIsScannedAndTheButtonsStandInTheCorners) {
    for (const int mode : {0, 2}) {
        StartWith(mode);
        CRect client;
        View()->GetClientRect(&client);
        const QRect next = View()->m_pNextButton->Widget()->geometry();
        const QRect prev = View()->m_pPrevButton->Widget()->geometry();
        // With switch access the buttons stand in by the mark's width and gap, for the mark.
        const int inset = mode ? scan::kMarkWidth + scan::kMarkGap : 0;
        EXPECT_EQ(next.x() + next.width(), client.right - inset) << mode;
        EXPECT_EQ(next.y() + next.height(), client.bottom - inset) << mode;
        EXPECT_EQ(prev.x(), inset) << mode;
        EXPECT_EQ(Marked().has_value(), mode != 0);
        Key(VK_RIGHT);
        Key(VK_SPACE);
        EXPECT_EQ(Highlight(), mode ? -1 : 0) << mode;
        Close();
    }
}

TEST_F(SwitchAccessTest, AScreenReaderIsToldEachChoiceReached) {
    StartWith(2);
    Said();
    Frame()->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()->Widget()));
    ViewWidget()->setFocus();
    Key(VK_RIGHT);
    g_presented.clear();
    const platform::AccessibilityObserver previous =
        platform::SetAccessibilityObserver(RecordPresented);
    Key(VK_SPACE);
    Key(VK_SPACE);
    Key(VK_SPACE);
    platform::SetAccessibilityObserver(previous);
    EXPECT_EQ(g_presented, (std::vector<std::string>{"Previous", "Read", "Next"}));
}

// Read is left out of the scan while the microphone listens, since it would hear the voice; it
// comes back once Listen is off, and stays when there is no microphone to hear it.
TEST_F(SwitchAccessTest, ReadIsLeftOutWhileListening) {
    ScopedFileSound sound;
    struct Case {
        const char* what;
        bool microphone;
        bool turnedOffAgain;
        std::vector<Choice> marks; // as Space moves the scan on the first page
    };
    const Case cases[] = {
        {"listening", true, false, {Choice::Prev, Choice::Next, Choice::Prev}},
        {"Listen turned off again", true, true, {Choice::Prev, Choice::Read, Choice::Next}},
        {"no microphone", false, false, {Choice::Prev, Choice::Read, Choice::Next}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileSound::Reset();
        FileSound::State().hasInput = c.microphone;
        CSettings(kSettingsRegistryKey, kSettingsApplication)
            .WriteProfileInt(settings::kListen.section, settings::kListen.name, 0);
        StartWith(2);
        Key(VK_RIGHT);
        Key(VK_SPACE); // the scan starts again on Next when listening turns
        Command(ID_VIEW_LISTEN);
        EXPECT_EQ(Marked(), Choice::Next);
        // Without a microphone, until the reader has been told of it and says so.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return c.microphone ? FileSound::Recording() == 1
                                    : Frame()->m_wndStatusBar.GetPaneText(0).str() ==
                                          listening::kNoMicrophone;
            },
            10000));
        if (c.turnedOffAgain)
            Command(ID_VIEW_LISTEN);
        std::vector<Choice> marks;
        for (size_t i = 0; i < c.marks.size(); ++i) {
            Key(VK_SPACE);
            marks.push_back(Marked().value_or(Choice::Next));
        }
        EXPECT_EQ(marks, c.marks);
        Close();
    }
}

// A click on Prev, which keeps the focus without switch access, leaves the switches' keys to
// the page.
TEST_F(SwitchAccessTest, AfterAClickOnPrevTheSwitchesStillScan) {
    StartWith(2);
    Command(IDC_NEXT);
    Command(IDC_NEXT);
    QTest::mouseClick(View()->m_pPrevButton->Widget(), Qt::LeftButton);
    EXPECT_EQ(View()->m_nPage, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(View()->m_nPage, 0) << "Space did not press Prev";
    EXPECT_EQ(Marked(), Choice::Prev);
}

TEST_F(SwitchAccessTest, LockedTheSwitchesWorkTheSame) {
    StartWith(2);
    Command(ID_VIEW_LOCK);
    ASSERT_TRUE(Frame()->IsLocked());
    QTest::keyClick(ViewWidget(), Qt::Key_Return);
    EXPECT_EQ(View()->m_nPage, 0);
    QTest::keyClick(ViewWidget(), Qt::Key_Space);
    EXPECT_EQ(Marked(), Choice::Prev);
    QTest::keyClick(ViewWidget(), Qt::Key_Return);
    EXPECT_EQ(View()->m_nPage, 0);
    QTest::keyClick(ViewWidget(), Qt::Key_Return);
    EXPECT_EQ(View()->m_nPage, 1);
}

} // namespace

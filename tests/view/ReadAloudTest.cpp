// What the reader says aloud, and when: through a recording engine in place of the real one.
#include <QMenu>
#include <QMenuBar>

#include "platform/Settings.h"
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"
#include "support/ReaderFixture.h"
#include "support/RecordingSpeech.h"
#include "view/ReadAloud.h"

namespace {

using Calls = std::vector<std::string>;

// Tests here store settings, start the reader, drive it by key, mouse and menu messages, then
// compare the recording engine's whole call log. The log grows through a test, so each expected
// list repeats the calls already checked. Speech reaches the engine with a delay, so the log is
// read only after a flush.
class ReadAloudTest : public ReaderTest {
protected:
    // Starts the reader with read-aloud on or off in its settings, and the stored voice.
    void StartWith(bool readAloud, const char* voice = nullptr, const char* rate = nullptr) {
        // Written before Start, so that the reader comes up with these values. A null voice and
        // rate show up in the log as "open  0.00", with an empty voice name.
        CSettings settings(kSettingsRegistryKey, kSettingsApplication);
        settings.WriteProfileInt(settings::kReadAloud.section, settings::kReadAloud.name,
                                 readAloud ? 1 : 0);
        settings.WriteProfileString(settings::kVoice.section, settings::kVoice.name, voice);
        settings.WriteProfileString(settings::kRate.section, settings::kRate.name, rate);
        ASSERT_TRUE(Start());
    }

    // Everything asked so far, once it has reached the engine.
    Calls Said() {
        EXPECT_TRUE(View()->Voice().Speech().Flush(10000));
        return RecordingSpeech::Calls();
    }

    void Key(UINT key) { View()->SendMessage(WM_KEYDOWN, key); }

    int StoredSetting() {
        CSettings settings(kSettingsRegistryKey, kSettingsApplication);
        // The fallback of -1 tells a setting that was never stored from one stored as 0.
        return settings.GetProfileInt(settings::kReadAloud.section, settings::kReadAloud.name, -1);
    }

    // Built with the fixture, so it is in place before a test body starts the reader.
    ScopedRecordingSpeech m_engine;
};

TEST_F(ReadAloudTest, SaysTheTitleTheCaptionAndEachNewlyHighlightedWord) {
    StartWith(true, "Greek", "-0.5");
    Open(WriteBook("two.ubk", "Two Pages", 2));
    // Flushing after each step lets every text reach the engine; a newer text would replace one
    // still waiting, and the list below would lose entries.
    Said();
    Key(VK_RIGHT);
    Said();
    Key(VK_SPACE);
    Said();
    View()->SendMessage(WM_LBUTTONDOWN);
    Said();
    Key(VK_BACK);
    Said();
    Key(VK_DELETE);
    Said();
    View()->SendMessage(WM_RBUTTONDOWN);
    Said();
    Command(IDC_PREV);
    // On a caption of three words, Delete steps back from "one" round to "three". Prev on page 1
    // stays there and says the caption again.
    EXPECT_EQ(Said(),
              (Calls{"open Greek -0.5", "stop", "say Two Pages", "stop", "say one two three",
                     "stop", "say one", "stop", "say two", "stop", "say one", "stop", "say three",
                     "stop", "say two", "stop", "say one two three"}));
}

TEST_F(ReadAloudTest, OffByDefaultSaysNothingAndNeverOpensTheEngine) {
    ASSERT_TRUE(Start());
    Open(WriteBook("two.ubk", "Two Pages", 2));
    Key(VK_RIGHT);
    Key(VK_SPACE);
    EXPECT_EQ(Said(), Calls{});
    EXPECT_FALSE(Action(ID_VIEW_READ_ALOUD)->isChecked());
    EXPECT_TRUE(Action(ID_VIEW_READ_ALOUD)->isEnabled());
}

TEST_F(ReadAloudTest, NoBookLoadedSaysNothing) {
    StartWith(true);
    Key(VK_RIGHT);
    Key(VK_SPACE);
    Key(VK_BACK);
    // The engine opens because the setting is on, but keys without a book add neither a stop nor a
    // say.
    EXPECT_EQ(Said(), (Calls{"open  0.00"}));
}

TEST_F(ReadAloudTest, TheMenuItemTurnsItOnAndOffAndIsRemembered) {
    ASSERT_TRUE(Start());
    Open(WriteBook("two.ubk", "Two Pages", 2));
    Command(ID_VIEW_READ_ALOUD);
    EXPECT_TRUE(Action(ID_VIEW_READ_ALOUD)->isChecked());
    EXPECT_EQ(StoredSetting(), 1);
    Key(VK_RIGHT);
    // Turning it on at the title page does not say the title; the first text is the next page's
    // caption.
    EXPECT_EQ(Said(), (Calls{"open  0.00", "stop", "say one two three"}));
    Command(ID_VIEW_READ_ALOUD);
    EXPECT_FALSE(Action(ID_VIEW_READ_ALOUD)->isChecked());
    EXPECT_EQ(StoredSetting(), 0);
    Key(VK_SPACE);
    // After turning off, the log gains one stop and no word for Space.
    EXPECT_EQ(Said(), (Calls{"open  0.00", "stop", "say one two three", "stop"}));
}

TEST_F(ReadAloudTest, WithoutAVoiceTheItemIsGreyedAndSaysWhy) {
    RecordingSpeech::State().hasVoice = false;
    StartWith(true);
    // Waits until the engine has been tried, so the menu state below reflects the missing voice.
    Said();
    Frame()->UpdateCommandStates();
    QAction* item = Action(ID_VIEW_READ_ALOUD);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(item->statusTip().toStdString(), readaloud::kNeedsEngine);
    // The pointer on the greyed item in the open View menu shows why in the message pane.
    QMenu* viewMenu = Frame()->Widget()->findChild<QMenuBar*>()->actions().at(2)->menu();
    // Unlike exec, popup returns at once, so the test can move the pointer while the menu is open.
    viewMenu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewMenu));
    // Starting on an enabled item proves the pane follows the pointer before the greyed one is
    // tried.
    QTest::mouseMove(viewMenu, viewMenu->actionGeometry(Action(ID_VIEW_TOOLBAR)).center());
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0).str(), "Show or hide the toolbar");
    QTest::mouseMove(viewMenu, viewMenu->actionGeometry(item).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0).str(), readaloud::kNeedsEngine);
    viewMenu->hide();
    Open(WriteBook("two.ubk", "Two Pages", 2));
    Key(VK_RIGHT);
    // Although the stored setting is on, only the attempt to open is logged.
    EXPECT_EQ(Said(), (Calls{"open  0.00"}));
}

} // namespace

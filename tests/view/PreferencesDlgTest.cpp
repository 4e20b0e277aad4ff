// The real Preferences dialog, shown modally and answered with the mouse and keyboard: every
// item named for screen readers, the stored values shown, OK storing what was changed, Cancel
// nothing, a value out of range refused with the reason, and the engine's voices coming in
// without the dialog waiting for them.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/Modal.h"
#include "platform/Resource.h"
#include "res/Resources.h"
#include "res/SettingsEntries.h"
#include "support/ModalDriver.h"
#include "support/RecordingSpeech.h"
#include "support/RunTool.h"
#include "view/Listen.h"
#include "view/PreferencesDlg.h"

namespace fs = std::filesystem;

namespace {

// Google Test runs SetUp before the first test and TearDown after the last, so the settings folder
// is moved to a scratch place before any dialog or tool run reads it. The person's own preferences
// stay out of the tests, and the tests out of theirs.
class ScratchHome : public testing::Environment {
public:
    void SetUp() override {
        // The process number keeps test runs going on at the same time apart: process 4321 works
        // in tovaleen-preferences-dlg-4321.
        home =
            fs::temp_directory_path() / ("tovaleen-preferences-dlg-" + std::to_string(::getpid()));
        // Process numbers come round again, so a folder left by a run that ended early may be here
        // already. remove_all passes over a path that does not exist.
        fs::remove_all(home);
        // Real folders for the shelf tests. The space in each name also puts the quoting of
        // arguments to the tool to the test.
        fs::create_directories(home / "shelf one");
        fs::create_directories(home / "shelf two");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(home); }
    // Empty until SetUp has run, so nothing built during static initialization may make a path
    // from it.
    static inline fs::path home;
};
// Registered during static initialization, before the tests are started. Google Test takes
// ownership and deletes the environment, so it must not be deleted here.
const auto* const scratchHome = testing::AddGlobalTestEnvironment(new ScratchHome);

// Message boxes and file dialogs are answered and recorded; the dialog itself is real.
class RealDialogResponder : public platform::RecordingResponder {
public:
    // This answer lets the dialog run its own modal loop instead of being answered for. Message
    // boxes and file dialogs keep what the base class does.
    int Dialog(CDialog&) override { return kRunRealDialog; }
};

// Each test gets an emptied settings store and a responder of its own. Stored values are written
// and read through the tool, in a process apart from the dialog, so what is compared is what
// really reached the disk.
class PreferencesDlgTest : public testing::Test {
protected:
    void SetUp() override {
        platform::SetResources(&res::Tables());
        // Removes the settings alone; the shelf folders beside them stay for the whole run. Each
        // test therefore begins with the defaults.
        fs::remove_all(ScratchHome::home / "config");
    }
    // DoModal returns when the dialog closes, so the actions are handed over first and run while
    // it is open. They have to end by closing it, as with OK, Cancel or Return. An ASSERT that
    // fails inside them leaves the lambda, not the test.
    int Run(CPreferencesDlg& dialog, std::function<void(QDialog&)> act) {
        WhenModalShows(std::move(act));
        return dialog.DoModal();
    }
    // Must return void for ASSERT_EQ to compile. A failure is fatal to this function alone: the
    // test that called it goes on and is reported as failed.
    static void Store(const char* name, const std::string& value) {
        ASSERT_EQ(RunTool("settings " + Quoted(name) + " " + Quoted(value)).status, 0) << name;
    }
    // The tool ends its answer with a line break, so expected values are written with one: "Ben\n"
    // for Ben, and "\n" for an empty value.
    static std::string Stored(const char* name) {
        return RunTool("settings " + Quoted(name)).output;
    }
    RealDialogResponder m_responder;
    // Declared after m_responder, so it is built after it and destroyed before it: the pointer it
    // holds is good for its whole life.
    platform::ScopedModalResponder m_scoped{&m_responder};
};

// The item a screen reader names as `label` says without its "&", as the dialog's label or the
// check box's text shows it.
template <class Widget> Widget* Named(QDialog& dialog, const char* label) {
    // "L&isten" and "Listen" both look for the name "Listen", so a test may spell the label either
    // way.
    const QString name = QString(label).remove(QLatin1Char('&'));
    // findChildren goes down through the group boxes as well, and the first match is taken. The
    // template argument narrows the search: a QLabel named alike is passed over when a QLineEdit
    // is asked for.
    for (Widget* widget : dialog.findChildren<Widget*>())
        if (widget->accessibleName() == name)
            return widget;
    ADD_FAILURE() << "nothing named " << label;
    return nullptr;
}

// Unlike Named, this compares the text as it stands, "&" included: the button "A&dd..." is not
// found as "Add...".
QPushButton* Button(QDialog& dialog, const char* text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    ADD_FAILURE() << "no button " << text;
    return nullptr;
}

// One row for each item the dialog must offer, found by its accessible name.
struct NamedItem {
    const char* name;
    const char* kind; // the Qt class that shows it
    bool enabled;
};

// The state expected with no speech engine given and SetMicrophone not called: even the voice list
// and Listen are enabled then. The order of the rows is not checked, as each item is looked up by
// name.
const NamedItem kItems[] = {
    {"Your name", "QLineEdit", true},
    {"Read aloud", "QCheckBox", true},
    {"Read along", "QCheckBox", true},
    {"&Voice", "QComboBox", true},
    {"Speaking rate", "QLineEdit", true},
    {"Turn pages after", "QLineEdit", true},
    {"Fit pictures", "QCheckBox", true},
    {"Text size", "QComboBox", true},
    {"Full screen", "QCheckBox", true},
    {"Listen", "QCheckBox", true},
    {"Keep recordings", "QCheckBox", true},
    {"Switch access", "QComboBox", true},
    {"Scan time", "QLineEdit", true},
    {"Ask for feedback", "QCheckBox", true},
    {"Keep a reading record", "QCheckBox", true},
    {"Bookshelf at start", "QCheckBox", true},
    {"Shelf folders", "QListWidget", true},
    {"Lock for a child", "QCheckBox", true},
};

// Stores values that differ from the defaults, checks that the dialog shows them, then changes two
// items and cancels.
TEST_F(PreferencesDlgTest, OneTitledPageOfGroupsEveryItemNamedAndCancelChangesNothing) {
    const std::string folder = (ScratchHome::home / "shelf one").string();
    Store(settings::kUserName.name, "Anna");
    Store(settings::kTextSize.name, "150");
    Store(settings::kTurnPagesAfter.name, "5");
    Store(settings::kRate.name, "0.3");
    // On by default, so only a stored 0 proves that the box shows the store and not the default.
    Store(settings::kAskForFeedback.name, "0");
    Store(settings::kShelf.name, folder);
    // Taken after the last Store, so any difference at the end comes from the dialog.
    const std::string before = RunTool("settings").output;
    CPreferencesDlg dialog(nullptr);
    const int result = Run(dialog, [&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), "Preferences");
        EXPECT_EQ(window.findChild<QTabWidget*>(), nullptr) << "one page, no tabs";
        EXPECT_EQ(window.findChildren<QGroupBox*>().size(), 6);
        for (const NamedItem& item : kItems) {
            QWidget* widget = Named<QWidget>(window, item.name);
            // Fatal, because the next checks go through the pointer.
            ASSERT_NE(widget, nullptr) << item.name;
            // The class name must match exactly: a subclass that declares its own meta-object
            // would give another name and fail here.
            EXPECT_STREQ(widget->metaObject()->className(), item.kind) << item.name;
            EXPECT_EQ(widget->isEnabled(), item.enabled) << item.name;
        }
        EXPECT_EQ(Named<QLineEdit>(window, "Your name")->text(), "Anna");
        EXPECT_EQ(window.focusWidget(), Named<QLineEdit>(window, "Your name"));
        // The store holds the bare number 150; the sign and the space belong to the list's text.
        EXPECT_EQ(Named<QComboBox>(window, "Text size")->currentText(), "150 %");
        EXPECT_EQ(Named<QLineEdit>(window, "Turn pages after")->text(), "5");
        EXPECT_EQ(Named<QLineEdit>(window, "Speaking rate")->text(), "0.3");
        EXPECT_FALSE(Named<QCheckBox>(window, "Ask for feedback")->isChecked());
        // Nothing of the user's own on the shelf folder: the shelf would not open at start.
        EXPECT_FALSE(Named<QCheckBox>(window, "Bookshelf at start")->isChecked());
        QListWidget* folders = Named<QListWidget>(window, "Shelf folders");
        ASSERT_EQ(folders->count(), 1);
        EXPECT_EQ(folders->item(0)->text().toStdString(), folder);
        // No voice is stored and there is no engine to list any, so the list stands on its first
        // entry.
        EXPECT_EQ(Named<QComboBox>(window, "&Voice")->currentText(), "Default");
        EXPECT_EQ(Named<QComboBox>(window, "Switch access")->currentText(), "Off");

        // Two unsaved changes, a check box and a text, give Cancel something to drop.
        Named<QCheckBox>(window, "Fit pictures")->click();
        Named<QLineEdit>(window, "Your name")->setText("Ben");
        Button(window, "Cancel")->click();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(RunTool("settings").output, before);
}

// Starts from an empty store, so each click below turns a default round and each item left alone
// must still read as its default.
TEST_F(PreferencesDlgTest, OkStoresWhatWasChangedForTheTool) {
    CPreferencesDlg dialog(nullptr);
    const int result = Run(dialog, [](QDialog& window) {
        Named<QLineEdit>(window, "Your name")->setText("Ben");
        // click() toggles, so the result depends on the default: Read along goes from off to 1,
        // while Fit pictures and Ask for feedback go from on to 0.
        for (const char* check : {"Read along", "Fit pictures", "Keep a reading record",
                                  "Ask for feedback", "Bookshelf at start"})
            Named<QCheckBox>(window, check)->click();
        // Counted from 0 in 100, 125, 150, 200, 300, so index 3 is 200 percent.
        Named<QComboBox>(window, "Text size")->setCurrentIndex(3);
        // The spaces are part of the test: what is stored below is "-0.5" without them.
        Named<QLineEdit>(window, "Speaking rate")->setText(" -0.5 ");
        Named<QLineEdit>(window, "Turn pages after")->setText("12");
        // Neither setText nor click() moves the focus, so Return goes to the item focused when the
        // dialog opened and must still act as OK.
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(settings::kUserName.name), "Ben\n");
    EXPECT_EQ(Stored(settings::kReadAlong.name), "1\n");
    EXPECT_EQ(Stored(settings::kReadAloud.name), "0\n");
    EXPECT_EQ(Stored(settings::kFitPictures.name), "0\n"); // on at first, turned off
    EXPECT_EQ(Stored(settings::kRecord.name), "1\n");
    EXPECT_EQ(Stored(settings::kAskForFeedback.name), "0\n");
    EXPECT_EQ(Stored(settings::kBookshelfAtStart.name), "1\n");
    EXPECT_EQ(Stored(settings::kTextSize.name), "200\n");
    EXPECT_EQ(Stored(settings::kRate.name), "-0.5\n");
    EXPECT_EQ(Stored(settings::kTurnPagesAfter.name), "12\n");
    EXPECT_EQ(Stored(settings::kFullScreen.name), "0\n");
    EXPECT_EQ(dialog.Preferences().values.textSize, 200);
    // Loaded() keeps what was read at the start even after OK. With values beside it, a caller can
    // tell what changed: here 100 became 200.
    EXPECT_EQ(dialog.Preferences().Loaded().textSize, 100);
}

// The reason comes in a message box, the refused item gets the focus and the dialog stays open
// with what was typed; nothing is stored until every value is one its setting takes.
TEST_F(PreferencesDlgTest, AValueOutOfRangeIsRefusedWithTheReasonAndTheDialogStays) {
    CPreferencesDlg dialog(nullptr);
    const int result = Run(dialog, [this](QDialog& window) {
        // A good change made before the bad one. It is still unstored after the refusal, which
        // shows that the values are checked before the first is written.
        Named<QCheckBox>(window, "Keep a reading record")->click();
        QLineEdit* turn = Named<QLineEdit>(window, "Turn pages after");
        turn->setText("4000");
        // The refusal's message box is answered by the responder, so click() comes back here with
        // the dialog still open.
        Button(window, "OK")->click();
        EXPECT_TRUE(window.isVisible());
        ASSERT_EQ(m_responder.messages.size(), 1u);
        EXPECT_EQ(m_responder.messages[0].text,
                  "Turn pages after must be a whole number from 0 to 3600 seconds (0: never).");
        EXPECT_EQ(window.focusWidget(), turn);
        EXPECT_EQ(turn->text(), "4000");
        EXPECT_EQ(Stored(settings::kRecord.name), "0\n");

        // The first fault is mended and another made: 60 is within 0 to 3600, so the second
        // message must be about the rate.
        Named<QLineEdit>(window, "Speaking rate")->setText("fast");
        turn->setText("60");
        Button(window, "OK")->click();
        EXPECT_TRUE(window.isVisible());
        ASSERT_EQ(m_responder.messages.size(), 2u);
        EXPECT_EQ(m_responder.messages[1].text, "Speaking rate must be a number from -1 to 1.");

        // 1 is the upper edge of the range and is taken, so this OK closes the dialog.
        Named<QLineEdit>(window, "Speaking rate")->setText("1");
        Button(window, "OK")->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(settings::kTurnPagesAfter.name), "60\n");
    EXPECT_EQ(Stored(settings::kRecord.name), "1\n");
}

// Until the engine has listed its voices the list holds "Default" and the stored voice; they
// come in while the dialog is open, the stored voice still chosen.
TEST_F(PreferencesDlgTest, TheEnginesVoicesComeInWithoutWaitingDefaultFirst) {
    ScopedRecordingSpeech engine;
    // Given in an order that differs from the one expected below, so the list cannot pass by
    // keeping the engine's order. The expected order is that of the language tags, af, el, en-GB,
    // and not of the names, which would put English before Greek.
    RecordingSpeech::State().voices = {
        {"English (Great Britain)", "en-GB"}, {"Greek", "el"}, {"Afrikaans", "af"}};
    // Set before anything is said, so that the first text stops the engine.
    RecordingSpeech::Hold(true);
    Store(settings::kVoice.name, "Greek");
    CSpeech speech;
    speech.Open("", 0);
    speech.Say("held"); // the engine is busy: the voices cannot be listed yet
    // Say hands the text over to be spoken, so the test waits until the engine is really held.
    // Otherwise the voices might be listed before the dialog is looked at.
    ASSERT_TRUE(RecordingSpeech::WaitUntilHeld());
    // speech is declared before the dialog and so outlives it, as the dialog is given its address.
    CPreferencesDlg dialog(&speech);
    const int result = Run(dialog, [](QDialog& window) {
        QComboBox* voices = Named<QComboBox>(window, "&Voice");
        // "Default" and the stored Greek, which is shown though the engine has not yet named it.
        ASSERT_EQ(voices->count(), 2);
        EXPECT_EQ(voices->itemText(0), "Default");
        EXPECT_EQ(voices->currentText(), "Greek");
        RecordingSpeech::Hold(false);
        // qWaitFor handles events while it waits, which lets the voices arrive in this thread.
        // Four entries are "Default" and three voices: Greek, already there, is not listed twice.
        ASSERT_TRUE(QTest::qWaitFor([voices] { return voices->count() == 4; }, 5000));
        EXPECT_EQ(voices->itemText(0), "Default");
        EXPECT_EQ(voices->itemText(1), "Afrikaans");
        EXPECT_EQ(voices->itemText(2), "Greek");
        EXPECT_EQ(voices->itemText(3), "English (Great Britain)");
        EXPECT_EQ(voices->currentText(), "Greek");
        // Chosen after the voices have come in, so their arrival cannot put Greek back.
        voices->setCurrentIndex(0);
        Button(window, "OK")->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(settings::kVoice.name), "\n") << "Default stores no voice";
}

// Checking Listen unchecks Read along and the other way round. Without a microphone Listen is
// greyed with the reason under it, as View, Listen is, keeping what is stored until Read along
// is checked; Keep recordings is a choice for when there is one again.
TEST_F(PreferencesDlgTest, ListenAndReadAlongExcludeEachOtherAndListenIsGreyedWithoutAMicrophone) {
    Store(settings::kReadAlong.name, "1");
    CPreferencesDlg dialog(nullptr);
    int result = Run(dialog, [](QDialog& window) {
        QCheckBox* listen = Named<QCheckBox>(window, "L&isten");
        QCheckBox* along = Named<QCheckBox>(window, "Read along");
        EXPECT_TRUE(along->isChecked());
        EXPECT_FALSE(listen->isChecked());
        listen->click();
        EXPECT_FALSE(along->isChecked());
        along->click();
        EXPECT_FALSE(listen->isChecked());
        // Both off is a state of its own: unchecking one does not check the other.
        along->click(); // unchecked: Listen stays as it is
        EXPECT_FALSE(listen->isChecked());
        listen->click();
        Named<QCheckBox>(window, "Keep recordings")->click();
        Button(window, "OK")->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(settings::kListen.name), "1\n");
    EXPECT_EQ(Stored(settings::kReadAlong.name), "0\n");
    EXPECT_EQ(Stored(settings::kKeepRecordings.name), "1\n");

    // Opens on what the first dialog stored: Listen on, Read along off.
    CPreferencesDlg unheard(nullptr);
    // Said before the dialog is shown, so that it opens with Listen already greyed.
    unheard.SetMicrophone(false);
    result = Run(unheard, [](QDialog& window) {
        QCheckBox* listen = Named<QCheckBox>(window, "L&isten");
        EXPECT_FALSE(listen->isEnabled());
        EXPECT_TRUE(listen->isChecked()) << "what is stored is shown";
        EXPECT_EQ(listen->accessibleDescription(), listening::kNoMicrophone);
        QLabel* note = nullptr;
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->text() == listening::kNoMicrophone)
                note = label;
        ASSERT_NE(note, nullptr) << "no reason shown";
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(Named<QCheckBox>(window, "Keep recordings")->isEnabled());
        // A disabled check box ignores clicks, so this is the way left to turn Listen off. The
        // rule that excludes one by the other has to work on the greyed box too.
        Named<QCheckBox>(window, "Read along")->click();
        EXPECT_FALSE(listen->isChecked());
        Button(window, "OK")->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(settings::kListen.name), "0\n");
    EXPECT_EQ(Stored(settings::kReadAlong.name), "1\n");
}

// Starts with one folder stored, adds a second, tries to add the first again, then removes it. The
// second alone must be left in the store.
TEST_F(PreferencesDlgTest, AddAndRemoveShelfFolders) {
    const std::string one = (ScratchHome::home / "shelf one").string();
    const std::string two = (ScratchHome::home / "shelf two").string();
    Store(settings::kShelf.name, one);
    CPreferencesDlg dialog(nullptr);
    const int result = Run(dialog, [&](QDialog& window) {
        QListWidget* folders = Named<QListWidget>(window, "Shelf folders");
        // One answer for each click on Add, in this order. The first ends in "/", yet the list
        // must show the folder without it, so that one folder cannot be listed under two
        // spellings.
        m_responder.fileAnswers = {CString(two + "/"), CString(one)};
        Button(window, "A&dd...")->click();
        Button(window, "A&dd...")->click(); // a folder already listed is selected, not added
        ASSERT_EQ(folders->count(), 2);
        EXPECT_EQ(folders->item(1)->text().toStdString(), two);
        // The second Add has selected row 0, the folder already there, and Remove then takes out
        // the selected row.
        EXPECT_EQ(folders->currentRow(), 0);
        Button(window, "R&emove")->click();
        ASSERT_EQ(folders->count(), 1);
        EXPECT_EQ(folders->item(0)->text().toStdString(), two);
        Button(window, "OK")->click();
    });
    EXPECT_EQ(result, IDOK);
    // The folder dialog came up for the repeated folder too; that it was listed already shows only
    // after the choice.
    EXPECT_EQ(m_responder.fileDialogsShown, 2);
    EXPECT_EQ(RunTool("shelf list").output, two + "\n");
}

} // namespace

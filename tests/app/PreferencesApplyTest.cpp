// Edit, Preferences in the real reader: what OK stores shows at once, Cancel leaves everything.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "res/ResourceIds.h"
#include "support/FileSound.h"
#include "support/ModalDriver.h"
#include "support/ReaderFixture.h"
#include "support/RecordingSpeech.h"

namespace {

// Lets dialogs run for real, where the fixture's own responder would only record them and give a
// prepared answer; everything else is still recorded by the base class.
class RealDialogs : public platform::RecordingResponder {
public:
    int Dialog(CDialog&) override { return kRunRealDialog; }
};

// The item a screen reader names as `name` says without its "&".
template <class Widget> Widget& Named(QDialog& dialog, const char* name) {
    // The match is exact once "&" is removed, so "L&isten" finds the item named "Listen". The
    // first match wins.
    for (Widget* widget : dialog.findChildren<Widget*>())
        if (widget->accessibleName() == QString(name).remove(QLatin1Char('&')))
            return *widget;
    // Throwing keeps the returned reference valid in every case, and the name tells which item was
    // not found.
    throw std::runtime_error(name);
}

// Starts the reader as the fixture does, but drives the Preferences dialog itself and records what
// the voice is told.
class PreferencesApplyTest : public ReaderTest {
protected:
    // Runs Edit, Preferences through its real dialog, `act` answering it.
    void Preferences(std::function<void(QDialog&)> act) {
        RealDialogs real;
        // Holds only until Preferences returns; then m_responder answers again, which the lock
        // test relies on.
        platform::ScopedModalResponder scoped(&real);
        // Must come before the command, which does not return until the modal dialog has closed.
        WhenModalShows(std::move(act));
        Command(ID_EDIT_PREFERENCES);
    }
    static void Ok(QDialog& window) {
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->text() == "OK")
                button->click();
    }
    // In place before a test calls Start, so speech arrives as texts such as "say Kite" and
    // "stop".
    ScopedRecordingSpeech m_speech;
};

// A click toggles a box, so the expected results depend on the starting state: pictures fitted,
// full screen and read along off.
TEST_F(PreferencesApplyTest, OkShowsTheTextSizeFitFullScreenAndReadAlongAtOnce) {
    ASSERT_TRUE(Start({WriteBook("kite.ubk", "Kite", 2)}));
    ASSERT_TRUE(Action(ID_EDIT_PREFERENCES)->isEnabled());
    Preferences([](QDialog& window) {
        // Index 3 of the list is the 200 that Layout reports below.
        Named<QComboBox>(window, "Text size").setCurrentIndex(3);
        Named<QCheckBox>(window, "Fit pictures").click();
        Named<QCheckBox>(window, "Full screen").click();
        Named<QCheckBox>(window, "Read along").click();
        Ok(window);
    });
    EXPECT_EQ(View()->Layout().TextSize(), 200);
    EXPECT_FALSE(View()->Layout().FitPictures()) << "on at first, turned off";
    EXPECT_TRUE(Frame()->IsFullScreen());
    EXPECT_TRUE(View()->Layout().FullScreen());
    EXPECT_TRUE(View()->Voice().ReadAlong());
    // Waits for the queued speech to be handled; reading the calls earlier could miss some.
    ASSERT_TRUE(View()->Voice().Speech().Flush(10000));
    const std::vector<std::string> calls = RecordingSpeech::Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "say Kite"), calls.end())
        << "the title page is read along at once";

    // Turned off again, full screen gives the window back and the voice stops.
    Preferences([](QDialog& window) {
        // The same clicks now switch off, because the dialog opens with what the first OK stored.
        Named<QCheckBox>(window, "Full screen").click();
        Named<QCheckBox>(window, "Read along").click();
        Ok(window);
    });
    EXPECT_FALSE(Frame()->IsFullScreen());
    EXPECT_FALSE(View()->Voice().ReadAlong());
    ASSERT_TRUE(View()->Voice().Speech().Flush(10000));
    EXPECT_EQ(RecordingSpeech::Calls().back(), "stop");
}

// Listen checked listens to the page shown at once; Read along checked instead closes the
// microphone before the page is read along.
TEST_F(PreferencesApplyTest, ListenAndReadAlongTakeEachOthersPlaceAtOnce) {
    ScopedFileSound sound;
    ASSERT_TRUE(Start({WriteBook("kite.ubk", "Kite", 2)}));
    // Leaves the title page, so there is a book page to listen to.
    Command(IDC_NEXT);
    Preferences([](QDialog& window) {
        Named<QCheckBox>(window, "L&isten").click();
        Ok(window);
    });
    // The microphone opens some time after OK, so this runs the event loop until it does.
    EXPECT_TRUE(QTest::qWaitFor([] { return FileSound::Recording() == 1; }, 10000));
    // The menu's check mark is read from the action, which has to be refreshed first.
    Frame()->UpdateCommandStates();
    EXPECT_TRUE(Action(ID_VIEW_LISTEN)->isChecked());
    Preferences([](QDialog& window) {
        Named<QCheckBox>(window, "Read along").click();
        // Checked before OK: the two boxes already exclude each other within the dialog.
        EXPECT_FALSE(Named<QCheckBox>(window, "L&isten").isChecked());
        Ok(window);
    });
    EXPECT_TRUE(View()->Voice().ReadAlong());
    EXPECT_TRUE(QTest::qWaitFor([] { return FileSound::Recording() == 0; }, 10000));
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(Action(ID_VIEW_LISTEN)->isChecked());
}

// Changes two settings and then rejects the dialog, so both must still have their starting values,
// 100 and windowed.
TEST_F(PreferencesApplyTest, CancelChangesNothing) {
    ASSERT_TRUE(Start({WriteBook("kite.ubk", "Kite", 2)}));
    Preferences([](QDialog& window) {
        Named<QComboBox>(window, "Text size").setCurrentIndex(4);
        Named<QCheckBox>(window, "Full screen").click();
        window.reject();
    });
    EXPECT_EQ(View()->Layout().TextSize(), 100);
    EXPECT_FALSE(Frame()->IsFullScreen());
}

TEST_F(PreferencesApplyTest, LockForAChildLocksAtOnce) {
    ASSERT_TRUE(Start({WriteBook("kite.ubk", "Kite", 2)}));
    Preferences([](QDialog& window) {
        Named<QCheckBox>(window, "Lock for a child").click();
        Ok(window);
    });
    EXPECT_TRUE(Frame()->IsLocked());
    EXPECT_TRUE(Frame()->IsFullScreen());
    m_responder.dialogAnswer = IDOK; // the Unlock window answered, so the fixture can close
    // The same command that locks also unlocks, once the dialog is answered with IDOK.
    Command(ID_VIEW_LOCK);
    EXPECT_FALSE(Frame()->IsLocked());
}

} // namespace

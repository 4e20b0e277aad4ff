// The real Record Narration dialog, answered with the mouse: its buttons named for screen
// readers, a page read into the microphone timed at once and kept only when asked, a reading of
// other words refused, and no microphone said and greyed; through a sound input fed with a real
// LibriVox recording (pocketsphinx-testdata).
#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "book/Book.h"
#include "listen/Recording.h"
#include "narration/Narration.h"
#include "platform/Modal.h"
#include "platform/Resource.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "support/FileSound.h"
#include "support/ModalDriver.h"
#include "view/RecordNarrationDlg.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWait = 30000;
// "he was not an ill disposed young man", read by a LibriVox reader.
const char* const kReading =
    "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0880.wav";

class RealDialogResponder : public platform::RecordingResponder {
public:
    int Dialog(CDialog&) override { return kRunRealDialog; }
};

class RecordNarrationDlgTest : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kReading) || !fs::exists(listen::kSystemModels))
            GTEST_SKIP() << "pocketsphinx-testdata or pocketsphinx-en-us is not installed";
        platform::SetResources(&res::Tables());
        m_folder =
            fs::temp_directory_path() / ("tovaleen-record-dlg-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_path = m_folder / "heard.ubk";
        std::ofstream(m_path, std::ios::binary)
            << "#TITLE Heard\n#AUTHOR Test\n#REVDATE 1/2/2003\n#PAGES 2\n"
               "#PAGE 1\n#IMAGE none.png\n#CAPTION He:was:not:an:ill:disposed:young:man.\n"
               "#PAGE 2\n#IMAGE none.png\n#CAPTION The:red:kite:flies:high:over:the:hill.\n";
        ASSERT_EQ(m_book.Load(CString(m_path.string())), 1);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The button a screen reader calls as its label says, without the "&".
    static QPushButton* Button(QDialog& dialog, const char* label) {
        const QString name = QString(label).remove(QLatin1Char('&'));
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            if (accessible && accessible->text(QAccessible::Name) == name)
                return button;
        }
        ADD_FAILURE() << "no button a screen reader calls " << name.toStdString();
        return nullptr;
    }

    // Records the LibriVox reading into the microphone and waits until its words are timed.
    static void ReadIntoTheMicrophone(QDialog& dialog, CRecordNarrationDlg& narrating) {
        QTest::mouseClick(Button(dialog, "&Record"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([] { return FileSound::Recording() == 1; }, kWait));
        EXPECT_FALSE(Button(dialog, "&Record")->isEnabled());
        EXPECT_FALSE(Button(dialog, "Keep")->isEnabled());
        auto reading = listen::ReadRecording(kReading);
        ASSERT_TRUE(reading.ok()) << reading.reason();
        FileSound::Feed(reading.value().samples);
        ASSERT_TRUE(QTest::qWaitFor([] { return FileSound::Drained(); }, kWait));
        QTest::mouseClick(Button(dialog, "Stop"), Qt::LeftButton);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return narrating.Status() != recordnarration::kTiming; }, kWait));
    }

    fs::path m_folder;
    fs::path m_path;
    Book m_book;
    ScopedFileSound m_sound;
    RealDialogResponder m_responder;
    platform::ScopedModalResponder m_scoped{&m_responder};
};

TEST_F(RecordNarrationDlgTest, APageReadAloudIsTimedAtOnceAndKeptOnlyWhenAsked) {
    CRecordNarrationDlg narrating(m_book, -1);
    WhenModalShows([&](QDialog& dialog) {
        for (const char* name : {"&Record", "Stop", "Play", "Keep", "Next Page", "Close"})
            EXPECT_NE(Button(dialog, name), nullptr);
        EXPECT_EQ(narrating.PageIndex(), 0); // the title page records the first
        EXPECT_EQ(narrating.Status().str(), recordnarration::kReady);
        EXPECT_FALSE(Button(dialog, "Stop")->isEnabled());
        EXPECT_FALSE(Button(dialog, "Play")->isEnabled());
        ReadIntoTheMicrophone(dialog, narrating);
        EXPECT_EQ(narrating.Status().str().rfind("8 of 8 words found in ", 0), 0u)
            << narrating.Status().str();
        EXPECT_TRUE(Button(dialog, "Play")->isEnabled());
        // Nothing is stored before Keep.
        EXPECT_TRUE(narration::NarratedPages(m_path).empty());
        QTest::mouseClick(Button(dialog, "Keep"), Qt::LeftButton);
        EXPECT_EQ(narrating.Status().str(), "Kept as page 1's narration.");
        EXPECT_FALSE(Button(dialog, "Keep")->isEnabled());
        // The page's words, timed in order within the recording.
        const narration::LoadedPage kept = narration::LoadPage(
            m_path, 1, {"He", "was", "not", "an", "ill", "disposed", "young", "man."});
        ASSERT_EQ(kept.state, narration::PageState::Narrated) << kept.reason;
        for (size_t i = 1; i < kept.audio.words.size(); ++i)
            EXPECT_GE(kept.audio.words[i].start, kept.audio.words[i - 1].end);
        EXPECT_EQ(kept.audio.audio.parent_path(), narration::FolderOf(m_path));

        QTest::mouseClick(Button(dialog, "Next Page"), Qt::LeftButton);
        EXPECT_EQ(narrating.PageIndex(), 1);
        EXPECT_FALSE(Button(dialog, "Next Page")->isEnabled()); // the last page
        // A reading of other words is refused, and page 2 keeps nothing.
        ReadIntoTheMicrophone(dialog, narrating);
        EXPECT_NE(narrating.Status().str().find("does not hold page 2's words"), std::string::npos)
            << narrating.Status().str();
        EXPECT_FALSE(Button(dialog, "Keep")->isEnabled());
        QTest::mouseClick(Button(dialog, "Close"), Qt::LeftButton);
    });
    narrating.DoModal();
    EXPECT_TRUE(narrating.Kept());
    EXPECT_EQ(narration::NarratedPages(m_path), std::vector<int>{1});
}

TEST_F(RecordNarrationDlgTest, WithoutAMicrophoneRecordIsGreyedAndSaysSo) {
    FileSound::State().hasInput = false;
    CRecordNarrationDlg narrating(m_book, 1);
    WhenModalShows([&](QDialog& dialog) {
        QTest::mouseClick(Button(dialog, "&Record"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return narrating.Status() == recordnarration::kNoMicrophone; }, kWait));
        EXPECT_FALSE(Button(dialog, "&Record")->isEnabled());
        EXPECT_FALSE(Button(dialog, "Keep")->isEnabled());
        EXPECT_FALSE(CMicrophone::AnyAvailable());
        QTest::mouseClick(Button(dialog, "Close"), Qt::LeftButton);
    });
    narrating.DoModal();
    EXPECT_FALSE(narrating.Kept());
    EXPECT_TRUE(narration::NarratedPages(m_path).empty());
}

} // namespace

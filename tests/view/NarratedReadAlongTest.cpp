// Read Along on a narrated book: the page's recording plays in place of the voice, the highlight
// follows its stored times, the person always wins, and the voice reads the pages the recording
// can't; through a sound output whose clock the test moves.
#include <QTest>
#include <fstream>

#include "listen/Recording.h"
#include "narration/Narration.h"
#include "res/ResourceIds.h"
#include "support/ClockedOutput.h"
#include "support/FileSound.h"
#include "support/ReaderFixture.h"
#include "support/RecordingSpeech.h"
#include "view/ReadAloud.h"
#include "view/RecordNarrationDlg.h"

namespace {

constexpr int kWait = 10000;
// Page 1's words as the recording says them; the caption's "--" is passed over.
const std::vector<narration::TimedWord> kTimes = {
    {"The", 0.20, 0.50}, {"red", 0.60, 0.90}, {"kite", 1.20, 1.60}};
constexpr double kSeconds = 2.0;

class NarratedReadAlongTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        m_book = m_folder / "kites.ubk";
        std::ofstream(m_book, std::ios::binary)
            << "#TITLE Kites\n#AUTHOR Test\n#REVDATE 1/2/2003\n#PAGES 2\n"
               "#PAGE 1\n#IMAGE none.png\n#CAPTION The:red:--:kite\n"
               "#PAGE 2\n#IMAGE none.png\n#CAPTION Sun\n";
        listen::Recording quiet;
        quiet.samples.assign(static_cast<size_t>(kSeconds * listen::kSampleRate), 0);
        const auto recording = m_folder / "page1.flac";
        ASSERT_TRUE(listen::WriteFlac(recording.string(), quiet).ok());
        ASSERT_TRUE(narration::SavePage(m_book, 1, recording, kSeconds, kTimes).ok());
    }

    void StartWith(bool readAlong, int turnSeconds = 0) {
        StoreReadAlong(readAlong, turnSeconds);
        ASSERT_TRUE(Start());
        Open(m_book.string());
    }

    std::vector<platform::SpeechText> Texts() {
        EXPECT_TRUE(View()->Voice().Speech().Flush(kWait));
        return RecordingSpeech::Texts();
    }

    void Key(UINT key) { View()->SendMessage(WM_KEYDOWN, key); }

    // Turns to page 1 and waits until its recording plays.
    void ShowNarratedPage() {
        const int opens = ClockedOutput::Opens();
        if (View()->m_nPage != -1)
            Key(VK_HOME);
        Key(VK_RIGHT);
        ASSERT_TRUE(QTest::qWaitFor(
            [opens] { return ClockedOutput::Opens() > opens && ClockedOutput::Playing() == 1; },
            kWait));
    }

    // The sound heard reaches `seconds`; true once the highlight stands on `word`.
    bool HearTo(double seconds, int word) {
        ClockedOutput::HearTo(seconds);
        return QTest::qWaitFor([this, word] { return Highlight() == word; }, kWait);
    }

    std::filesystem::path m_book;
    ScopedRecordingSpeech m_engine;
    ScopedClockedOutput m_output;
};

TEST_F(NarratedReadAlongTest, TheHighlightFollowsTheStoredTimesAndThePageTurnsAfterTheEnd) {
    StartWith(true, 1);
    ShowNarratedPage();
    // The recording reads the page: the voice is given nothing but the title, if that.
    for (const platform::SpeechText& text : Texts())
        EXPECT_EQ(text.text.str(), "Kites");
    {
        std::lock_guard lock(ClockedOutput::State().mutex);
        EXPECT_EQ(ClockedOutput::State().rate, listen::kSampleRate);
        EXPECT_EQ(ClockedOutput::State().channels, 1);
    }
    ClockedOutput::HearTo(0.15);
    QTest::qWait(100);
    EXPECT_EQ(Highlight(), -1); // before the first word's start
    EXPECT_TRUE(HearTo(0.25, 0));
    EXPECT_TRUE(HearTo(1.3, 3)); // "red" and "kite" reached at once; "--" is not a word read
    EXPECT_EQ(EventRows("spoken"), (std::vector<std::string>{"1 0 The", "1 1 red", "1 3 kite"}));
    {
        // The whole file went to the output before its end.
        std::lock_guard lock(ClockedOutput::State().mutex);
        EXPECT_EQ(ClockedOutput::State().samples, static_cast<long>(kSeconds * 16000));
    }
    // After the end and the pause the next page shows, and the voice reads it.
    ClockedOutput::HearTo(kSeconds);
    ASSERT_TRUE(QTest::qWaitFor([this] { return View()->m_nPage == 1; }, kWait));
    EXPECT_EQ(Texts().back().text.str(), "Sun");
    EXPECT_EQ(ClockedOutput::Playing(), 0);
    EXPECT_TRUE(m_responder.messages.empty());
}

TEST_F(NarratedReadAlongTest, APersonStopsTheRecordingAtOnce) {
    StartWith(true);
    struct Case {
        const char* name;
        std::function<void()> act;
        int highlight; // after acting
    };
    const std::vector<Case> cases = {
        {"Space", [this] { Key(VK_SPACE); }, 1},
        {"a click", [this] { View()->SendMessage(WM_LBUTTONDOWN); }, 1},
        {"Backspace", [this] { Key(VK_BACK); }, 3},     // from the first word round to the last
        {"a page turn", [this] { Key(VK_RIGHT); }, -1}, // page 2's
        {"Read Along off", [this] { Command(ID_VIEW_READ_ALONG); }, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ShowNarratedPage();
        ClockedOutput::HearTo(0.3);
        ASSERT_TRUE(QTest::qWaitFor([&] { return EventRows("spoken").size() == i + 1; }, kWait));
        EXPECT_EQ(Highlight(), 0);
        c.act();
        ASSERT_TRUE(QTest::qWaitFor([] { return ClockedOutput::Playing() == 0; }, kWait));
        // What the recording would have reached still moves nothing.
        ClockedOutput::HearTo(1.5);
        QTest::qWait(100);
        EXPECT_EQ(Highlight(), c.highlight);
    }
    EXPECT_EQ(EventRows("spoken").size(), cases.size());
}

TEST_F(NarratedReadAlongTest, WithoutASpeechEngineANarratedBookStillReadsAlong) {
    RecordingSpeech::State().hasVoice = false;
    StartWith(true);
    Texts();
    Frame()->UpdateCommandStates();
    EXPECT_TRUE(Action(ID_VIEW_READ_ALONG)->isEnabled());
    EXPECT_TRUE(Action(ID_VIEW_READ_ALONG)->isChecked());
    ShowNarratedPage();
    EXPECT_TRUE(HearTo(0.7, 1));
    // A book without narration has nothing to read along with.
    Open(WriteBook("plain.ubk", "Plain", 1));
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(Action(ID_VIEW_READ_ALONG)->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([] { return ClockedOutput::Playing() == 0; }, kWait));
}

TEST_F(NarratedReadAlongTest, APageTheRecordingCantReadIsReadByTheVoiceWithoutABox) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& book)> before; // before the page shows
        bool goAway;                                                   // while it plays
    };
    const std::vector<Case> cases = {
        {"no sound output", [](const auto&) { ClockedOutput::State().hasOutput = false; }, false},
        {"the server goes away", [](const auto&) {}, true},
        {"its recording missing",
         [](const auto& book) {
             std::filesystem::remove(
                 narration::LoadPage(book, 1, {"The", "red", "kite"}).audio.audio);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockedOutput::Reset();
        RecordingSpeech::Reset();
        StartWith(true);
        c.before(m_book);
        Key(VK_RIGHT);
        if (c.goAway) {
            ASSERT_TRUE(QTest::qWaitFor([] { return ClockedOutput::Playing() == 1; }, kWait));
            ASSERT_TRUE(HearTo(0.3, 0));
            ClockedOutput::GoAway();
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                // The title may have been dropped for the page, as a text not yet said is.
                const auto texts = Texts();
                return !texts.empty() && !texts.back().ssml.IsEmpty();
            },
            kWait));
        EXPECT_EQ(Texts().back().text.str(), "The red -- kite");
        EXPECT_TRUE(m_responder.messages.empty());
        Close();
    }
}

} // namespace

namespace {

class RecordNarrationItemTest : public ReaderTest {};

TEST_F(RecordNarrationItemTest, OpensForTheOpenBookAndIsGreyedWithoutABookOrAMicrophone) {
    ScopedFileSound sound;
    ASSERT_TRUE(Start());
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(Action(ID_VIEW_RECORD_NARRATION)->isEnabled()); // no book
    Open(WriteBook("made.ubk", "Made", 2));
    Frame()->UpdateCommandStates();
    EXPECT_TRUE(Action(ID_VIEW_RECORD_NARRATION)->isEnabled());
    EXPECT_EQ(Action(ID_VIEW_RECORD_NARRATION)->text().toStdString(), "Record N&arration...");
    Command(ID_VIEW_RECORD_NARRATION);
    EXPECT_EQ(m_responder.dialogs, std::vector<UINT>{IDD_RECORD_NARRATION});
    // Once a microphone failed to open, the item says why it is greyed.
    FileSound::State().hasInput = false;
    CMicrophone microphone;
    microphone.Open();
    ASSERT_TRUE(QTest::qWaitFor([] { return !CMicrophone::AnyAvailable(); }, kWait));
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(Action(ID_VIEW_RECORD_NARRATION)->isEnabled());
    EXPECT_EQ(Action(ID_VIEW_RECORD_NARRATION)->statusTip().toStdString(),
              recordnarration::kNoMicrophone);
    // And a microphone that opens later gives it back.
    FileSound::State().hasInput = true;
    CMicrophone found;
    found.Open();
    ASSERT_TRUE(QTest::qWaitFor([] { return CMicrophone::AnyAvailable(); }, kWait));
    Frame()->UpdateCommandStates();
    EXPECT_TRUE(Action(ID_VIEW_RECORD_NARRATION)->isEnabled());
}

} // namespace

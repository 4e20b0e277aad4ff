// Listen: the highlight follows the reader's voice, the person still moves it, words not heard
// are missed, and the reader reads as always without a microphone or a model; through a sound
// input fed with pocketsphinx-testdata's real recordings.
#include <QTest>
#include <fstream>
#include <regex>
#include <sstream>

#include "listen/Recording.h"
#include "platform/Settings.h"
#include "reading/ReadingRecord.h"
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"
#include "support/FileSound.h"
#include "support/ReaderFixture.h"
#include "support/RecordingSpeech.h"
#include "view/Listen.h"

namespace {

constexpr int kWait = 20000;
// "he was not an ill disposed young man", read by a LibriVox reader.
const char* const kRecording =
    "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0880.wav";
const char* const kCaption = "He:was:not:an:ill:disposed:young:man.";
// "he might even have been made amiable himself", another reading.
const char* const kAmiable =
    "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0930.wav";

class ListenTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        if (!std::filesystem::exists(kRecording))
            GTEST_SKIP() << "pocketsphinx-testdata is not installed (scripts/setup.sh installs it)";
    }

    void StartWith(bool listen, bool readAlong = false) {
        CSettings settings(kSettingsRegistryKey, kSettingsApplication);
        settings.WriteProfileInt(settings::kListen.section, settings::kListen.name, listen);
        settings.WriteProfileInt(settings::kReadAlong.section, settings::kReadAlong.name,
                                 readAlong);
        settings.WriteProfileInt(settings::kRecord.section, settings::kRecord.name, 1);
        ASSERT_TRUE(Start());
    }

    std::string WriteCaptions(const std::vector<std::string>& captions) {
        std::string text = "#TITLE Heard\n#AUTHOR Test\n#REVDATE 1/2/2003\n#PAGES " +
                           std::to_string(captions.size()) + "\n";
        for (size_t page = 0; page < captions.size(); ++page)
            text += "#PAGE " + std::to_string(page + 1) + "\n#IMAGE none.png\n#CAPTION " +
                    captions[page] + "\n";
        const auto path = m_folder / "heard.ubk";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    static std::vector<int16_t> Reading(const char* path = kRecording) {
        auto recording = listen::ReadRecording(path);
        EXPECT_TRUE(recording.ok()) << recording.reason();
        return recording.ok() ? recording.value().samples : std::vector<int16_t>{};
    }

    void Key(UINT key) { View()->SendMessage(WM_KEYDOWN, key); }

    // Feeds the recording once the microphone is open, and waits until it has all been heard.
    void ReadAloudIntoTheMicrophone(const char* path = kRecording) {
        ASSERT_TRUE(QTest::qWaitFor([] { return FileSound::Recording() == 1; }, kWait));
        FileSound::Feed(Reading(path));
        ASSERT_TRUE(QTest::qWaitFor([] { return FileSound::Drained(); }, kWait));
        // What was heard last reaches the window's thread.
        QTest::qWait(200);
    }

    std::string StatusText() const { return Frame()->m_wndStatusBar.GetPaneText(0).str(); }

    ScopedFileSound m_sound;
    ScopedRecordingSpeech m_speech;
};

TEST_F(ListenTest, EachWordHeardMovesTheHighlightInOrderWithAHeardRow) {
    StartWith(true);
    Open(WriteCaptions({kCaption, "one:two"}));
    EXPECT_EQ(FileSound::Opens(), 0) << "the title page has no words to hear";
    Key(VK_RIGHT);
    ReadAloudIntoTheMicrophone();
    EXPECT_EQ(StatusText(), listening::kListening);
    EXPECT_EQ(Highlight(), 7);
    EXPECT_EQ(EventRows("heard"),
              (std::vector<std::string>{"1 0 He", "1 1 was", "1 2 not", "1 3 an", "1 4 ill",
                                        "1 5 disposed", "1 6 young", "1 7 man."}));
    EXPECT_TRUE(EventRows("word").empty()) << "listening's moves are not the reader's";
    // Every word heard: leaving the page misses none, and the next page is listened to.
    Key(VK_RIGHT);
    EXPECT_TRUE(EventRows("missed").empty());
    EXPECT_EQ(FileSound::Opens(), 1) << "one recording from page to page";
    Close();
    EXPECT_FALSE(std::filesystem::exists(m_folder / "dededu-recordings"))
        << "no recording is kept unless asked for";
}

// Kept when asked for: a page's visit is one FLAC file beside the record, named by the reader,
// the time and the page, that only its owner may read, holding what the microphone heard.
TEST_F(ListenTest, KeptRecordingsAreEachPagesAudioForTheirOwnerAlone) {
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    settings.WriteProfileInt(settings::kKeepRecordings.section, settings::kKeepRecordings.name, 1);
    settings.WriteProfileString(settings::kUserName.section, settings::kUserName.name, "Zov/Ann");
    StartWith(true);
    Open(WriteCaptions({kCaption, "one:two"}));
    Key(VK_RIGHT);
    ReadAloudIntoTheMicrophone();
    Key(VK_RIGHT);
    Close();
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder / "dededu-recordings"))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "page 2's microphone heard nothing";
    EXPECT_TRUE(std::regex_match(kept[0].filename().string(),
                                 std::regex(R"(Zov_Ann-\d{8}-\d{6}-p1\.flac)")))
        << kept[0];
    EXPECT_EQ(std::filesystem::status(kept[0]).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto page1 = listen::ReadRecording(kept[0].string());
    ASSERT_TRUE(page1.ok()) << page1.reason();
    // The reading and its second of quiet, give or take what came before the page showed.
    EXPECT_NEAR(page1.value().seconds(), static_cast<double>(Reading().size()) / 16000 + 1, 0.2);
}

// The person always wins: a word moved to by hand is where listening carries on from.
TEST_F(ListenTest, TheReaderMovesTheHighlightAndListeningGoesOnFromThere) {
    StartWith(true);
    Open(WriteCaptions({kCaption}));
    Key(VK_RIGHT);
    for (int i = 0; i < 4; ++i)
        Key(VK_SPACE);
    EXPECT_EQ(Highlight(), 3);
    ReadAloudIntoTheMicrophone();
    EXPECT_EQ(Highlight(), 7);
    const std::vector<std::string> heard = EventRows("heard");
    ASSERT_FALSE(heard.empty());
    for (const std::string& row : heard)
        EXPECT_GE(row.substr(2, 1), "3") << row << ": before the word moved to";
    // The words before it were not heard on this page: they are missed when it is left.
    Key(VK_HOME);
    const std::vector<std::string> missed = EventRows("missed");
    ASSERT_GE(missed.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(missed.begin(), missed.begin() + 3),
              (std::vector<std::string>{"1 0 He", "1 1 was", "1 2 not"}));
}

TEST_F(ListenTest, AWordLeftOutIsMissedWhenThePageIsLeft) {
    StartWith(true);
    Open(WriteCaptions({"He:was:not:an:ill:very:disposed:young:man", "one"}));
    Key(VK_RIGHT);
    ReadAloudIntoTheMicrophone();
    EXPECT_EQ(EventRows("heard").size(), 8u);
    EXPECT_TRUE(EventRows("missed").empty()) << "missed only once the page is left";
    Key(VK_RIGHT);
    EXPECT_EQ(EventRows("missed"), (std::vector<std::string>{"1 5 very"}));
    // Pages on which nothing was heard have nothing missed.
    Key(VK_LEFT);
    Key(VK_HOME);
    EXPECT_EQ(EventRows("missed").size(), 1u);
}

// "been" read where the caption has "very": the recognizer first takes the reading back to
// "even" and hears "have", which, once it has heard the whole reading, it takes back. The
// highlight it gave stays, its heard row too, but when the page is left the word is missed as
// well, as "very", never read, is.
TEST_F(ListenTest, AWordTheRecognizerTakesBackIsMissedWhenThePageIsLeft) {
    StartWith(true);
    Open(WriteCaptions({"He:might:even:have:very:made:amiable:himself.", "one"}));
    Key(VK_RIGHT);
    ReadAloudIntoTheMicrophone(kAmiable);
    const std::vector<std::string> heard = EventRows("heard");
    Key(VK_RIGHT);
    const std::vector<std::string> missed = EventRows("missed");
    std::vector<std::string> both;
    for (const std::string& row : missed)
        if (std::find(heard.begin(), heard.end(), row) != heard.end())
            both.push_back(row);
    EXPECT_EQ(both, (std::vector<std::string>{"1 3 have"})) << "heard " << heard.size();
    EXPECT_NE(std::find(missed.begin(), missed.end(), "1 4 very"), missed.end());
}

// A sound server without input, or one that goes away: no box, the item greyed with why, and
// the reader reads on.
TEST_F(ListenTest, WithoutAMicrophoneTheItemIsGreyedAndTheReaderReadsOn) {
    for (const bool goesAway : {false, true}) {
        SCOPED_TRACE(goesAway ? "the server goes away" : "no input");
        FileSound::Reset();
        FileSound::State().hasInput = goesAway; // it has one until it goes away
        StartWith(true);
        Open(WriteCaptions({kCaption, "one:two"}));
        Key(VK_RIGHT);
        if (goesAway) {
            ASSERT_TRUE(QTest::qWaitFor([] { return FileSound::Recording() == 1; }, kWait));
            FileSound::GoAway();
        }
        QAction* item = Action(ID_VIEW_LISTEN);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                Frame()->UpdateCommandStates();
                return !item->isEnabled() && StatusText() == listening::kNoMicrophone;
            },
            kWait));
        EXPECT_FALSE(item->isChecked());
        EXPECT_EQ(item->statusTip().toStdString(), listening::kNoMicrophone);
        Key(VK_RIGHT);
        Key(VK_SPACE);
        EXPECT_EQ(View()->m_nPage, 1);
        EXPECT_EQ(Highlight(), 0);
        EXPECT_TRUE(m_responder.messages.empty());
        Close();
    }
}

TEST_F(ListenTest, ListenAndReadAlongExcludeEachOther) {
    StartWith(false, true);
    EXPECT_TRUE(Action(ID_VIEW_READ_ALONG)->isChecked());
    EXPECT_FALSE(Action(ID_VIEW_LISTEN)->isChecked());
    EXPECT_EQ(Action(ID_VIEW_LISTEN)->text().toStdString(), "L&isten");
    Command(ID_VIEW_LISTEN);
    Frame()->UpdateCommandStates();
    EXPECT_TRUE(Action(ID_VIEW_LISTEN)->isChecked());
    EXPECT_FALSE(Action(ID_VIEW_READ_ALONG)->isChecked());
    Command(ID_VIEW_READ_ALONG);
    Frame()->UpdateCommandStates();
    EXPECT_FALSE(Action(ID_VIEW_LISTEN)->isChecked());
    EXPECT_TRUE(Action(ID_VIEW_READ_ALONG)->isChecked());
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    EXPECT_EQ(settings.GetProfileInt(settings::kListen.section, settings::kListen.name, -1), 0);
    EXPECT_EQ(settings.GetProfileInt(settings::kReadAlong.section, settings::kReadAlong.name, -1),
              1);
    Close();
    // Both stored on (by hand): reading along, which was there first, wins.
    settings.WriteProfileInt(settings::kListen.section, settings::kListen.name, 1);
    StartWith(true, true);
    EXPECT_FALSE(Action(ID_VIEW_LISTEN)->isChecked());
}

// The microphone is open only while there are words to hear: not on a page of punctuation
// alone, nor on one whose language has no model, which says so once per book.
TEST_F(ListenTest, NoWordsOrNoModelLeavesTheMicrophoneClosed) {
    StartWith(true);
    Open(WriteCaptions({"—:!", "लाल:पतंग", "ऊँची:उड़ती", "one"}));
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(StatusText(), "No listening model for Hindi");
    Frame()->SetMessageText("Ready");
    Key(VK_RIGHT);
    EXPECT_EQ(StatusText(), "Ready") << "once per book";
    EXPECT_EQ(FileSound::Opens(), 0);
    Key(VK_RIGHT);
    EXPECT_TRUE(QTest::qWaitFor([] { return FileSound::Opens() == 1; }, kWait));
    // Listen turned off closes it at once.
    ASSERT_TRUE(QTest::qWaitFor([] { return FileSound::Recording() == 1; }, kWait));
    Command(ID_VIEW_LISTEN);
    EXPECT_TRUE(QTest::qWaitFor([] { return FileSound::Recording() == 0; }, kWait));
}

} // namespace

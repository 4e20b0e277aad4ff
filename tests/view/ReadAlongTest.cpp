// Read Along: the highlight follows the voice, the reader always wins, pages turn by
// themselves, and each page is read in its own language; through a speech engine that reports
// the marks a test asks for.
#include <QTest>
#include <fstream>
#include <sstream>

#include "platform/Settings.h"
#include "reading/ReadingRecord.h"
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"
#include "support/ReaderFixture.h"
#include "support/RecordingSpeech.h"
#include "view/ReadAloud.h"

namespace {

constexpr int kWait = 10000;

class ReadAlongTest : public ReaderTest {
protected:
    void StartWith(bool readAlong, int turnSeconds = 0) {
        StoreReadAlong(readAlong, turnSeconds);
        ASSERT_TRUE(Start());
    }

    // A book whose pages have these captions (words separated by ':').
    std::string WriteCaptions(const std::vector<std::string>& captions) {
        std::string text = "#TITLE Kites\n#AUTHOR Test\n#REVDATE 1/2/2003\n#PAGES " +
                           std::to_string(captions.size()) + "\n";
        for (size_t page = 0; page < captions.size(); ++page)
            text += "#PAGE " + std::to_string(page + 1) + "\n#IMAGE none.png\n#CAPTION " +
                    captions[page] + "\n";
        const auto path = m_folder / "kites.ubk";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // The texts the engine was given, once all asked has reached it.
    std::vector<platform::SpeechText> Texts() {
        EXPECT_TRUE(View()->Voice().Speech().Flush(kWait));
        return RecordingSpeech::Texts();
    }

    // The engine's last call, once all asked has reached it.
    std::string LastCall() {
        EXPECT_TRUE(View()->Voice().Speech().Flush(kWait));
        return RecordingSpeech::Calls().back();
    }

    // The engine reaches these marks; the window's thread takes them in.
    void Reach(std::initializer_list<const char*> marks) {
        ASSERT_TRUE(View()->Voice().Speech().Flush(kWait));
        for (const char* mark : marks)
            RecordingSpeech::Reach(mark);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void Key(UINT key) { View()->SendMessage(WM_KEYDOWN, key); }

    // The record's rows as "page word text event".
    std::vector<std::string> Rows() {
        std::ifstream in(m_folder / readingrecord::kFileName, std::ios::binary);
        std::vector<std::string> rows;
        std::string line;
        std::getline(in, line); // the header
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::stringstream split(line);
            for (std::string field; std::getline(split, field, ',');)
                fields.push_back(field);
            if (fields.size() == 7 && fields[3] != "")
                rows.push_back(fields[3] + " " + fields[4] + " " + fields[5] + " " + fields[6]);
        }
        return rows;
    }

    ScopedRecordingSpeech m_engine;
};

TEST_F(ReadAlongTest, TheHighlightFollowsTheVoiceAndStaysOnTheLastWord) {
    StartWith(true);
    Open(WriteCaptions({"The:red::kite", "Sun"}));
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text.str(), "Kites"); // the title, said plainly
    EXPECT_TRUE(texts[0].ssml.IsEmpty());
    Key(VK_RIGHT);
    texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text.str(), "The red kite");
    EXPECT_EQ(texts[1].ssml.str(), "<speak><mark name=\"0\"/>The <mark name=\"1\"/>red "
                                   "<mark name=\"3\"/>kite</speak>");
    EXPECT_EQ(Highlight(), -1);
    Reach({"0"});
    EXPECT_EQ(Highlight(), 0);
    Reach({"1", "3", "9", ""}); // a mark past the caption is passed over
    EXPECT_EQ(Highlight(), 3);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"0  Kites open", "0  Kites page", "1  The red kite page",
                                        "1 0 The spoken", "1 1 red spoken", "1 3 kite spoken"}));
    // No person moved it: the screen reader's description is still the page's.
    EXPECT_EQ(ViewWidget()->accessibleDescription().toStdString(), "The red kite");
}

TEST_F(ReadAlongTest, APersonAlwaysWins) {
    StartWith(true);
    Open(WriteCaptions({"one:two:three", "four:five"}));
    Key(VK_RIGHT);
    Reach({"0"});
    Key(VK_SPACE); // the voice stops; the word is said, as with Read Aloud
    EXPECT_EQ(Highlight(), 1);
    EXPECT_EQ(LastCall(), "say two");
    Reach({"2", ""}); // whatever the engine still reports moves nothing
    EXPECT_EQ(Highlight(), 1);
    View()->SendMessage(WM_RBUTTONDOWN);
    EXPECT_EQ(Highlight(), 0);
    Key(VK_RIGHT); // the next page is read again
    EXPECT_EQ(Texts().back().text.str(), "four five");
    Reach({"1"});
    EXPECT_EQ(Highlight(), 1);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"0  Kites open", "0  Kites page", "1  one two three page",
                                        "1 0 one spoken", "1 1 two word", "1 0 one word",
                                        "2  four five page", "2 1 five spoken"}));
    // Turning it off stops the voice.
    Command(ID_VIEW_READ_ALONG);
    EXPECT_EQ(LastCall(), "stop");
    Reach({"0"});
    EXPECT_EQ(Highlight(), 1);
}

TEST_F(ReadAlongTest, PagesTurnAfterThePauseUpToTheLastOne) {
    StartWith(true, 1);
    Open(WriteCaptions({"one", "two", "three"}));
    Reach({""}); // the title said
    ASSERT_TRUE(QTest::qWaitFor([this] { return View()->m_nPage == 0; }, kWait));
    Reach({"0", ""});
    ASSERT_TRUE(QTest::qWaitFor([this] { return View()->m_nPage == 1; }, kWait));
    EXPECT_EQ(Texts().back().text.str(), "two");
    // The reader's key during the pause: no turn.
    Reach({""});
    View()->SendMessage(WM_LBUTTONDOWN);
    EXPECT_FALSE(QTest::qWaitFor([this] { return View()->m_nPage != 1; }, 1500));
    Key(VK_RIGHT);
    Reach({""}); // the last page: it stays
    EXPECT_FALSE(QTest::qWaitFor([this] { return View()->m_nPage != 2; }, 1500));
}

TEST_F(ReadAlongTest, APageNoVoiceReadsIsLeftUnreadAndSaysSoOncePerBook) {
    RecordingSpeech::State().voices = {{"English", "en-GB"}};
    StartWith(true);
    Open(WriteCaptions({"लाल:पतंग", "ऊँची:उड़ती"}));
    EXPECT_EQ(Texts().size(), 1u); // the title
    Key(VK_RIGHT);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return Frame()->m_wndStatusBar.GetPaneText(0).str() == "No voice reads Hindi"; },
        kWait));
    Frame()->SetMessageText("Ready");
    Key(VK_RIGHT);
    EXPECT_EQ(Texts().size(), 1u); // still the title only
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0).str(), "Ready");
}

TEST_F(ReadAlongTest, TheMenuItemIsOffByDefaultReadsThePageShownAndIsRemembered) {
    ASSERT_TRUE(Start());
    Open(WriteCaptions({"one:two"}));
    Key(VK_RIGHT);
    EXPECT_FALSE(Action(ID_VIEW_READ_ALONG)->isChecked());
    EXPECT_TRUE(Texts().empty());
    Command(ID_VIEW_READ_ALONG);
    EXPECT_TRUE(Action(ID_VIEW_READ_ALONG)->isChecked());
    EXPECT_EQ(Texts().back().text.str(), "one two");
    CSettings settings(kSettingsRegistryKey, kSettingsApplication);
    EXPECT_EQ(settings.GetProfileInt(settings::kReadAlong.section, settings::kReadAlong.name, -1),
              1);
    EXPECT_EQ(Action(ID_VIEW_READ_ALONG)->text().toStdString(), "Read A&long");
}

TEST_F(ReadAlongTest, WithoutAnEngineTheItemIsGreyedAndSaysWhy) {
    RecordingSpeech::State().hasVoice = false;
    StartWith(true);
    Texts();
    Frame()->UpdateCommandStates();
    QAction* item = Action(ID_VIEW_READ_ALONG);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(item->statusTip().toStdString(), readaloud::kNeedsEngine);
}

} // namespace

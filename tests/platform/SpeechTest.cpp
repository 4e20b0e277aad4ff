// Read-aloud's queue: texts go to the engine on a thread of their own, in order, and a busy
// engine never holds the caller.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include "support/RecordingSpeech.h"

namespace {

using Calls = std::vector<std::string>;
constexpr int kWait = 10000;

class SpeechTest : public testing::Test {
protected:
    ScopedRecordingSpeech m_engine;
};

TEST_F(SpeechTest, OpensWithTheChoiceThenStopsBeforeEachText) {
    CSpeech speech;
    speech.Open("Greek", 0.5);
    speech.Say("The red kite");
    ASSERT_TRUE(speech.Flush(kWait));
    speech.Stop();
    ASSERT_TRUE(speech.Flush(kWait));
    speech.Say("");
    ASSERT_TRUE(speech.Flush(kWait));
    EXPECT_EQ(RecordingSpeech::Calls(),
              (Calls{"open Greek 0.50", "stop", "say The red kite", "stop", "stop"}));
    EXPECT_TRUE(speech.IsAvailable());
}

TEST_F(SpeechTest, SaysNothingUntilOpened) {
    CSpeech speech;
    speech.Say("The red kite");
    speech.Stop();
    ASSERT_TRUE(speech.Flush(kWait));
    EXPECT_TRUE(RecordingSpeech::Calls().empty());
}

// While the engine is busy every call returns at once; of what waits, only the newest text
// reaches the engine.
TEST_F(SpeechTest, BusyEngineHoldsNobodyAndOnlyTheNewestTextWaits) {
    CSpeech speech;
    RecordingSpeech::Hold(true);
    speech.Open("", 0);
    speech.Say("one");
    ASSERT_TRUE(RecordingSpeech::WaitUntilHeld());
    for (const char* text : {"two", "three", "four"})
        speech.Say(text);
    speech.Stop();
    speech.Say("five");
    EXPECT_FALSE(speech.Flush(0));
    RecordingSpeech::Hold(false);
    ASSERT_TRUE(speech.Flush(kWait));
    EXPECT_EQ(RecordingSpeech::Calls(),
              (Calls{"open  0.00", "stop", "say one", "stop", "say five"}));
}

TEST_F(SpeechTest, EngineWithoutVoiceIsUnavailableAndSaysNothing) {
    RecordingSpeech::State().hasVoice = false;
    CSpeech speech;
    EXPECT_TRUE(speech.IsAvailable()); // until the engine has answered
    speech.Open("", 0);
    speech.Say("The red kite");
    ASSERT_TRUE(speech.Flush(kWait));
    EXPECT_FALSE(speech.IsAvailable());
    EXPECT_EQ(RecordingSpeech::Calls(), (Calls{"open  0.00"}));
}

TEST(MarkedSsml, AMarkBeforeEachWordTheTextEscaped) {
    CStringArray words;
    for (const char* word : {"Tom", "", "&", "<b>", "\"it's\"", "tab\there"})
        words.Add(word);
    CString said;
    EXPECT_EQ(platform::MarkedSsml(words, 1000, said).str(),
              "<speak><mark name=\"0\"/>Tom <mark name=\"2\"/>&amp; <mark name=\"3\"/>&lt;b&gt; "
              "<mark name=\"4\"/>&quot;it&apos;s&quot; <mark name=\"5\"/>tab here</speak>");
    EXPECT_EQ(said.str(), "Tom & <b> \"it's\" tab\there");
    // Words past the limit are left out whole.
    EXPECT_EQ(platform::MarkedSsml(words, 5, said).str(),
              "<speak><mark name=\"0\"/>Tom <mark name=\"2\"/>&amp;</speak>");
    EXPECT_EQ(said.str(), "Tom &");
}

// What the engine reports reaches the listener on the caller's thread; a text's language
// comes from its script.
class SpeechReportTest : public SpeechTest {
protected:
    SpeechReportTest() {
        m_speech.SetListener([this](const SpeechReport& report) { m_reports.push_back(report); });
        m_speech.Open("", 0);
    }
    // Runs the caller's events until `count` reports came, for at most ten seconds.
    bool WaitForReports(size_t count) {
        const QDeadlineTimer deadline(kWait);
        while (m_reports.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return m_reports.size() >= count;
    }
    std::vector<int> Marked() const {
        std::vector<int> words;
        for (const SpeechReport& report : m_reports)
            if (report.kind == SpeechReport::Marks)
                words.insert(words.end(), report.words.begin(), report.words.end());
        return words;
    }

    CSpeech m_speech;
    std::vector<SpeechReport> m_reports;
};

TEST_F(SpeechReportTest, MarksThenTheEndOfTheNewestTextOnly) {
    CStringArray words;
    for (const char* word : {"The", "red", "kite"})
        words.Add(word);
    m_speech.SayMarked(words);
    ASSERT_TRUE(m_speech.Flush(kWait));
    for (const char* mark : {"0", "1", "x", "2", ""}) // a name not ours is passed over
        RecordingSpeech::Reach(mark);
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(Marked(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m_reports.back().kind, SpeechReport::End);
    const auto texts = RecordingSpeech::Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text.str(), "The red kite");
    EXPECT_EQ(texts[0].language.str(), "en"); // the tests run in the C locale
    EXPECT_NE(texts[0].ssml.str().find("<mark name=\"2\"/>kite"), std::string::npos);

    // Reports of a text that was stopped are dropped.
    m_reports.clear();
    m_speech.SayMarked(words);
    ASSERT_TRUE(m_speech.Flush(kWait));
    RecordingSpeech::Reach("0");
    m_speech.Stop();
    m_speech.Say("Sun");
    ASSERT_TRUE(m_speech.Flush(kWait));
    RecordingSpeech::Reach("");
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].kind, SpeechReport::End);
}

TEST_F(SpeechReportTest, AScriptOfItsOwnListsTheVoicesOnceAndNeedsOneOfThem) {
    RecordingSpeech::State().voices = {{"Hindi", "hi"}, {"English", "en-GB"}};
    m_speech.Say("The kite"); // no voices needed
    ASSERT_TRUE(m_speech.Flush(kWait));
    EXPECT_EQ(RecordingSpeech::State().voiceListings, 0);
    m_speech.Say("लाल पतंग");
    ASSERT_TRUE(m_speech.Flush(kWait));
    m_speech.Say("ว่าว สีแดง");
    ASSERT_TRUE(m_speech.Flush(kWait));
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(RecordingSpeech::State().voiceListings, 1);
    const auto texts = RecordingSpeech::Texts();
    ASSERT_EQ(texts.size(), 2u); // the Thai text is not said
    EXPECT_EQ(texts[1].language.str(), "hi");
    EXPECT_EQ(m_reports[0].kind, SpeechReport::NoVoice);
    EXPECT_EQ(m_reports[0].language.str(), "Thai");
}

// A caption of a megabyte goes to the engine cut to what can be said; nobody waits for it.
TEST_F(SpeechReportTest, AHugeTextIsCut) {
    CStringArray words;
    for (int i = 0; i < 200000; ++i)
        words.Add("word");
    m_speech.SayMarked(words);
    ASSERT_TRUE(m_speech.Flush(kWait));
    const auto texts = RecordingSpeech::Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_LE(static_cast<size_t>(texts[0].text.GetLength()), platform::kSpokenTextLimit);
    EXPECT_GT(texts[0].text.GetLength(), 60000);
}

} // namespace

// Read-aloud's queue: texts go to the engine on a thread of their own, in order, and a busy
// engine never holds the caller.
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

} // namespace
